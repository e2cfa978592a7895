#pragma once
// The window's place kept between runs in the user defaults: "x y width height" in whole
// screen pixels. Reading is strict (four decimal integers, single spaces, nothing else), since
// the settings file is outside input.

#include <optional>
#include <string>
#include <string_view>

namespace ui {

struct WindowPlace
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

std::string formatWindowPlace(const WindowPlace& place);
// Nothing when the text is not four integers in range, or the size is not positive.
std::optional<WindowPlace> parseWindowPlace(std::string_view text);

} // namespace ui
