#pragma once
// RGBA colour, four floats nominally 0 to 1.

class ISerializer;

class onColor
{
public:
    constexpr onColor() = default;
    constexpr onColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    // The four components as floats "red", "green", "blue", "alpha" in the current scope.
    // (The serializer's own io of a colour uses a scope with "r", "g", "b", "a": the two
    // forms do not read each other.)
    void serialize(ISerializer* serializer);

    constexpr bool operator==(onColor const& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(onColor const& o) const { return !(*this == o); }

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    static const onColor BLACK;
    static const onColor WHITE;
    static const onColor RED;
    static const onColor GREEN;
    static const onColor BLUE;
    static const onColor PURPLE;
    // No colour (-1 everywhere).
    static const onColor INVALID;
};

inline constexpr onColor onColor::BLACK{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr onColor onColor::WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr onColor onColor::RED{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr onColor onColor::GREEN{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr onColor onColor::BLUE{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr onColor onColor::PURPLE{0.6f, 0.4f, 0.65f, 1.0f};
inline constexpr onColor onColor::INVALID{-1.0f, -1.0f, -1.0f, -1.0f};
