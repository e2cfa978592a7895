/*
 * Checks the text made from an instant, given as Unix time or as seconds since 2001, first exactly
 * in a fixed locale and zone, then only for its general form in several locales.
 */
#include "Host/Foundation/DateFormatter.h"

#include "Host/Foundation/Time.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(DateFormatter, LongStyleInTheCLocale)
{
    ns::DateFormatter formatter("C", ns::DateFormatter::TimeZone::UTC);
    // 2026-12-14 08:30:00 UTC.
    EXPECT_EQ(formatter.stringFromUnixTime(1797237000), "December 14, 2026 at 8:30:00 AM GMT");
    // 43200 seconds, twelve hours, after the first: only AM turns to PM.
    EXPECT_EQ(formatter.stringFromUnixTime(1797280200), "December 14, 2026 at 8:30:00 PM GMT");
    // The same instant as absolute time (seconds since 2001).
    EXPECT_EQ(formatter.stringFromDate(1797237000.0 - 978307200.0), "December 14, 2026 at 8:30:00 AM GMT");
    // Not a number is no instant, so the text is empty.
    EXPECT_EQ(formatter.stringFromDate(std::numeric_limits<double>::quiet_NaN()), "");
}

TEST(DateFormatter, NeverContainsSlashes)
{
    for (const char* locale : {"", "C", "en_US.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8", "no_such_locale"}) {
        for (auto zone : {ns::DateFormatter::TimeZone::Local, ns::DateFormatter::TimeZone::UTC}) {
            // The current time differs on each run, so only properties that hold for any date are
            // checked.
            std::string text = ns::DateFormatter(locale, zone).stringFromDate(ns::absoluteTime());
            EXPECT_FALSE(text.empty()) << locale;
            EXPECT_EQ(text.find('/'), std::string::npos) << locale << ": " << text;
        }
    }
}

} // namespace
