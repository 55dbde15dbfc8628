// Reading SMF dates and writing them in the import file's form.
#include "gateway/inbound/smf_date.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace zv::gateway::inbound {
namespace {

// Reads day, month, year, hour and minute out of loosely written date text and prints such values
// for the import file. DateScan holds one position that only moves forward, so the order of the
// calls in parseSmfDate is the order of the fields in the text. Parsing reports no error;
// isPlausibleDate has to be asked before the result is used.
constexpr int kNumberCeiling = 1000000;  // longer digit runs stop growing the number

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

class DateScan {
  public:
    explicit DateScan(std::string_view text) : text_(text) {}

    // Skips to the next digit and reads the number there; false when none.
    bool nextNumber(int& value) {
        while (pos_ < text_.size() && !isDigit(text_[pos_])) {
            ++pos_;
        }
        if (pos_ >= text_.size()) {
            return false;
        }
        value = 0;
        while (pos_ < text_.size() && isDigit(text_[pos_])) {
            // The number stays below 10,000,000 and cannot overflow; surplus digits are still
            // consumed, or they would be read as the next number.
            if (value < kNumberCeiling) {
                value = value * 10 + (text_[pos_] - '0');
            }
            ++pos_;
        }
        return true;
    }

    // Skips to the next letter, matches a month name there and moves four
    // characters on, matched or not.
    int nextMonth() {
        static constexpr std::array<const char*, 12> kMonths = {
            "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
        while (pos_ < text_.size() && !isLetter(text_[pos_])) {
            ++pos_;
        }
        int month = 0;
        // pos_ never passes the end, so the subtraction cannot wrap; with fewer than three
        // characters left the month is 0.
        if (text_.size() - pos_ >= 3) {
            for (std::size_t m = 0; m < kMonths.size() && month == 0; ++m) {
                bool same = true;
                for (std::size_t k = 0; k < 3 && same; ++k) {
                    same = lowerAscii(text_[pos_ + k]) == kMonths[m][k];
                }
                if (same) {
                    month = static_cast<int>(m) + 1;
                }
            }
        }
        pos_ = std::min(text_.size(), pos_ + 4);
        return month;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

SmfDate parseSmfDate(std::string_view text) {
    SmfDate date;
    DateScan scan(text);
    // "12 Mar 96 14:05" gives 12, 3, 1996, 14 and 5. A number that is not found leaves its field
    // at the default.
    scan.nextNumber(date.day);
    date.month = scan.nextMonth();
    if (scan.nextNumber(date.year) && date.year < 100) {
        // 80 becomes 1980 and 79 becomes 2079; years of 100 and above stay as read.
        date.year += date.year > 79 ? 1900 : 2000;
    }
    scan.nextNumber(date.hour);
    scan.nextNumber(date.minute);
    return date;
}

bool isPlausibleDate(const SmfDate& date) {
    return date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12 &&
           date.hour >= 0 && date.hour <= 23 && date.minute >= 0 && date.minute <= 59;
}

std::string formatImportDate(const SmfDate& date) {
    // Hours 0 and 12 both print as 12, told apart by AM and PM; 14:05 prints as 2:05PM.
    int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
    char text[96];
    std::snprintf(text, sizeof text, "%d/%d/%02d %d:%02d%s", date.month, date.day, date.year % 100,
                  hour12, date.minute, date.hour < 12 ? "AM" : "PM");
    return text;
}

}  // namespace zv::gateway::inbound
