// Conversions between the cc:Mail date text and the store's date form.
#include "sim/ccpo/mail_date.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/ascii_case.h"

namespace zv::sim {

namespace {

bool inRange(const platform::DateTime& d) {
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31 && d.hour >= 0 &&
           d.hour <= 23 && d.minute >= 0 && d.minute <= 59 && d.year >= 1900 && d.year <= 9999;
}

// The runs of decimal digits of the text, at most `count`, and the offset
// behind the last one taken.
std::vector<long> digitRuns(std::string_view text, std::size_t count, std::size_t* end) {
    std::vector<long> runs;
    std::size_t i = 0;
    while (runs.size() < count && i < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        long value = 0;
        std::size_t digits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Only six digits are added up, which keeps the value from overflowing. A longer run
            // is still read to its end and counts as one run, but with -1, which fails the range
            // checks of both parsers.
            if (digits < 6) {
                value = value * 10 + (text[i] - '0');
            }
            ++digits;
            ++i;
        }
        runs.push_back(digits > 6 ? -1 : value);
    }
    *end = i;
    return runs;
}

}  // namespace

// The separators are not checked, only the order of the numbers: "12-22-26 2.34 PM" reads like
// "12/22/26 2:34PM".
std::optional<platform::DateTime> parseCcMailDate(std::string_view text) {
    std::size_t end = 0;
    const std::vector<long> runs = digitRuns(text, 5, &end);
    if (runs.size() < 5) {
        return std::nullopt;
    }
    platform::DateTime d;
    d.month = static_cast<int>(runs[0]);
    d.day = static_cast<int>(runs[1]);
    d.year = static_cast<int>(runs[2]);
    d.hour = static_cast<int>(runs[3]);
    d.minute = static_cast<int>(runs[4]);
    // Years of three or more digits stay as written and meet the range check; so does the -1 of an
    // overlong run.
    if (d.year >= 0 && d.year < 100) {
        d.year += d.year < 80 ? 2000 : 1900;
    }
    // The first letter behind the minutes decides, and only an A or P counts. Without one the hour
    // is taken on the 24-hour clock.
    while (end < text.size() && !std::isalpha(static_cast<unsigned char>(text[end]))) {
        ++end;
    }
    const char marker = end < text.size() ? platform::upperAscii(text[end]) : '\0';
    if (marker == 'A' || marker == 'P') {
        if (d.hour < 1 || d.hour > 12) {
            return std::nullopt;
        }
        // Twelve counts as zero before the PM half is added: 12:05AM becomes 0:05, 12:05PM stays
        // 12:05 and 2:34PM becomes 14:34.
        d.hour %= 12;
        if (marker == 'P') {
            d.hour += 12;
        }
    }
    if (!inRange(d)) {
        return std::nullopt;
    }
    return d;
}

// Largest field first and padded with zeros, so for years of four digits the texts sort in the
// order of their dates. parseStoreDate() reads this form back.
std::string formatStoreDate(const platform::DateTime& when) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", when.year, when.month, when.day,
                  when.hour, when.minute);
    return text;
}

std::optional<platform::DateTime> parseStoreDate(std::string_view text) {
    std::size_t end = 0;
    const std::vector<long> runs = digitRuns(text, 5, &end);
    // Nothing may follow the minutes: "2026-12-22 14:34" is taken, the same with ":30" behind it
    // is not.
    if (runs.size() < 5 || end != text.size()) {
        return std::nullopt;
    }
    platform::DateTime d;
    d.year = static_cast<int>(runs[0]);
    d.month = static_cast<int>(runs[1]);
    d.day = static_cast<int>(runs[2]);
    d.hour = static_cast<int>(runs[3]);
    d.minute = static_cast<int>(runs[4]);
    if (!inRange(d)) {
        return std::nullopt;
    }
    return d;
}

}  // namespace zv::sim
