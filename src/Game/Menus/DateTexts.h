#pragma once
// A moment as the menus show it, in local time: the day ("Dec 16, 2026") and, apart, the clock.

#include <string>

namespace DateTexts {

enum class Clock {
    TwelveHourWithSeconds, // "4:40:17 PM"
    TwentyFourHour,        // "16:40"
};

struct DateAndTime
{
    std::string date;
    std::string time;
};

// `unixSeconds` taken whole; a time beyond the years 1 to 9999 is held at the end, NaN is 1970.
DateAndTime localDateAndTime(double unixSeconds, Clock clock);

} // namespace DateTexts
