// Reads arbitrary bytes as the remembered window place: a place read is positive-sized and
// written back to the same text.
#include "Host/UIKit/WindowPlace.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    std::optional<ui::WindowPlace> const place = ui::parseWindowPlace(text);
    if (!place)
        return 0;
    if (place->width <= 0 || place->height <= 0)
        __builtin_trap();
    std::optional<ui::WindowPlace> const again = ui::parseWindowPlace(ui::formatWindowPlace(*place));
    if (!again || again->x != place->x || again->y != place->y || again->width != place->width ||
        again->height != place->height)
        __builtin_trap();
    return 0;
}
