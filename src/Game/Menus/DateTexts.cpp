/*
 * Turns a Unix time into separate local date and clock strings by clamping it, splitting it with
 * localtime_r and tidying what strftime pads.
 */
#include "Game/Menus/DateTexts.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace DateTexts {

DateAndTime localDateAndTime(double unixSeconds, Clock clock)
{
    // The first second of year 1 and the last of year 9999, in UTC.
    double const kFirst = -62135596800.0;
    double const kLast = 253402300799.0;
    // Floor, not truncation, so -0.5 belongs to second -1. Infinities give 0, as NaN does.
    double const whole = std::isfinite(unixSeconds) ? std::clamp(std::floor(unixSeconds), kFirst, kLast) : 0.0;
    std::time_t const seconds = static_cast<std::time_t>(whole);
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[64];
    char time[32];
    std::strftime(date, sizeof date, "%b %e, %Y", &local);
    std::strftime(time, sizeof time, clock == Clock::TwentyFourHour ? "%H:%M" : "%I:%M:%S %p", &local);
    DateAndTime text{date, time};
    // One space between month and day, whatever padding %e gave.
    if (auto at = text.date.find("  "); at != std::string::npos)
        text.date.erase(at, 1);
    // No leading zero on a 12-hour clock.
    if (clock == Clock::TwelveHourWithSeconds && !text.time.empty() && text.time.front() == '0')
        text.time.erase(0, 1);
    return text;
}

} // namespace DateTexts
