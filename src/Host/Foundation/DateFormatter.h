#pragma once
// Dates as long-style text of the user's locale (LC_TIME from the environment), e.g. in
// en_US or the C locale: "December 14, 2026 at 8:30:00 AM GMT".
//
// Exact format: "<month name> <day>, <year> at <time> <zone>", where the month name is the
// locale's full name (%B), day has no leading zero, year is four digits, time is
// "<hour 1-12>:<MM>:<SS> <AM/PM>" when the locale has AM/PM strings and "<HH>:<MM>:<SS>"
// otherwise, and zone is the time-zone abbreviation (%Z). The text never contains '/'
// (any that a locale or zone name brings is replaced by '-'), since callers put it into
// file names.

#include <string>

namespace ns {

class DateFormatter
{
public:
    enum class TimeZone { Local, UTC };

    // The environment's LC_TIME locale, local time.
    DateFormatter() = default;
    // A named locale ("C", "en_US.UTF-8"); an unknown one falls back to "C".
    explicit DateFormatter(std::string locale, TimeZone zone = TimeZone::Local)
        : m_locale(std::move(locale)), m_zone(zone)
    {}

    // `date` is absolute time (seconds since 2001-01-01 UTC), as ns::absoluteTime().
    [[nodiscard]] std::string stringFromDate(double date) const;
    // The same for Unix seconds.
    [[nodiscard]] std::string stringFromUnixTime(long long seconds) const;

private:
    std::string m_locale; // empty: from the environment
    TimeZone m_zone = TimeZone::Local;
};

} // namespace ns
