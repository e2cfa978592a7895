#pragma once
// Scalar float helpers and constants shared by every subsystem. All arithmetic is single
// precision; the constants are the exact decimal values the game was tuned with (PI is
// 3.141592, not the float nearest to pi), so results match the saved data and tables.

#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

class onMath
{
public:
    static constexpr float PI = 3.141592f;          // 0x40490FD8
    static constexpr float HALF_PI = 1.570796f;     // 0x3FC90FD8
    static constexpr float TWO_PI = 6.283185f;      // 0x40C90FDA
    static constexpr float PI_OVER_180 = 0.017453f; // 0x3C8EF998
    static constexpr float EPSILON = 0.00001f;      // 0x3727C5AC
    static constexpr float DEG_CIRCLE = 360.0f;
    static constexpr float DEG_HALF_CIRCLE = 180.0f;

    static float ABS(float x) { return std::fabs(x); }
    // `x` as an integer of type Int, saturated to Int's range (NaN gives 0), towards zero as a
    // plain conversion. For values that came from outside (a save, a reply), where a plain
    // conversion of an out-of-range value is undefined.
    template <typename Int> static Int SATURATED(float x)
    {
        static_assert(std::is_integral_v<Int>);
        if (!(x == x))
            return 0;
        if (x <= static_cast<float>(std::numeric_limits<Int>::min()))
            return std::numeric_limits<Int>::min();
        // The float nearest the largest Int rounds up past it: at or above that, the largest.
        if (x >= static_cast<float>(std::numeric_limits<Int>::max()))
            return std::numeric_limits<Int>::max();
        return static_cast<Int>(x);
    }
    // Larger of x and low first, then the smaller of that and high.
    static float PIN(float x, float low, float high)
    {
        float const raised = x > low ? x : low;
        return raised < high ? raised : high;
    }
    // Divides first, then multiplies, so DEG_TO_RAD(180) is exactly PI.
    static float DEG_TO_RAD(float degrees) { return degrees / 180.0f * PI; }

    // Uniform in [-1, 1] and [0, 1] from the C library's rand() (seeded once at start-up).
    static float FRAND() { return FRANDOf(std::rand()); }
    static float UNIT_FRAND() { return UNIT_FRANDOf(std::rand()); }
    // The same mappings for a given rand() value. In float, the largest values round to 2^31,
    // so the ends 1 (and -1) are reached exactly.
    static float FRANDOf(int randValue) { return 2.0f * static_cast<float>(randValue) * kRandScale - 1.0f; }
    static float UNIT_FRANDOf(int randValue) { return static_cast<float>(randValue) * kRandScale; }

    static float POW(float base, float power) { return std::pow(base, power); }
    static float SQRT(float x) { return std::sqrt(x); }
    static float ACOS(float x) { return std::acos(x); }
    static float COS(float x) { return std::cos(x); }
    static float SIN(float x) { return std::sin(x); }

    static float LERP(float a, float b, float t) { return t * b + (1.0f - t) * a; }

private:
    static constexpr float kRandScale = 1.0f / 2147483648.0f; // 2^-31, exact
};
