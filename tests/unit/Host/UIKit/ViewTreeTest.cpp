/*
 * Checks the view tree without a window: hit testing, point conversion under transforms, subview
 * and layer order, tags, and layout. Each test builds a few views with simple frames, changes one
 * property or link at a time and checks the result at once. The calls build on each other within a
 * test, so a changed property is put back where later checks need it.
 */
#include "UITestSupport.h"

#include "Host/UIKit/View.h"

#include <numbers>

using namespace ui;

namespace {

class UIViewTree : public uitest::UITest
{
};

// Counts layout passes. The override only counts and doesn't call the base class.
class LayoutCounter : public View
{
public:
    using View::View;
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
};

} // namespace

TEST_F(UIViewTree, HitTestTakesTheFrontMostVisibleInteractiveView)
{
    auto root = View::create({0, 0, 320, 480});
    auto back = View::create({0, 0, 100, 100});
    auto front = View::create({50, 50, 100, 100});
    auto inner = View::create({10, 10, 20, 20});
    root->addSubview(back.get());
    root->addSubview(front.get());
    front->addSubview(inner.get());

    // `front` covers 50 to 150 on both axes and `inner` 60 to 80 in root coordinates, so (55, 55)
    // hits front but misses inner, while (65, 65) hits inner.
    EXPECT_EQ(root->hitTest({55, 55}, nullptr), front.get()); // overlap: front wins
    EXPECT_EQ(root->hitTest({65, 65}, nullptr), inner.get());
    EXPECT_EQ(root->hitTest({20, 20}, nullptr), back.get());
    EXPECT_EQ(root->hitTest({300, 400}, nullptr), root.get());
    EXPECT_EQ(root->hitTest({-1, 0}, nullptr), nullptr);

    // Hiding front takes inner out as well, although (60, 60) is inside both, so the view behind
    // is hit.
    front->setHidden(true);
    EXPECT_EQ(root->hitTest({60, 60}, nullptr), back.get());
    front->setHidden(false);
    // A view that takes no touches hides its subtree from them too.
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({65, 65}, nullptr), back.get());
    front->setUserInteractionEnabled(true);
    front->setAlpha(0);
    EXPECT_EQ(root->hitTest({65, 65}, nullptr), back.get());
    front->setAlpha(1);
    // front is visible and takes touches again, so only the new order lets back win at (60, 60).
    root->sendSubviewToBack(front.get());
    EXPECT_EQ(root->hitTest({60, 60}, nullptr), back.get());
    // A subview reaching outside its superview is not hit there.
    auto outside = View::create({90, 0, 50, 50});
    back->addSubview(outside.get());
    // `outside` spans x 90 to 140 but back ends at 100: x 95 is inside both, while x 120 is past
    // back and falls through to root.
    EXPECT_EQ(root->hitTest({95, 10}, nullptr), outside.get());
    EXPECT_EQ(root->hitTest({120, 10}, nullptr), root.get());
}

TEST_F(UIViewTree, HitTestAndConversionFollowTransforms)
{
    auto root = View::create({0, 0, 320, 480});
    auto v = View::create({100, 100, 100, 50}); // centre (150, 125)
    root->addSubview(v.get());
    v->setTransform(AffineTransform::makeRotation(std::numbers::pi_v<float> / 2));
    // Turned a quarter: now 50 wide and 100 tall about the same centre.
    Rect f = v->frame();
    // The turned view spans x 125 to 175 and y 75 to 175. So (150, 80) is hit although it was
    // above the untransformed view, and (110, 125) is missed although it was inside.
    EXPECT_NEAR(f.x(), 125, 1e-3);
    EXPECT_NEAR(f.height(), 100, 1e-3);
    EXPECT_EQ(root->hitTest({150, 80}, nullptr), v.get());
    EXPECT_EQ(root->hitTest({110, 125}, nullptr), root.get());
    // The centre doesn't move under the rotation, so it maps to (50, 25), the middle of the 100 by
    // 50 bounds.
    Point local = v->convertPointFromView({150, 125}, root.get());
    EXPECT_NEAR(local.x, 50, 1e-3);
    EXPECT_NEAR(local.y, 25, 1e-3);
    // Replaces the rotation instead of adding to it. At twice the size the view is 200 by 100
    // around (150, 125), which puts its corner at (50, 75).
    v->setTransform(AffineTransform::makeScale(2, 2));
    Point corner = v->convertPointToView({0, 0}, root.get());
    EXPECT_NEAR(corner.x, 50, 1e-3);
    EXPECT_NEAR(corner.y, 75, 1e-3);
}

TEST_F(UIViewTree, SubviewOrderAndTags)
{
    auto root = View::create({0, 0, 100, 100});
    auto a = View::create();
    auto b = View::create();
    auto c = View::create();
    root->addSubview(a.get());
    root->addSubview(b.get());
    // Index 1 puts c between the others: a, c, b. Bringing a to the front then gives c, b, a, with
    // the last entry front-most.
    root->insertSubview(c.get(), 1);
    ASSERT_EQ(root->subviews().size(), 3u);
    EXPECT_EQ(root->subviews()[1].get(), c.get());
    root->bringSubviewToFront(a.get());
    EXPECT_EQ(root->subviews().back().get(), a.get());
    // The layer order follows the view order.
    EXPECT_EQ(root->layer().sublayers().back().get(), &a->layer());
    EXPECT_EQ(root->layer().sublayers().front().get(), &c->layer());
    b->setTag(7);
    auto deep = View::create();
    deep->setTag(9);
    b->addSubview(deep.get());
    // The search goes below direct subviews: deep is a child of b.
    EXPECT_EQ(root->viewWithTag(9), deep.get());
    EXPECT_EQ(root->viewWithTag(3), nullptr);
    // Adding to another parent moves the view.
    a->addSubview(b.get());
    EXPECT_EQ(b->superview(), a.get());
    // c and a remain, as b left root when it was added to a.
    EXPECT_EQ(root->subviews().size(), 2u);
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(b->layer().superlayer(), nullptr);
}

TEST_F(UIViewTree, LayoutRunsOnceWhenMarkedAndAutoresizes)
{
    auto root = ns::make<LayoutCounter>(Rect{0, 0, 320, 480});
    auto child = View::create({10, 10, 300, 100});
    // Both side margins stay fixed and the width takes up any change in the parent's width.
    child->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleBottomMargin);
    root->addSubview(child.get());
    View::layoutTree(*root);
    // A new view starts out needing layout, so the first pass counts 1 and the second finds
    // nothing to do.
    EXPECT_EQ(root->layouts, 1);
    View::layoutTree(*root);
    EXPECT_EQ(root->layouts, 1);
    // Two marks before a pass still lead to a single layout.
    root->setNeedsLayout();
    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(root->layouts, 2);
    // The parent loses 100 points of width, so the child goes from 300 to 200 and keeps 10 points
    // on each side. The child is resized by setFrame itself, while root's own layout is still
    // pending.
    root->setFrame({0, 0, 220, 480});
    EXPECT_EQ(child->frame(), (Rect{10, 10, 200, 100}));
    EXPECT_TRUE(root->needsLayout());
}
