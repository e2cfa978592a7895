#pragma once
// Text drawn with a font into the current Quartz drawing of a context whose user space is y
// down (flipped), as the platform's string drawing does: lines broken at word boundaries (a
// word wider than the box is broken between characters), each line aligned in the box.

#include "Host/CoreGraphics/Geometry.h"

#include <string>
#include <vector>

namespace cg {
class Context;
class Font;
} // namespace cg

namespace quartztext {

enum Alignment { kLeft = 0, kCenter = 1, kRight = 2 };

// The lines of `text` laid out for a box `width` points wide.
std::vector<std::string> wrapLines(const std::string& text, const cg::Font& font, float size, float width);

// Draws the lines from the box's top, in the fill colour; lines below the box are left out.
void drawInRect(cg::Context& context, const std::string& text, cg::Rect box, const cg::Font& font, float size,
                int alignment);

} // namespace quartztext
