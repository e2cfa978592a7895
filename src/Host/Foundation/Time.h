#pragma once
// Clocks. absoluteTime() is wall-clock seconds since 2001-01-01 UTC (the platform's reference
// date); monotonicTime() never goes backwards and is what elapsed times must use.

namespace ns {

double absoluteTime();
double monotonicTime();
// Seconds since 1970-01-01 UTC.
double unixTime();

} // namespace ns
