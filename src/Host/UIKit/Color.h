/*
 * Provides a small value type for colours, with named constants usable at compile time and a
 * conversion to the drawing layer's colour.
 */
#pragma once
// A colour with straight (not premultiplied) components in 0..1, the platform colour's value.

#include "Host/CoreGraphics/Geometry.h"

namespace ui {

struct Color
{
    // A default colour is fully transparent, so it counts as clear. Values are stored as given,
    // without clamping to the range.
    float red = 0, green = 0, blue = 0, alpha = 0;

    static constexpr Color rgba(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
    static constexpr Color white(float w, float a = 1) { return {w, w, w, a}; }
    static constexpr Color clearColor() { return {0, 0, 0, 0}; }
    static constexpr Color blackColor() { return {0, 0, 0, 1}; }
    static constexpr Color whiteColor() { return {1, 1, 1, 1}; }
    static constexpr Color redColor() { return {1, 0, 0, 1}; }
    static constexpr Color greenColor() { return {0, 1, 0, 1}; }
    static constexpr Color blueColor() { return {0, 0, 1, 1}; }
    static constexpr Color grayColor() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color darkGrayColor() { return {1.f / 3, 1.f / 3, 1.f / 3, 1}; }
    static constexpr Color lightGrayColor() { return {2.f / 3, 2.f / 3, 2.f / 3, 1}; }
    static constexpr Color yellowColor() { return {1, 1, 0, 1}; }

    constexpr Color withAlpha(float a) const { return {red, green, blue, a}; }
    // Button uses this to skip drawing an invisible title shadow.
    bool isClear() const { return alpha <= 0; }
    cg::Color cgColor() const { return {red, green, blue, alpha}; }
    // Compares the floats exactly: two clear colours with different red are not equal.
    bool operator==(const Color&) const = default;
};

} // namespace ui
