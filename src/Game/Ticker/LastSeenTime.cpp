#include "Game/Ticker/LastSeenTime.h"

#include <cmath>
#include <limits>

namespace LastSeenTime {

double const kNothingSeen = std::numeric_limits<float>::lowest();

float asStoredFloat(double seconds)
{
    if (!(seconds > kNothingSeen))
        return std::numeric_limits<float>::lowest();
    if (seconds >= double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::max();
    return static_cast<float>(seconds);
}

double latestTimeStoredAs(float stored)
{
    if (!std::isfinite(stored) || stored == std::numeric_limits<float>::lowest())
        return kNothingSeen;
    if (stored == std::numeric_limits<float>::max())
        return double(stored);
    // Half-way to the next float; the tie itself rounds to the even neighbour, which may be the next.
    double const next = double(std::nextafter(stored, std::numeric_limits<float>::infinity()));
    double upper = (double(stored) + next) / 2;
    if (static_cast<float>(upper) != stored)
        upper = std::nextafter(upper, double(stored));
    return upper;
}

} // namespace LastSeenTime
