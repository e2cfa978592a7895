/*
 * Bounds a transformed rectangle by its four mapped corners, since rotation or skew can make any
 * of them outermost.
 */
#include "Host/CoreGraphics/Geometry.h"

#include <algorithm>

namespace cg {

Rect applyToRect(const AffineTransform& t, const Rect& r)
{
    const Point corners[] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}),
                             t.apply({r.minX(), r.maxY()}), t.apply({r.maxX(), r.maxY()})};
    // Starting from a real corner keeps the origin out of boxes that lie away from it.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return makeRect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace cg
