/*
 * Writes a window's place as four integers separated by spaces and reads that form back.
 */
#include "Host/UIKit/WindowPlace.h"

#include <charconv>

namespace ui {

std::string formatWindowPlace(const WindowPlace& place)
{
    return std::to_string(place.x) + " " + std::to_string(place.y) + " " + std::to_string(place.width) + " " +
           std::to_string(place.height);
}

std::optional<WindowPlace> parseWindowPlace(std::string_view text)
{
    int values[4];
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            // A second space fails in from_chars, which skips no leading white space.
            if (at == end || *at != ' ')
                return std::nullopt;
            ++at;
        }
        // from_chars refuses a value out of int's range instead of wrapping it.
        auto [next, error] = std::from_chars(at, end, values[i]);
        if (error != std::errc())
            return std::nullopt;
        at = next;
    }
    // Trailing text, even a newline, is refused. Negative positions are allowed, so "-5 0 320 480"
    // parses.
    if (at != end || values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return WindowPlace{values[0], values[1], values[2], values[3]};
}

} // namespace ui
