#pragma once
// Points, sizes, rectangles and affine transforms with the platform's conventions:
// a transform (a, b, c, d, tx, ty) maps (x, y) to (a x + c y + tx, b x + d y + ty), and
// concat(t1, t2) applies t1 first, then t2.

#include <cmath>

namespace cg {

struct Point
{
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
};

struct Size
{
    float width = 0;
    float height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect
{
    Point origin;
    Size size;
    bool operator==(const Rect&) const = default;

    float minX() const { return std::fmin(origin.x, origin.x + size.width); }
    float minY() const { return std::fmin(origin.y, origin.y + size.height); }
    float maxX() const { return std::fmax(origin.x, origin.x + size.width); }
    float maxY() const { return std::fmax(origin.y, origin.y + size.height); }
    float width() const { return std::fabs(size.width); }
    float height() const { return std::fabs(size.height); }
};

inline Rect makeRect(float x, float y, float width, float height) { return {{x, y}, {width, height}}; }

struct AffineTransform
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians)
    {
        const double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    bool isIdentity() const { return *this == AffineTransform{}; }

    Point apply(Point p) const { return {float(a * p.x + c * p.y + tx), float(b * p.x + d * p.y + ty)}; }
    // The transform that applies `first`, then `second`.
    static AffineTransform concat(const AffineTransform& first, const AffineTransform& second)
    {
        return {first.a * second.a + first.b * second.c,
                first.a * second.b + first.b * second.d,
                first.c * second.a + first.d * second.c,
                first.c * second.b + first.d * second.d,
                first.tx * second.a + first.ty * second.c + second.tx,
                first.tx * second.b + first.ty * second.d + second.ty};
    }
    // Prepending operations, as the platform's translate/scale/rotate of a transform do.
    AffineTransform translated(double x, double y) const { return concat(translation(x, y), *this); }
    AffineTransform scaled(double sx, double sy) const { return concat(scale(sx, sy), *this); }
    AffineTransform rotated(double radians) const { return concat(rotation(radians), *this); }
    AffineTransform inverted() const
    {
        const double det = a * d - b * c;
        if (det == 0)
            return *this;
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
};

// Applies `t` to the rectangle and returns the bounding box of the result.
Rect applyToRect(const AffineTransform& t, const Rect& r);

// Colours are RGB with alpha, 0 to 1, not premultiplied.
struct Color
{
    float r = 0, g = 0, b = 0, a = 1;
    static Color gray(float white, float alpha = 1) { return {white, white, white, alpha}; }
    bool operator==(const Color&) const = default;
};

} // namespace cg
