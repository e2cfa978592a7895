/*
 * Works out overlaps, unions and bounding boxes of rects, and composes, inverts and splits 2D
 * transforms. The comparisons go through minX() to maxY(), so a rect of negative size counts by
 * the area it covers. translate, scale and rotate all rest on concat, with the new step as its
 * first argument.
 */
#include "Host/UIKit/Geometry.h"

#include <algorithm>

namespace ui {

bool Rect::intersects(const Rect& other) const
{
    // Strict comparisons: rects that only share an edge do not intersect, so 0..10 and 10..15 fail
    // on 10 < 10.
    return minX() < other.maxX() && other.minX() < maxX() && minY() < other.maxY() && other.minY() < maxY();
}

Rect Rect::intersection(const Rect& other) const
{
    if (!intersects(other))
        return {};
    float x0 = std::max(minX(), other.minX());
    float y0 = std::max(minY(), other.minY());
    float x1 = std::min(maxX(), other.maxX());
    float y1 = std::min(maxY(), other.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& other) const
{
    // An empty rect adds nothing, not even its origin: a default rect united with {10, 10, 5, 5}
    // gives that rect, not {0, 0, 15, 15}.
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    float x0 = std::min(minX(), other.minX());
    float y0 = std::min(minY(), other.minY());
    float x1 = std::max(maxX(), other.maxX());
    float y1 = std::max(maxY(), other.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::makeRotation(float radians)
{
    float s = std::sin(radians);
    float co = std::cos(radians);
    return {co, s, -s, co, 0, 0};
}

Rect AffineTransform::apply(const Rect& r) const
{
    // All four corners are needed, since under rotation any of them can be the extreme one.
    Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}), apply(Point{r.minX(), r.maxY()}),
                  apply(Point{r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::inverted() const
{
    float det = a * d - b * c;
    if (det == 0)
        return {};
    AffineTransform r{d / det, -b / det, -c / det, a / det, 0, 0};
    // The inverse translation is the old one negated and passed through the inverted linear part:
    // for scale 2 and tx 10, r.a is 0.5 and r.tx is -5, so 3 maps to 16 and back to 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

AffineTransform concat(const AffineTransform& t1, const AffineTransform& t2)
{
    return {t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,           t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

AffineTransform translate(const AffineTransform& t, float x, float y)
{
    // The offset is scaled and turned by `t`: translating a scale of 2 by 5 gives tx 10.
    return concat(AffineTransform::makeTranslation(x, y), t);
}

AffineTransform scale(const AffineTransform& t, float sx, float sy)
{
    return concat(AffineTransform::makeScale(sx, sy), t);
}

AffineTransform rotate(const AffineTransform& t, float radians)
{
    return concat(AffineTransform::makeRotation(radians), t);
}

TransformParts TransformParts::of(const AffineTransform& t)
{
    TransformParts p;
    p.translationX = t.tx;
    p.translationY = t.ty;
    // scaleX is a length and so never negative; a mirroring shows up as a negative scaleY through
    // the determinant. Scale (-1, 1) splits into rotation pi and scales 1 and -1, which compose()
    // turns back into the same matrix, up to rounding.
    p.scaleX = std::sqrt(t.a * t.a + t.b * t.b);
    p.rotation = p.scaleX != 0 ? std::atan2(t.b, t.a) : 0;
    p.scaleY = p.scaleX != 0 ? (t.a * t.d - t.b * t.c) / p.scaleX : std::sqrt(t.c * t.c + t.d * t.d);
    return p;
}

AffineTransform TransformParts::compose() const
{
    float s = std::sin(rotation);
    float co = std::cos(rotation);
    return {scaleX * co, scaleX * s, -scaleY * s, scaleY * co, translationX, translationY};
}

} // namespace ui
