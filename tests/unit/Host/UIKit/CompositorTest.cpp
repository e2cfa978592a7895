/*
 * Draws small view trees into a 320 by 480 picture and checks the colours that come out, covering
 * opacity, clipping, transforms, transitions, animations, self-drawn content and images. The
 * fixture stacks red over blue under one root; tests change that tree and read pixels through
 * at(), which composites the root's layer afresh before the lookup. Timed tests call run() between
 * readings, so the order of change, run and reading matters. The fading test goes round at() and
 * compares whole frames byte for byte.
 */
#include "UITestSupport.h"

#include "Host/CoreGraphics/Context.h"
#include "Host/CoreGraphics/Gradient.h"
#include "Host/CoreGraphics/Image.h"
#include "Host/QuartzCore/Compositor.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/View.h"
#include "Host/UIKit/ViewAnimation.h"

#include <cairo.h>
#include <cstring>
#include <numbers>
#include <vector>

using namespace ui;

namespace {

class UICompositor : public uitest::UITest
{
protected:
    ca::Compositor compositor{320, 480};
    ns::Ref<View> root = View::create({0, 0, 320, 480});
    ns::Ref<View> blue = View::create({0, 0, 320, 480});
    ns::Ref<View> red = View::create({100, 100, 100, 100});

    void SetUp() override
    {
        UITest::SetUp();
        blue->setBackgroundColor(Color::blueColor());
        red->setBackgroundColor(Color::redColor());
        // Later subviews lie on top, so red hides blue from 100 up to 200 on both axes.
        root->addSubview(blue.get());
        root->addSubview(red.get());
    }
    Color at(int x, int y)
    {
        compositor.composite(root->layer());
        return compositor.colorAt(x, y);
    }
};

// Translucent content of its own: a soft dark spot, as the dialogs' spotlight draws.
class Spot : public View
{
public:
    using View::View;
    // The corners are about 78 from the centre (60, 50), beyond the end radius of 70; drawing
    // after the end location fills them with the last colour instead of leaving them empty.
    void drawRect(cg::Context& context, const Rect&) override
    {
        auto gradient = cg::Gradient::create({cg::Color{0.2f, 0.4f, 0, 0.1f}, cg::Color{0, 0, 0, 0.9f}}, {0, 1});
        context.drawRadialGradient(gradient.get(), {60, 50}, 0, {60, 50}, 70, cg::kGradientDrawsAfterEndLocation);
    }
};

// Returns a copy, so one frame can be kept while the same compositor draws the next. The size is
// stride times height, which takes in any row padding as well.
std::vector<uint8_t> pixels(const ca::Compositor& compositor)
{
    cairo_surface_t* image = compositor.image();
    const auto* data = cairo_image_surface_get_data(image);
    return {data, data + cairo_image_surface_get_stride(image) * cairo_image_surface_get_height(image)};
}

// The tolerance of 0.02 is about five steps of 255, room for a half that is stored as 127 or 128.
// Alpha must be near 1: the finished picture is expected to be opaque.
void expectColor(Color c, float r, float g, float b)
{
    EXPECT_NEAR(c.red, r, 0.02) << "red";
    EXPECT_NEAR(c.green, g, 0.02) << "green";
    EXPECT_NEAR(c.blue, b, 0.02) << "blue";
    EXPECT_NEAR(c.alpha, 1, 0.01) << "alpha";
}

} // namespace

TEST_F(UICompositor, RedOverBlueWithAlphaHiddenAndTransform)
{
    expectColor(at(150, 150), 1, 0, 0);
    // Both edges are probed from just outside: 99 is the last column before red and 200 the first
    // after it.
    expectColor(at(99, 150), 0, 0, 1);
    expectColor(at(200, 150), 0, 0, 1);
    red->setAlpha(0.5f);
    expectColor(at(150, 150), 0.5f, 0, 0.5f);
    red->setAlpha(1);
    red->setHidden(true);
    expectColor(at(150, 150), 0, 0, 1);
    red->setHidden(false);
    red->setTransform(AffineTransform::makeScale(0.5f, 0.5f)); // 50 x 50 about (150, 150)
    // The scaled square spans 125 to 175, so 130 is still red while 110, red before the scaling,
    // shows blue.
    expectColor(at(130, 130), 1, 0, 0);
    expectColor(at(110, 110), 0, 0, 1);
}

TEST_F(UICompositor, ClippingAndGroupOpacity)
{
    auto green = View::create({50, 50, 100, 100}); // reaches out of red
    green->setBackgroundColor(Color::greenColor());
    red->addSubview(green.get());
    // In root coordinates green spans 150 to 250, so (220, 220) is in green but outside red, and
    // (170, 170) is in both.
    expectColor(at(220, 220), 0, 1, 0);
    red->setClipsToBounds(true);
    expectColor(at(220, 220), 0, 0, 1);
    expectColor(at(170, 170), 0, 1, 0);
    // Opacity applies to the subtree as one picture: green over red shows no red through it.
    red->setAlpha(0.5f);
    // Half of green over blue gives (0, 0.5, 0.5). Fading red and green separately would give
    // (0.25, 0.5, 0.25).
    expectColor(at(170, 170), 0, 0.5f, 0.5f);
    root->removeFromSuperview();
    EXPECT_TRUE(compositor.writePNG(::testing::TempDir() + "/compositor.png"));
}

TEST_F(UICompositor, PushTransitionSlidesOldOutAndNewIn)
{
    auto content = View::create({0, 0, 320, 480});
    content->setBackgroundColor(Color::greenColor());
    red->removeFromSuperview();
    compositor.composite(root->layer()); // the old picture: all blue
    blue->addSubview(content.get());
    auto t = ca::Transition::create(ca::TransitionType::Push, ca::TransitionSubtype::FromRight);
    t->setDuration(0.5);
    t->setTimingFunction(ca::TimingFunction::linear());
    blue->layer().addAnimation(t, "transitionViewAnimation");
    // With linear timing, 0.25 of 0.5 seconds moves the pictures by 160, so the seam lies at x
    // 160, between the two probes.
    run(0.25);
    // Halfway: the old (blue) on the left half, the new (green) coming in on the right.
    expectColor(at(100, 240), 0, 0, 1);
    expectColor(at(220, 240), 0, 1, 0);
    run(0.3);
    expectColor(at(100, 240), 0, 1, 0);
}

TEST_F(UICompositor, AnimatedFrameShowsInBetween)
{
    ViewAnimation::begin("slide");
    ViewAnimation::setDuration(1);
    ViewAnimation::setCurve(AnimationCurve::Linear);
    red->setFrame({200, 100, 100, 100});
    ViewAnimation::commit();
    run(0.5); // at x 150 .. 250
    // The frame set above already says 200 to 300, so red at 160 can come only from the animated
    // position.
    expectColor(at(160, 150), 1, 0, 0);
    expectColor(at(120, 150), 0, 0, 1);
    run(0.6);
    expectColor(at(160, 150), 0, 0, 1);
    expectColor(at(210, 150), 1, 0, 0);
}

TEST_F(UICompositor, AFadingViewOfItsOwnContentLooksAsWhenDrawnAsAGroup)
{
    // Such a view is painted with its opacity in one go rather than through a group picture: the
    // pixels must be the same. An empty subview makes the second one go through a group.
    auto alone = ns::make<Spot>(Rect{10, 20, 120, 100});
    auto grouped = ns::make<Spot>(Rect{10, 20, 120, 100});
    grouped->addSubview(View::create({0, 0, 1, 1}).get());
    // 0.37 and 0.05 fall between 8-bit steps (about 94.35 and 12.75 of 255), where two ways of
    // rounding would show up as differing bytes.
    for (float alpha : {0.8f, 0.37f, 0.05f}) {
        std::vector<uint8_t> frames[2];
        for (int i = 0; i < 2; ++i) {
            View* spot = i == 0 ? alone.get() : grouped.get();
            spot->setAlpha(alpha);
            // One spot at a time hangs in the tree, in the same place, so the two frames differ
            // only in how the spot is painted.
            red->addSubview(spot);
            compositor.composite(root->layer());
            frames[i] = pixels(compositor);
            spot->removeFromSuperview();
        }
        EXPECT_TRUE(frames[0] == frames[1]) << "alpha " << alpha;
    }
}

TEST_F(UICompositor, AnImageViewShowsAnImageGivenAfterItWasShownEmpty)
{
    auto picture = ns::make<ImageView>(Rect{0, 0, 40, 40});
    red->addSubview(picture.get());
    expectColor(at(120, 120), 1, 0, 0); // nothing to draw yet
    std::vector<uint8_t> green(4 * 4 * 4);
    // Writes opaque green as R, G, B, A into 16 pixels of 4 bytes. The explicit length matters
    // because the first byte is zero.
    for (size_t i = 0; i < green.size(); i += 4)
        std::memcpy(&green[i], "\x00\xff\x00\xff", 4);
    picture->setImage(Image::imageWithCGImage(cg::Image::createWithPremultipliedRGBA(
        green.data(), 4, 4, cg::ColorSpace::DeviceRGB, cg::kImageAlphaPremultipliedLast)));
    expectColor(at(120, 120), 0, 1, 0);
    // Taking the image away must uncover red again, not leave the last picture standing.
    picture->setImage(nullptr);
    expectColor(at(120, 120), 1, 0, 0);
}
