/*
 * Checks affine transforms and rectangles against small hand-worked values. Results that pass
 * through an inverse or a rotation are compared within a tolerance, since rounding keeps them from
 * being exact.
 */
#include "Host/UIKit/Geometry.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace ui;

TEST(Geometry, TransformsComposeInThePlatformsOrder)
{
    // translate(scale(identity)) applies the translation first, then the scale.
    AffineTransform t = translate(AffineTransform::makeScale(2, 3), 10, 20);
    // (1, 1) moves to (11, 21) and scales to (22, 63); scaling first would give (12, 23).
    Point p = t.apply(Point{1, 1});
    EXPECT_FLOAT_EQ(p.x, 22);
    EXPECT_FLOAT_EQ(p.y, 63);
    AffineTransform c = concat(AffineTransform::makeTranslation(10, 20), AffineTransform::makeScale(2, 3));
    EXPECT_EQ(c.apply(Point{1, 1}), p);
    Point back = t.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
}

TEST(Geometry, TransformPartsRoundTrip)
{
    // The scale comes before the rotation: unequal scales applied after it would add a skew that
    // one angle and two scales cannot express.
    AffineTransform t = concat(AffineTransform::makeScale(2, 0.5f), AffineTransform::makeRotation(0.7f));
    t.tx = 5;
    t.ty = -3;
    TransformParts parts = TransformParts::of(t);
    EXPECT_NEAR(parts.rotation, 0.7f, 1e-5);
    EXPECT_NEAR(parts.scaleX, 2, 1e-5);
    EXPECT_NEAR(parts.scaleY, 0.5f, 1e-5);
    AffineTransform r = parts.compose();
    EXPECT_NEAR(r.a, t.a, 1e-5);
    EXPECT_NEAR(r.c, t.c, 1e-5);
    EXPECT_NEAR(r.ty, t.ty, 1e-5);
}

TEST(Geometry, RectsContainHalfOpenAndIntersect)
{
    Rect r{10, 10, 20, 20};
    EXPECT_TRUE(r.contains({10, 10}));
    // The rectangle spans x from 10 up to but not including 30.
    EXPECT_FALSE(r.contains({30, 10}));
    EXPECT_EQ(r.intersection({20, 20, 20, 20}), (Rect{20, 20, 10, 10}));
    EXPECT_TRUE(r.intersection({40, 40, 5, 5}).isEmpty());
    // Converts to and from Core Graphics' rect unchanged.
    cg::Rect c = r;
    EXPECT_EQ(Rect(c), r);
    // The turned corners span x from -20 to 0 and y from 0 to 10, so width and height swap.
    Rect rotated = AffineTransform::makeRotation(std::numbers::pi_v<float> / 2).apply(Rect{0, 0, 10, 20});
    EXPECT_NEAR(rotated.width(), 20, 1e-4);
    EXPECT_NEAR(rotated.height(), 10, 1e-4);
}
