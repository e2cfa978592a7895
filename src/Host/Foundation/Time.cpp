/*
 * Reads the system clocks as seconds in a double, with the fraction kept.
 */
#include "Host/Foundation/Time.h"

#include <chrono>

namespace ns {

namespace {
// 2001-01-01 00:00:00 UTC in Unix seconds.
constexpr double kTimeReferenceDateUnixSeconds = 978307200.0;
} // namespace

double unixTime()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Unix second 978307260 gives 60; moments before the reference date come out negative.
double absoluteTime() { return unixTime() - kTimeReferenceDateUnixSeconds; }

double monotonicTime()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace ns
