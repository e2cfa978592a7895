/*
 * Builds gradients only from checked stops, so each one holds a finite location for every colour.
 */
#include "Host/CoreGraphics/Gradient.h"

#include <cmath>

namespace cg {

ns::Ref<Gradient> Gradient::create(std::vector<Color> colors, std::vector<float> locations)
{
    if (colors.empty() || (!locations.empty() && locations.size() != colors.size()))
        return nullptr;
    for (float location : locations)
        if (!std::isfinite(location))
            return nullptr;
    if (locations.empty()) {
        const size_t n = colors.size();
        // Three colours land at 0, 0.5 and 1; a lone colour gets 0, which avoids dividing by zero.
        for (size_t i = 0; i < n; ++i)
            locations.push_back(n == 1 ? 0.0f : float(i) / float(n - 1));
    }
    return ns::Ref<Gradient>::adopt(new Gradient(std::move(colors), std::move(locations)));
}

} // namespace cg
