/*
 * Turns a time into display text in three steps: stringFromDate converts to Unix seconds,
 * stringFromUnixTime breaks these into calendar fields, and formatPiece prints the fields piece by
 * piece. A LocaleHandle lives for one call and supplies the names, so the process-wide locale is
 * not changed.
 */
#include "Host/Foundation/DateFormatter.h"

#include <cmath>
#include <ctime>
#include <locale.h>

namespace ns {

namespace {

constexpr double kReferenceDateUnixSeconds = 978307200.0;

struct LocaleHandle
{
    locale_t handle = nullptr;
    explicit LocaleHandle(const std::string& name)
    {
        // The name "" makes newlocale read the environment.
        handle = newlocale(LC_TIME_MASK, name.empty() ? "" : name.c_str(), nullptr);
        if (!handle)
            handle = newlocale(LC_TIME_MASK, "C", nullptr);
    }
    ~LocaleHandle()
    {
        if (handle)
            freelocale(handle);
    }
    LocaleHandle(const LocaleHandle&) = delete;
    LocaleHandle& operator=(const LocaleHandle&) = delete;
};

std::string formatPiece(const char* pattern, const std::tm& time, locale_t locale)
{
    char buffer[256];
    // strftime returns 0 both for empty output and for output that does not fit, so either way the
    // result is an empty string.
    size_t length = locale ? strftime_l(buffer, sizeof buffer, pattern, &time, locale)
                           : std::strftime(buffer, sizeof buffer, pattern, &time);
    return std::string(buffer, length);
}

} // namespace

std::string DateFormatter::stringFromUnixTime(long long seconds) const
{
    std::time_t when = static_cast<std::time_t>(seconds);
    std::tm time{};
    if (m_zone == TimeZone::UTC ? !gmtime_r(&when, &time) : !localtime_r(&when, &time))
        return {};
    LocaleHandle locale(m_locale);
    bool hasAmPm = !formatPiece("%p", time, locale.handle).empty();
    std::string text = formatPiece("%B %-d, %Y at ", time, locale.handle) +
                       formatPiece(hasAmPm ? "%-I:%M:%S %p" : "%H:%M:%S", time, locale.handle);
    // gmtime_r names the zone "GMT"; localtime_r gives the local abbreviation.
    std::string zone = formatPiece("%Z", time, locale.handle);
    if (!zone.empty())
        text += " " + zone;
    for (char& c : text)
        if (c == '/')
            c = '-';
    return text;
}

std::string DateFormatter::stringFromDate(double date) const
{
    // floor rounds towards the past on both sides of 1970: -0.5 becomes -1, where a plain cast
    // would give 0. A date of 0 becomes 978307200.
    double seconds = std::floor(date + kReferenceDateUnixSeconds);
    // Beyond any calendar year strftime can print (and NaN): no text.
    if (!(std::fabs(seconds) < 1e15))
        return {};
    // The range check has to come first, because converting NaN or an out-of-range double to an
    // integer is undefined.
    return stringFromUnixTime(static_cast<long long>(seconds));
}

} // namespace ns
