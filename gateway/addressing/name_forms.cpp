// Personal-name forms. Surname particles ("Van Der", "De", ...) are glued to
// the word behind them with 0xFF so that the reordering treats them as part of
// the surname; suffixes ("Jr", "III", "(Sales)") are split off by a table tried
// in a fixed order, the first row that applies winning.
#include "gateway/addressing/name_forms.h"

#include <array>
#include <optional>

#include "platform/ascii_case.h"

namespace zv::gateway::addressing {

namespace {

// Order matters where one entry starts with another: "Van Der" must be tried before "Van". In "Jan
// Van Der Berg" the first glues the space behind "Der" and the second the space behind "Van"; with
// "Van" first, the text "Van Der" would no longer be found.
constexpr std::array<std::string_view, 11> kParticles = {
    "St.", "De", "Del", "Della", "Di", "De La", "Running", "Van Der", "Van der", "van der", "Van",
};

enum class SuffixKind {
    SpaceAbbreviation,       // " Jr": end or "."; suffix behind the space, "." added at the end
    CommaAbbreviation,       // ",Jr": the same behind the comma
    CommaSpaceAbbreviation,  // ", Jr": the same behind the comma and its space
    CommaSpaceWord,          // ", Jun.": end only; the word behind the comma and space
    CommaWord,               // ",Jun.": end only; the word behind the comma
    SpaceRomanUpcased,       // " Iii": end only; the numeral in capitals
    SpaceRoman,              // " III": end only
    SpaceTrailer,            // " (": anything; the rest behind the space
};

struct SuffixRow {
    std::string_view pattern;
    SuffixKind kind;
};

using K = SuffixKind;
// Matching is case-sensitive, and the row order, not the position in the text, decides between
// rows that apply. The array size must equal the number of rows: a missing row would leave an
// empty pattern, which is found at position 0 of any text.
constexpr std::array<SuffixRow, 36> kSuffixRows = {{
    {" Jr", K::SpaceAbbreviation},
    {" Sr", K::SpaceAbbreviation},
    {",Jr", K::CommaAbbreviation},
    {",Sr", K::CommaAbbreviation},
    {", Jr", K::CommaSpaceAbbreviation},
    {", Sr", K::CommaSpaceAbbreviation},
    {" JR", K::SpaceAbbreviation},
    {" SR", K::SpaceAbbreviation},
    {",JR", K::CommaAbbreviation},
    {",SR", K::CommaAbbreviation},
    {", JR", K::CommaSpaceAbbreviation},
    {", SR", K::CommaSpaceAbbreviation},
    {", Jun.", K::CommaSpaceWord},
    {", Sen.", K::CommaSpaceWord},
    {",Jun.", K::CommaWord},
    {",Sen.", K::CommaWord},
    {", jun.", K::CommaSpaceWord},
    {", sen.", K::CommaSpaceWord},
    {",jun.", K::CommaWord},
    {",sen.", K::CommaWord},
    {", JUN.", K::CommaSpaceWord},
    {", SEN.", K::CommaSpaceWord},
    {",JUN.", K::CommaWord},
    {",SEN.", K::CommaWord},
    {" Iii", K::SpaceRomanUpcased},
    {" Iv", K::SpaceRomanUpcased},
    {" III", K::SpaceRoman},
    {" IV", K::SpaceRoman},
    {" (", K::SpaceTrailer},
    {" [", K::SpaceTrailer},
    {" {", K::SpaceTrailer},
    {" -", K::SpaceTrailer},
    {" @", K::SpaceTrailer},
    {" #", K::SpaceTrailer},
    {" /", K::SpaceTrailer},
    {" \\", K::SpaceTrailer},
}};

// The comma is not a mark, so "Smith,john" keeps its small "j" while "Smith, john" gets a capital.
bool isCapitalisationMark(char c) {
    return c == ' ' || c == '\'' || c == '-' || c == kGlueByte;
}

void unglue(std::string& text) {
    for (char& c : text) {
        if (c == kGlueByte) {
            c = ' ';
        }
    }
}

// The cut counts from the start of the text given to splitSuffix; a caller that passes only a tail
// must add the tail's offset.
struct SuffixSplit {
    std::size_t cut;     // the name ends here
    std::string suffix;  // without the separator in front
};

// Only the first occurrence of each pattern is tested. A row whose end condition fails moves on to
// the next row, as each "continue" in the switch belongs to the loop. Without any applying row the
// result is empty.
std::optional<SuffixSplit> splitSuffix(std::string_view text) {
    for (const SuffixRow& row : kSuffixRows) {
        std::size_t at = text.find(row.pattern);
        if (at == std::string_view::npos) {
            continue;
        }
        std::size_t after = at + row.pattern.size();
        bool atEnd = after == text.size();
        bool dotFollows = !atEnd && text[after] == '.';
        switch (row.kind) {
            case K::SpaceAbbreviation:
            case K::CommaAbbreviation:
            case K::CommaSpaceAbbreviation: {
                // Keeps the pattern from matching the start of a longer word: " Sr" is found in
                // "Ann Srna", but an "n" follows, so the row is passed over.
                if (!atEnd && !dotFollows) {
                    continue;
                }
                std::size_t skip = row.kind == K::CommaSpaceAbbreviation ? 2 : 1;
                std::string suffix(text.substr(at + skip));
                // "John Smith Jr" is cut at 10 and gives "Jr."; in "John Smith Jr. MD" the full
                // stop is already there and the suffix is "Jr. MD".
                if (atEnd) {
                    suffix += '.';
                }
                return SuffixSplit{at, suffix};
            }
            case K::CommaSpaceWord:
            case K::CommaWord: {
                if (!atEnd) {
                    continue;
                }
                std::size_t skip = row.kind == K::CommaSpaceWord ? 2 : 1;
                return SuffixSplit{at, std::string(text.substr(at + skip))};
            }
            case K::SpaceRomanUpcased:
            case K::SpaceRoman: {
                if (!atEnd) {
                    continue;
                }
                std::string suffix(text.substr(at + 1));
                // prepareName turns " iii" into " Iii", which becomes "III" here; for the
                // SpaceRoman rows the loop changes nothing.
                for (char& c : suffix) {
                    c = platform::upperAscii(c);
                }
                return SuffixSplit{at, suffix};
            }
            case K::SpaceTrailer:
                return SuffixSplit{at, std::string(text.substr(at + 1))};
        }
    }
    return std::nullopt;
}

// Each glue byte replaces one space, so the length and all positions stay as they were. A particle
// at the very end has no word to bind to and is left alone.
void glueParticles(std::string& text) {
    for (std::string_view particle : kParticles) {
        std::size_t at = text.find(particle);
        while (at != std::string::npos) {
            std::size_t behind = at + particle.size();
            if (behind >= text.size() || text[behind] != ' ') {
                break;
            }
            text[behind] = kGlueByte;
            at = text.find(particle, behind + 1);
        }
    }
}

}  // namespace

std::string prepareName(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    std::string text;
    text.reserve(name.size());
    for (char c : name) {
        if (c == ' ' && (text.empty() || text.back() == ' ')) {
            continue;
        }
        text.push_back(c);
    }
    // Runs were already reduced to one space, so a single removal is enough.
    if (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 || isCapitalisationMark(text[i - 1])) {
            text[i] = platform::upperAscii(text[i]);
        }
    }
    // Runs after the capitals are set, since only then does "mcdonald" read "Mcdonald" and become
    // "McDonald". A closing "Mc" has no letter behind it to change.
    for (std::size_t at = text.find("Mc"); at != std::string::npos; at = text.find("Mc", at + 2)) {
        if (at + 2 < text.size()) {
            text[at + 2] = platform::upperAscii(text[at + 2]);
        }
    }
    return text;
}

// "john paul van der berg jr" becomes "Van Der Berg,John Paul Jr.": the particles are glued, "Jr."
// is split off, and the last space still left separates given names from surname. The suffix must
// go first, or it would be taken for the surname.
std::string toLastNameFirstCompact(std::string_view name) {
    std::string text = prepareName(name);
    if (text.find(',') != std::string::npos) {
        return text;
    }
    glueParticles(text);
    std::optional<SuffixSplit> split = splitSuffix(text);
    if (split) {
        text.resize(split->cut);
    }
    std::string result;
    // The cut falls on a single space, so the remaining text never ends in one and the surname is
    // not empty. A one-word name stays as it is, without a comma.
    std::size_t lastSpace = text.rfind(' ');
    if (lastSpace != std::string::npos) {
        result = text.substr(lastSpace + 1) + "," + text.substr(0, lastSpace);
    } else {
        result = text;
    }
    if (split) {
        result += ' ';
        result += split->suffix;
    }
    unglue(result);
    return result;
}

std::string toLastNameFirst(std::string_view name) {
    std::string text = toLastNameFirstCompact(name);
    std::size_t comma = text.find(',');
    // The size is tested before the character behind the comma is read; a name ending in its comma
    // gets the space too.
    if (comma != std::string::npos && (comma + 1 >= text.size() || text[comma + 1] != ' ')) {
        text.insert(comma + 1, 1, ' ');
    }
    return text;
}

std::string toFirstNameFirst(std::string_view name) {
    std::string text = prepareName(name);
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        return text;
    }
    // Whatever stands before the comma is kept whole, so "Smith Jr, John" gives "John Smith Jr".
    std::string surname = text.substr(0, comma);
    std::size_t givenStart = comma + 1;
    while (givenStart < text.size() && text[givenStart] == ' ') {
        ++givenStart;
    }
    std::string given = text.substr(givenStart);

    // The suffix is looked for behind the first given name, then behind each
    // further word.
    std::optional<SuffixSplit> split;
    std::size_t at = 0;
    auto skipWord = [&] {
        while (at < given.size() && given[at] != ' ') {
            ++at;
        }
        while (at < given.size() && given[at] == ' ') {
            ++at;
        }
    };
    skipWord();
    // Starting again at a later word gives a pattern a second chance. In "John Ann Srna Sr" the
    // search from "Ann" stops at the " Sr" of "Srna"; the search from "Srna" finds the closing
    // one.
    while (at < given.size()) {
        split = splitSuffix(std::string_view(given).substr(at));
        if (split) {
            // For "Smith, John Paul Jr" the tail "Paul Jr" starts at 5 and is cut at 4, so 9
            // characters, "John Paul", remain and the result is "John Paul Smith Jr.".
            given.resize(at + split->cut);
            break;
        }
        skipWord();
    }

    std::string result = given + " " + surname;
    if (split) {
        result += ' ';
        result += split->suffix;
    }
    unglue(result);
    return result;
}

}  // namespace zv::gateway::addressing
