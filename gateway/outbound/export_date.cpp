// cc:Mail date and time text to the SMF date form.
#include "gateway/outbound/export_date.h"

#include <cstdio>

namespace zv::gateway::outbound {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The next run of digits from `at` on, characters in front skipped; 0 when
// there is none. Runs too long for a date saturate instead of overflowing.
int nextNumber(const std::string& text, std::size_t& at) {
    while (at < text.size() && !isDigit(text[at])) {
        ++at;
    }
    long value = 0;
    while (at < text.size() && isDigit(text[at])) {
        if (value < 100000000) {
            value = value * 10 + (text[at] - '0');
        }
        ++at;
    }
    return static_cast<int>(value);
}

}  // namespace

std::string convertExportDate(const std::string& text, const platform::DateTime& today) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::size_t at = 0;
    int month = nextNumber(text, at);
    int day = nextNumber(text, at);
    int year = nextNumber(text, at);
    int hour = nextNumber(text, at);
    int minute = nextNumber(text, at);

    while (at < text.size() && !isLetter(text[at])) {
        ++at;
    }
    bool pm = at < text.size() && (text[at] == 'p' || text[at] == 'P');
    if (pm) {
        if (hour < 12) {
            hour += 12;
        }
    } else if (hour == 12) {
        hour = 0;
    }

    if (month == 0 || day == 0 || year == 0 || month > 12) {
        month = today.month;
        day = today.day;
        year = today.year;
    }
    if (month < 1 || month > 12) {
        month = 1;  // a clock that gives no month
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d-%s-%02d %d:%02d", day, kMonths[month - 1], year % 100,
                  hour, minute);
    return buffer;
}

}  // namespace zv::gateway::outbound
