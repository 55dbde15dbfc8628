// The date forms of the gateway's files; see date_forms.h.
#include "common/date_forms.h"

#include <algorithm>
#include <cstdio>

#include "platform/ascii_case.h"

namespace zv::common {
namespace {

// Reads dates by scanning forward for digits and letters instead of matching a fixed layout, and
// writes them with fixed formats. Both readers drive a DateScan whose single position only moves
// forward, so the order of their calls is the order of the fields in the text. Punctuation between
// fields is skipped, and two-digit years are widened by one shared rule.
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Longer digit runs stop growing the number at these ceilings.
constexpr int kSmfNumberCeiling = 1000000;
// The ceiling is tested before the next digit is added, so a number can reach 999,999,999 at most,
// which still fits a 32-bit int.
constexpr int kExportNumberCeiling = 100000000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

class DateScan {
  public:
    DateScan(std::string_view text, int ceiling) : text_(text), ceiling_(ceiling) {}

    // Skips to the next digit and reads the number there; false (value
    // untouched) when there is none.
    bool nextNumber(int& value) {
        while (pos_ < text_.size() && !isDigit(text_[pos_])) {
            ++pos_;
        }
        if (pos_ >= text_.size()) {
            return false;
        }
        value = 0;
        while (pos_ < text_.size() && isDigit(text_[pos_])) {
            if (value < ceiling_) {
                value = value * 10 + (text_[pos_] - '0');
            }
            ++pos_;
        }
        return true;
    }

    // Skips to the next letter, matches a month name there and moves four
    // characters on, matched or not.
    int nextMonth() {
        skipToLetter();
        int month = 0;
        if (text_.size() - pos_ >= 3) {
            for (int m = 0; m < 12 && month == 0; ++m) {
                bool same = true;
                for (std::size_t k = 0; k < 3 && same; ++k) {
                    same = platform::lowerAscii(text_[pos_ + k]) ==
                           platform::lowerAscii(kMonthNames[m][k]);
                }
                if (same) {
                    month = m + 1;
                }
            }
        }
        // Four characters cover the name and one separator: in "15-Mar-96" the scan goes from M to
        // the 9. The min keeps the position within the text, on which the unsigned subtraction
        // above relies.
        pos_ = std::min(text_.size(), pos_ + 4);
        return month;
    }

    // The next letter, or '\0' at the end.
    char nextLetter() {
        skipToLetter();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }

  private:
    void skipToLetter() {
        while (pos_ < text_.size() && !isLetter(text_[pos_])) {
            ++pos_;
        }
    }

    std::string_view text_;
    int ceiling_;
    std::size_t pos_ = 0;
};

// 80 becomes 1980 and 79 becomes 2079; years from 100 up are taken as they are.
int fourDigitYear(int year) {
    return year < 100 ? year + (year > 79 ? 1900 : 2000) : year;
}

}  // namespace

const char* monthName(int month) {
    return month >= 1 && month <= 12 ? kMonthNames[month - 1] : kMonthNames[0];
}

platform::DateTime parseSmfDate(std::string_view text) {
    platform::DateTime date;
    DateScan scan(text, kSmfNumberCeiling);
    // Starting with a digit passes over a weekday: "Tue, 12 Jan 96 10:30" gives 12, then January,
    // 1996, 10 and 30.
    scan.nextNumber(date.day);
    // In a text without letters this runs to the end, so year, hour and minute are then missing
    // too.
    date.month = scan.nextMonth();
    // Widened only when a year was read, or a missing year would turn from 0 into 2000.
    if (scan.nextNumber(date.year)) {
        date.year = fourDigitYear(date.year);
    }
    scan.nextNumber(date.hour);
    scan.nextNumber(date.minute);
    return date;
}

bool isPlausibleDate(const platform::DateTime& date) {
    // The day is held against 31 whatever the month, and the year is not looked at.
    return date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12 &&
           date.hour >= 0 && date.hour <= 23 && date.minute >= 0 && date.minute <= 59;
}

std::string formatSmfDate(const platform::DateTime& date) {
    char text[64];
    std::snprintf(text, sizeof text, "%d-%s-%02d %d:%02d", date.day, monthName(date.month),
                  date.year % 100, date.hour, date.minute);
    return text;
}

std::string formatCcMailDate(const platform::DateTime& date) {
    // Hours 0 and 12 both show as 12, and 13 shows as 1; AM or PM tells them apart.
    const int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
    char text[96];
    std::snprintf(text, sizeof text, "%d/%d/%02d %d:%02d%s", date.month, date.day, date.year % 100,
                  hour12, date.minute, date.hour < 12 ? "AM" : "PM");
    return text;
}

platform::DateTime readExportDate(std::string_view text, const platform::DateTime& today) {
    platform::DateTime date;
    DateScan scan(text, kExportNumberCeiling);
    scan.nextNumber(date.month);
    scan.nextNumber(date.day);
    scan.nextNumber(date.year);
    scan.nextNumber(date.hour);
    scan.nextNumber(date.minute);
    // Must follow the five numbers, since the scan cannot go back. "3/15/96 10:30PM" gives P here
    // and so 22:30, while a time without a marker is treated like AM.
    const char marker = scan.nextLetter();
    if (marker == 'p' || marker == 'P') {
        if (date.hour < 12) {
            date.hour += 12;
        }
    } else if (date.hour == 12) {
        date.hour = 0;
    }
    if (date.month == 0 || date.day == 0 || date.year == 0 || date.month > 12) {
        date.month = today.month;
        date.day = today.day;
        date.year = today.year;
    }
    // Comes after the replacement, so the test above still sees a year of 0 as 0 and not as 2000.
    date.year = fourDigitYear(date.year);
    return date;
}

long long minutesSinceEpoch(const platform::DateTime& when) {
    // Days from the civil date, after H. Hinnant's algorithm.
    const long long y = when.year - (when.month <= 2 ? 1 : 0);
    // Division truncates towards zero, so negative years are shifted by 399 to round down.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long month = when.month > 2 ? when.month - 3 : when.month + 9;
    // The fraction gives the days before the month, with March as 0: April gives 155 / 5 = 31.
    const long long dayOfYear = (153 * month + 2) / 5 + when.day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1 January 1970 the era is 4 and the day of the era 135080, so 584388 + 135080 - 719468
    // is 0.
    const long long days = era * 146097 + dayOfEra - 719468;
    return days * 1440 + when.hour * 60 + when.minute;
}

}  // namespace zv::common
