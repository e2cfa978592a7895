#pragma once
// A colour gradient: colours at locations from 0 to 1, drawn by Context.

#include "Host/CoreGraphics/Geometry.h"
#include "Host/Foundation/Object.h"

#include <vector>

namespace cg {

class Gradient : public ns::Object
{
public:
    // `locations` empty: colours spread evenly from 0 to 1. Otherwise one location per colour.
    // nullptr when there are no colours or the counts differ.
    static ns::Ref<Gradient> create(std::vector<Color> colors, std::vector<float> locations = {});

    const std::vector<Color>& colors() const { return m_colors; }
    const std::vector<float>& locations() const { return m_locations; }

private:
    Gradient(std::vector<Color> colors, std::vector<float> locations)
        : m_colors(std::move(colors)), m_locations(std::move(locations))
    {}
    std::vector<Color> m_colors;
    std::vector<float> m_locations;
};

} // namespace cg
