#pragma once
// Points, sizes, rectangles and 2D affine transforms in floats, shaped like the platform's
// geometry types. Transforms follow its conventions: x' = a x + c y + tx, y' = b x + d y + ty;
// concat(t1, t2) applies t1 first; translate/scale/rotate(t, ...) apply the new step first,
// then t, so the outermost call of a nested chain acts on a point first, as the platform's own
// transform calls do.

#include "Host/CoreGraphics/Geometry.h"

#include <cmath>

namespace ui {

// Points and sizes are Core Graphics' own; rects and transforms convert to and from
// Core Graphics' implicitly, so one value serves both views and drawing.
using Point = cg::Point;
using Size = cg::Size;

struct EdgeInsets
{
    float top = 0;
    float left = 0;
    float bottom = 0;
    float right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect
{
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(float x, float y, float width, float height) : origin{x, y}, size{width, height} {}
    constexpr Rect(const cg::Rect& r) : origin(r.origin), size(r.size) {}
    constexpr operator cg::Rect() const { return {origin, size}; }
    bool operator==(const Rect&) const = default;

    float x() const { return origin.x; }
    float y() const { return origin.y; }
    float width() const { return size.width; }
    float height() const { return size.height; }
    float minX() const { return std::fmin(origin.x, origin.x + size.width); }
    float minY() const { return std::fmin(origin.y, origin.y + size.height); }
    float maxX() const { return std::fmax(origin.x, origin.x + size.width); }
    float maxY() const { return std::fmax(origin.y, origin.y + size.height); }
    float midX() const { return origin.x + size.width * 0.5f; }
    float midY() const { return origin.y + size.height * 0.5f; }
    Point center() const { return {midX(), midY()}; }

    bool isEmpty() const { return size.width == 0 || size.height == 0; }
    // Half-open: the right and bottom edges are outside (as the platform's test).
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& other) const;
    // The empty rect at the origin when the two do not overlap.
    Rect intersection(const Rect& other) const;
    Rect unionWith(const Rect& other) const;
    Rect offsetBy(float dx, float dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    Rect insetBy(float dx, float dy) const
    {
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    Rect inset(const EdgeInsets& e) const
    {
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
    }
    Rect standardized() const { return {minX(), minY(), maxX() - minX(), maxY() - minY()}; }
};

struct AffineTransform
{
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_)
    {}
    constexpr AffineTransform(const cg::AffineTransform& t)
        : a(float(t.a)), b(float(t.b)), c(float(t.c)), d(float(t.d)), tx(float(t.tx)), ty(float(t.ty))
    {}
    constexpr operator cg::AffineTransform() const { return {a, b, c, d, tx, ty}; }

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform makeTranslation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform makeScale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform makeRotation(float radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    bool operator==(const AffineTransform&) const = default;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size applyToSize(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // Bounding box of the transformed rect.
    Rect apply(const Rect& r) const;
    // The identity when the transform cannot be inverted.
    AffineTransform inverted() const;
    bool isInvertible() const { return a * d - b * c != 0; }
};

// t1 first, then t2.
AffineTransform concat(const AffineTransform& t1, const AffineTransform& t2);
AffineTransform translate(const AffineTransform& t, float x, float y);
AffineTransform scale(const AffineTransform& t, float sx, float sy);
AffineTransform rotate(const AffineTransform& t, float radians);

// A transform without skew split into its parts and put together again (translation, then
// rotation, then scale applied to a point in reverse order: p' = T R S p). Layer key paths
// such as "transform.rotation.z" replace one part.
struct TransformParts
{
    float translationX = 0, translationY = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    static TransformParts of(const AffineTransform& t);
    AffineTransform compose() const;
};

} // namespace ui
