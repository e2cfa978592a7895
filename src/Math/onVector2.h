#pragma once
// Two-dimensional float vector. Normalising the zero vector is not guarded: it gives
// non-numbers, so callers keep vectors away from zero (the tilt input does).

class onVector2
{
public:
    constexpr onVector2() = default;
    constexpr onVector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    // The vector scaled by 1 / its length.
    [[nodiscard]] onVector2 Normal() const;
    // Scales the vector in place the same way and returns its former length.
    float Normalize();
    [[nodiscard]] float Length() const;
    // Componentwise t * b + (1 - t) * a.
    [[nodiscard]] static onVector2 Lerp(onVector2 const& a, onVector2 const& b, float t);

    constexpr onVector2 operator+(onVector2 const& o) const { return {x + o.x, y + o.y}; }
    constexpr onVector2 operator-(onVector2 const& o) const { return {x - o.x, y - o.y}; }
    constexpr onVector2 operator-() const { return {-x, -y}; }
    constexpr onVector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr onVector2& operator+=(onVector2 const& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr onVector2& operator-=(onVector2 const& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr onVector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(onVector2 const& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(onVector2 const& o) const { return !(*this == o); }

    float x = 0.0f;
    float y = 0.0f;

    static const onVector2 ZERO;
    static const onVector2 UNIT_X;
    static const onVector2 UNIT_Y;
};

constexpr onVector2 operator*(float s, onVector2 const& v) { return {s * v.x, s * v.y}; }

inline constexpr onVector2 onVector2::ZERO{0.0f, 0.0f};
inline constexpr onVector2 onVector2::UNIT_X{1.0f, 0.0f};
inline constexpr onVector2 onVector2::UNIT_Y{0.0f, 1.0f};
