// Splitting an SMF address list into its addresses.
#include "gateway/inbound/address_list.h"

#include "gateway/inbound/inbound_message.h"
#include "gateway/inbound/smf_header.h"

namespace zv::gateway::inbound {
namespace {

// Cuts the value of one header field into addresses, reading character by character across the
// field's continuation lines. splitAddressList finds the field, starts a ListWalk behind its name
// and loops until neither characters nor a continuation line are left. The walk only refers to the
// caller's lines, which must therefore outlive it, and current() may be called only while
// atLineEnd() is false.
class ListWalk {
  public:
    ListWalk(const std::vector<std::string>& lines, std::size_t first, std::size_t offset)
        : lines_(lines), index_(first), pos_(offset) {}

    bool atLineEnd() const { return pos_ >= line().size(); }
    char current() const { return line()[pos_]; }
    void advance() { ++pos_; }

    // Moves to the next line when it continues the field, at its first
    // character that is not a space.
    bool nextContinuation() {
        if (index_ + 1 >= lines_.size() || !isContinuationLine(lines_[index_ + 1])) {
            return false;
        }
        ++index_;
        pos_ = 0;
        while (!atLineEnd() && current() == ' ') {
            advance();
        }
        return true;
    }

  private:
    const std::string& line() const { return lines_[index_]; }
    const std::vector<std::string>& lines_;
    std::size_t index_;
    std::size_t pos_;
};

}  // namespace

void splitAddressList(const std::vector<std::string>& lines, std::string_view field,
                      std::vector<std::string>& list) {
    list.clear();
    auto first = findHeaderField(lines, field);
    if (!first) {
        return;
    }
    ListWalk walk(lines, *first, headerValueOffset(lines[*first], field));
    std::string address;
    // Both depths carry over from line to line, and a comma separates only while both are 0.
    int parens = 0;
    int braces = 0;

    auto append = [&](char c) {
        // Characters past the limit are dropped while the walk goes on, so the tail of a long
        // address does not turn into an address of its own.
        if (address.size() < kMaxAddressLength) {
            address.push_back(c);
        }
    };
    auto finish = [&] {
        while (!address.empty() && static_cast<unsigned char>(address.back()) <= 0x20) {
            address.pop_back();
        }
        if (!address.empty()) {
            list.push_back(address);
        }
        address.clear();
    };

    for (;;) {
        if (walk.atLineEnd()) {
            if (!walk.nextContinuation()) {
                finish();
                return;
            }
            // A line break inside an address counts as one space: "Ann" continued by "   Lee"
            // gives "Ann Lee", as nextContinuation has skipped the leading spaces.
            if (!address.empty() && address.back() != ' ') {
                append(' ');
            }
            continue;
        }
        char c = walk.current();
        if (c == ',' && parens == 0 && braces == 0) {
            finish();
            for (;;) {
                while (!walk.atLineEnd() && walk.current() == ',') {
                    walk.advance();
                }
                while (!walk.atLineEnd() && walk.current() == ' ') {
                    walk.advance();
                }
                if (!walk.atLineEnd()) {
                    break;
                }
                if (!walk.nextContinuation()) {
                    return;
                }
            }
            continue;
        }
        // Parentheses do not count inside braces, nor braces inside parentheses: "{a(b}, C" splits
        // at the comma although the parenthesis is still open. A stray closing character leaves
        // its depth at 0.
        if (braces == 0) {
            if (c == '(') {
                ++parens;
            } else if (c == ')' && parens > 0) {
                --parens;
            }
        }
        if (parens == 0) {
            if (c == '{') {
                ++braces;
            } else if (c == '}' && braces > 0) {
                --braces;
            }
        }
        append(c);
        walk.advance();
    }
}

}  // namespace zv::gateway::inbound
