/*
 * Checks constants, scalar and vector helpers, easing curves, colours and Bezier paths against
 * results worked out by hand. Values that must come out exactly are compared for equality, the
 * others within a tolerance. The path tests build their own path, mostly from straight(), whose
 * even motion makes the expected positions easy to compute. Those that walk call tick() with a
 * time step and look at the position, curve index and direction left behind; walkOffCurve() does
 * this for the wrap and bounce cases.
 */
#include "Math/Paths/onBezierPath.h"
#include "Math/onBezierCurve.h"
#include "Math/onColor.h"
#include "Math/onInterpolation.h"
#include "Math/onMath.h"
#include "Math/onVector2.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// The bits matter because these are not the nearest floats: PI is 0x40490FD8, three steps below
// the float closest to pi. TWO_PI is not twice PI either, which would be 0x40C90FD8, so one cannot
// be derived from the other.
TEST(onMath, ConstantsHaveTheExactBits)
{
    struct Case
    {
        float value;
        uint32_t bits;
    };
    Case const cases[] = {
        {onMath::PI, 0x40490FD8u},          {onMath::HALF_PI, 0x3FC90FD8u}, {onMath::TWO_PI, 0x40C90FDAu},
        {onMath::PI_OVER_180, 0x3C8EF998u}, {onMath::EPSILON, 0x3727C5ACu},
    };
    for (Case const& c : cases)
        EXPECT_EQ(std::bit_cast<uint32_t>(c.value), c.bits) << c.value;
    EXPECT_EQ(onMath::DEG_CIRCLE, 360.0f);
    EXPECT_EQ(onMath::DEG_HALF_CIRCLE, 180.0f);
}

TEST(onMath, ScalarHelpers)
{
    EXPECT_EQ(onMath::PIN(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(onMath::PIN(-5.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(onMath::PIN(0.25f, 0.0f, 1.0f), 0.25f);
    // Equality is exact, so the product of 180 and PI_OVER_180 has to round to the same float as
    // PI.
    EXPECT_EQ(onMath::DEG_TO_RAD(180.0f), onMath::PI);
    EXPECT_EQ(onMath::ABS(-2.5f), 2.5f);
    EXPECT_EQ(onMath::LERP(10.0f, 20.0f, 0.25f), 12.5f);
}

// 2147483647 is 2^31 - 1, the largest input tried. The unit mapping takes 0 to 0 and that value to
// 1, the signed one stretches the same range from -1 to 1, and both ends are included.
TEST(onMath, RandomMappingsReachTheirEnds)
{
    EXPECT_EQ(onMath::UNIT_FRANDOf(0), 0.0f);
    EXPECT_EQ(onMath::UNIT_FRANDOf(2147483647), 1.0f);
    EXPECT_EQ(onMath::FRANDOf(0), -1.0f);
    EXPECT_EQ(onMath::FRANDOf(2147483647), 1.0f);
    // The random draws are checked for range alone, which holds whatever the generator's seed.
    for (int i = 0; i < 1000; ++i) {
        float const unit = onMath::UNIT_FRAND();
        float const signedValue = onMath::FRAND();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
        ASSERT_GE(signedValue, -1.0f);
        ASSERT_LE(signedValue, 1.0f);
    }
}

TEST(onVector2, NormalAndNormalize)
{
    onVector2 const v{3.0f, 4.0f};
    onVector2 const n = v.Normal();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    onVector2 w = v;
    // Normalize() changes the vector in place and returns the length it had before, here sqrt(9 +
    // 16) = 5, while Normal() above leaves v as it was.
    EXPECT_FLOAT_EQ(w.Normalize(), 5.0f);
    EXPECT_FLOAT_EQ(w.x, 0.6f);
    // The zero vector is not guarded.
    EXPECT_TRUE(std::isnan(onVector2::ZERO.Normal().x));
    onVector2 const mid = onVector2::Lerp(onVector2::UNIT_X, onVector2::UNIT_Y, 0.5f);
    EXPECT_EQ(mid, onVector2(0.5f, 0.5f));
}

TEST(onInterpolation, EasingCurves)
{
    struct Case
    {
        float (*curve)(float, float, float);
        float atHalf;
    };
    // Go by the numbers: LERP_EASEIN is ahead of a straight line at the midpoint and LERP_EASEOUT
    // behind it. Between 2 and 6 they give 2 + 0.6875 * 4 = 4.75 and 2 + 0.3125 * 4 = 3.25.
    Case const cases[] = {
        {&onInterpolation::LERP_EASEIN, 0.6875f},
        {&onInterpolation::LERP_EASEOUT, 0.3125f},
        {&onInterpolation::LERP_EASEOUTIN, 0.5f},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.curve(2.0f, 6.0f, 0.0f), 2.0f);
        EXPECT_EQ(c.curve(2.0f, 6.0f, 1.0f), 6.0f);
        EXPECT_FLOAT_EQ(c.curve(2.0f, 6.0f, 0.5f), 2.0f + c.atHalf * 4.0f);
    }
    // At 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8, so x = 3.75 + 1.25 = 5 and y = 3.75 +
    // 3.75 = 7.5.
    onVector2 const p = onInterpolation::BEZIER({0, 0}, {0, 10}, {10, 10}, {10, 0}, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 7.5f);
}

TEST(onColor, NamedColours)
{
    EXPECT_EQ(onColor::PURPLE, onColor(0.6f, 0.4f, 0.65f, 1.0f));
    EXPECT_EQ(onColor::INVALID, onColor(-1.0f, -1.0f, -1.0f, -1.0f));
    EXPECT_EQ(onColor::WHITE, onColor(1.0f, 1.0f, 1.0f, 1.0f));
}

// Placing the inner control points at thirds makes x = x0 + t * (x1 - x0), so equal steps of t
// cover equal distances.
onBezierCurve straight(float x0, float x1)
{
    float const third = (x1 - x0) / 3.0f;
    return onBezierCurve({x0, 0.0f}, {x0 + third, 0.0f}, {x0 + 2.0f * third, 0.0f}, {x1, 0.0f});
}

TEST(onBezierPath, SamplesByFraction)
{
    onBezierPath path;
    path.addComponent(straight(0.0f, 100.0f));
    EXPECT_TRUE(path.hasComponents());
    EXPECT_NEAR(path.getPhysicalLengthOfPath(), 100.0f, 1e-3f);
    onVector2 const half = path.getPointAtPercentageOfPath(0.5f);
    EXPECT_NEAR(half.x, 50.0f, 1e-3f);
    EXPECT_EQ(half.y, 0.0f);
    // 1 is treated as 0.999999, below the end of the curve.
    onVector2 const end = path.getPointAtPercentageOfPath(1.0f);
    EXPECT_LT(end.x, 100.0f);
    EXPECT_NEAR(end.x, 100.0f, 1e-2f);
    // A fraction below 0 is treated as the start of the path.
    EXPECT_EQ(path.getPointAtPercentageOfPath(-3.0f), onVector2(0.0f, 0.0f));
    // One curve: the end position is (0, 0).
    EXPECT_EQ(path.getEndPos(), onVector2::ZERO);
    path.addComponent(straight(100.0f, 200.0f));
    EXPECT_EQ(path.getEndPos(), onVector2(200.0f, 0.0f));
    // 0.75 of the total length of 200 is 150, halfway along the second curve.
    EXPECT_NEAR(path.getPointAtPercentageOfPath(0.75f).x, 150.0f, 1e-2f);
    // An empty path answers its end position.
    EXPECT_EQ(onBezierPath().getPointAtPercentageOfPath(0.5f), onVector2::ZERO);
}

TEST(onBezierPath, WalksAtItsSpeed)
{
    // 100 units a second over ticks of 0.01 s is 1 unit a tick, and the second argument, 10,
    // allows an error of 0.1. Twenty ticks cover about 20 units, so the walk stays on the first
    // curve.
    onBezierPath path(100.0f, 10.0f, false, 2);
    path.addComponent(straight(0.0f, 100.0f));
    path.addComponent(straight(100.0f, 200.0f));
    EXPECT_EQ(path.getCurrentPosition(), onVector2::ZERO);
    onVector2 previous = path.getCurrentPosition();
    for (int i = 0; i < 20; ++i) {
        path.tick(0.01f);
        float const moved = (path.getCurrentPosition() - previous).Length();
        EXPECT_NEAR(moved, 1.0f, 0.01f * 10.0f + 1e-4f) << "tick " << i;
        previous = path.getCurrentPosition();
    }
    // So short a tick would move the walker by 0.0001 units; the position is expected to stay
    // exactly the same.
    path.tick(0.000001f);
    EXPECT_EQ(path.getCurrentPosition(), previous);
}

// Walks until the walker leaves `fromCurve`; answers the curve it went to, or -1.
int walkOffCurve(onBezierPath& path, int fromCurve)
{
    // The limit of 400 ticks makes a walker that gets stuck fail the test instead of hanging it.
    for (int i = 0; i < 400; ++i) {
        // The index from before the tick is needed, as the walk starts on curve 0 and must first
        // reach fromCurve.
        int const before = path.getCurrentCurveIndex();
        path.tick(0.01f);
        if (before == fromCurve && path.getCurrentCurveIndex() != fromCurve)
            return path.getCurrentCurveIndex();
    }
    return -1;
}

TEST(onBezierPath, WrapsRoundAClosedPath)
{
    onBezierPath path(2000.0f, 200.0f, false, 2);
    path.addComponent(straight(0.0f, 100.0f));
    // Leads from (100, 0) back to (0, 0), where the first curve starts. The path is therefore
    // closed, and the walker goes from curve 1 to curve 0 with its direction still 1.
    path.addComponent(onBezierCurve({100.0f, 0.0f}, {100.0f, 50.0f}, {0.0f, 50.0f}, {0.0f, 0.0f}));
    EXPECT_EQ(walkOffCurve(path, 1), 0);
    EXPECT_EQ(path.getDirection(), 1);
}

TEST(onBezierPath, BouncesOntoTheSecondToLastCurve)
{
    onBezierPath path(2000.0f, 200.0f, true, 3);
    path.addComponent(straight(0.0f, 100.0f));
    path.addComponent(straight(100.0f, 200.0f));
    path.addComponent(straight(200.0f, 300.0f));
    // Turning round at the end of curve 2 must lead to curve 1, not back onto the curve just
    // walked. Curve 1 spans x from 100 to 200, hence the position check below.
    EXPECT_EQ(walkOffCurve(path, 2), 1);
    EXPECT_EQ(path.getDirection(), -1);
    EXPECT_LT(path.getCurrentPosition().x, 200.0f);
}

TEST(onBezierPath, RejectedWalkKeepsPositionAndStep)
{
    // A tolerance of 0 and an unreachable distance: every try is rejected.
    onBezierPath path(1.0e9f, 0.0f, false, 1);
    path.addComponent(straight(0.0f, 10.0f));
    // Asks for 5e8 units on a curve 10 units long.
    path.tick(0.5f);
    EXPECT_EQ(path.getCurrentPosition(), onVector2::ZERO);
    EXPECT_EQ(path.getCurrentT(), 0.0f);
}

} // namespace
