// Lite view tree: layout by alignment codes with clamping, sizes of 0 or less (fill or fit),
// alpha down the tree, touch routing, and drawing through a wrapper at known pixels.

#include "MenuKitTestSupport.h"

#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteView.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"
#include "Game/Menus/CustomUI/UITiledImageView.h"
#include "Host/CoreGraphics/Image.h"
#include "Host/UIKit/Window.h"

#include <vector>

using menukit_test::MenuKitTest;

namespace {

class LiteView : public MenuKitTest
{
};

ns::Ref<UILiteView> view(ui::Rect const& r, int h = 0, int v = 0)
{
    ns::Ref<UILiteView> result = ns::make<UILiteView>(r);
    result->setHorizontalAlignment(h);
    result->setVerticalAlignment(v);
    return result;
}

// Records which views were touched.
class TouchLog final : public ns::Object
{
public:
    std::vector<UILiteView*> touched;
    void onTouched(UILiteView* v) { touched.push_back(v); }
};

} // namespace

TEST_F(LiteView, AlignmentCodesPlaceAndClampInsideTheParent)
{
    ui::Rect const parent{10, 20, 300, 200};
    struct Case
    {
        ui::Rect stored;
        int h, v;
        ui::Rect expected;
    };
    Case const cases[] = {
        {{5, 6, 50, 40}, 0, 0, {15, 26, 50, 40}},     // left/top: offsets from the parent's origin
        {{5, 6, 50, 40}, 1, 1, {255, 174, 50, 40}},   // right/bottom: offsets from the far edges
        {{99, 99, 50, 40}, 2, 2, {135, 100, 50, 40}}, // centre ignores the offsets
        {{20, 0, 400, 10}, 0, 0, {30, 20, 280, 10}},  // wider than the parent: clipped to pw - ox
        {{20, 0, 400, 10}, 1, 0, {10, 20, 280, 10}},  // right aligned, clipped the same way
        {{0, 0, 400, 500}, 2, 2, {10, 20, 300, 200}}, // centred: at most the parent's size
        {{7, 8, 0, -3}, 0, 0, {17, 28, 293, 192}},    // size <= 0 aligned left/top fills (less the offset)
    };
    for (Case const& c : cases) {
        ns::Ref<UILiteView> v = view(c.stored, c.h, c.v);
        EXPECT_EQ(v->calcFrame(parent), c.expected) << c.stored.x() << "," << c.h << c.v;
    }
}

TEST_F(LiteView, OpenSizesFitTheContentWhenNotAlignedLeftOrTop)
{
    // A centred empty container with one label at x 10 whose text is one line wide: the
    // container's extent reaches from 0 to the label's right edge.
    ns::Ref<UILiteView> container = UILiteView::emptyView();
    container->setHorizontalAlignment(UILiteView::AlignCentre);
    ns::Ref<UILiteLabel> label = ns::make<UILiteLabel>(ui::Rect{10, 0, 0, 0}, "Downloading...");
    container->addChild(label.get());
    float textWidth = UILiteLabel::measure(label->text(), label->font(), 0, 0).width;
    ASSERT_GT(textWidth, 20);

    ui::Rect extent = container->calcSmallestEncompassingFrame();
    EXPECT_FLOAT_EQ(extent.width(), 10 + textWidth);
    ui::Rect f = container->calcFrame({0, 0, 300, 100});
    EXPECT_FLOAT_EQ(f.width(), 10 + textWidth);
    EXPECT_FLOAT_EQ(f.x(), (300 - (10 + textWidth)) * 0.5f);

    // Left aligned, the label fills the parent less its offset; right aligned it is as wide as
    // its text and ends its offset before the parent's right edge.
    ui::Rect parent{0, 0, 300, 50};
    ns::Ref<UILiteLabel> fill = ns::make<UILiteLabel>(ui::Rect{12, 0, 0, 0}, "Map");
    EXPECT_FLOAT_EQ(fill->calcFrame(parent).width(), 288);
    fill->setHorizontalAlignment(UILiteView::AlignRightOrBottom);
    float mapWidth = UILiteLabel::measure("Map", fill->font(), 0, 0).width;
    ui::Rect right = fill->calcFrame(parent);
    EXPECT_FLOAT_EQ(right.width(), mapWidth);
    EXPECT_FLOAT_EQ(right.x() + right.width(), 300 - 12);
    // A bottom aligned label of open height is one line high.
    fill->setVerticalAlignment(UILiteView::AlignRightOrBottom);
    EXPECT_FLOAT_EQ(fill->calcFrame(parent).height(), fill->font().lineHeight());
}

TEST_F(LiteView, LabelContentWrapsAtTheMaxWidthAndImagesUseTheirPixelSize)
{
    std::string const text = "one two three four five six seven eight nine ten eleven twelve";
    ui::Font font = ui::Font::systemFontOfSize(13);
    ns::Ref<UILiteLabel> label = ns::make<UILiteLabel>(ui::Rect{4, 2, 0, 0}, text);
    ui::Rect oneLine = label->calcSmallestIndividualFrame();
    EXPECT_FLOAT_EQ(oneLine.height(), font.lineHeight());
    ui::Rect wrapped = label->calcSmallestIndividualFrame(100);
    EXPECT_EQ(wrapped.origin, (ui::Point{4, 2}));
    EXPECT_LE(wrapped.width(), 100);
    EXPECT_GT(wrapped.height(), 2 * font.lineHeight());
    // The encompassing frame with a max width limits by what is left after the offset.
    EXPECT_FLOAT_EQ(label->calcSmallestEncompassingFrameWithMaxWidth(104).height(), wrapped.height());
    // No text: the zero rect, whatever the stored rect.
    EXPECT_EQ(ns::make<UILiteLabel>(ui::Rect{4, 2, 50, 50})->calcSmallestIndividualFrame(), ui::Rect{});

    ns::Ref<UILiteLabel> made = UILiteLabel::createWithMaxWidth(100, {3, 4}, text, font, ui::Color::whiteColor());
    EXPECT_EQ(made->frame(), (ui::Rect{3, 4, 100, wrapped.height()}));
    EXPECT_EQ(UILiteLabel::createWithMaxWidth(100, {3, 4}, "", font, ui::Color::whiteColor())->frame().height(), 0);

    auto image =
        ns::make<UILiteImageView>(ui::Rect{1, 2, 0, 0}, menukit_test::solidImage(30, 12, ui::Color::redColor()));
    EXPECT_EQ(image->calcSmallestIndividualFrame(), (ui::Rect{1, 2, 30, 12}));
    EXPECT_EQ(image->calcSmallestIndividualFrame(20), (ui::Rect{1, 2, 20, 12}));
    image->setRenderMode(UILiteImageView::Stretched);
    EXPECT_EQ(image->calcSmallestIndividualFrame(), (ui::Rect{1, 2, 0, 0}));
    EXPECT_EQ(ns::make<UILiteImageView>(ui::Rect{})->getImageWidth(), 0);
    // Right and bottom aligned images hug the far corner.
    image->setHorizontalAlignment(1);
    image->setVerticalAlignment(1);
    EXPECT_EQ(image->calcImageOriginFromAccumulated({0, 0, 100, 50}), (ui::Point{70, 38}));
}

TEST_F(LiteView, AlphaMultipliesDownTheTree)
{
    ns::Ref<UILiteView> root = view({0, 0, 100, 100});
    ns::Ref<UILiteView> mid = view({0, 0, 50, 50});
    ns::Ref<UILiteLabel> leaf = ns::make<UILiteLabel>(ui::Rect{}, "x");
    root->addChild(mid.get());
    mid->addChild(leaf.get());
    mid->setAlpha(0.5f);
    leaf->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(leaf->calcAccumulatedAlpha(), 0.25f);
    root->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(leaf->calcAccumulatedAlpha(), 0.125f);
}

TEST_F(LiteView, TouchGoesToTheViewWithACallbackElseTheTopmostChildUnderThePoint)
{
    TouchLog log;
    ns::Ref<UILiteView> root = view({0, 0, 200, 200});
    ns::Ref<UILiteView> back = view({0, 0, 100, 100});
    ns::Ref<UILiteView> front = view({50, 50, 100, 100});
    root->addChild(back.get());
    root->addChild(front.get());
    back->setTouchedCallbackTarget(&log, &TouchLog::onTouched);
    front->setTouchedCallbackTarget(&log, &TouchLog::onTouched);
    ui::Rect const parent{0, 0, 200, 200};

    EXPECT_TRUE(root->touchBeganAtPoint({75, 75}, parent)); // both cover it: the topmost wins
    EXPECT_TRUE(root->touchBeganAtPoint({10, 10}, parent));
    EXPECT_FALSE(root->touchBeganAtPoint({180, 20}, parent)); // nobody there
    EXPECT_FALSE(root->touchBeganAtPoint({250, 20}, parent)); // outside the root
    EXPECT_EQ(log.touched, (std::vector<UILiteView*>{front.get(), back.get()}));

    // A parent with its own callback takes every touch inside it, children included.
    log.touched.clear();
    root->setTouchedCallbackTarget(&log, &TouchLog::onTouched);
    EXPECT_TRUE(root->touchBeganAtPoint({75, 75}, parent));
    EXPECT_EQ(log.touched, (std::vector<UILiteView*>{root.get()}));
}

TEST_F(LiteView, ChildrenAndParentsStayConsistent)
{
    ns::Ref<UILiteView> a = view({});
    ns::Ref<UILiteView> b = view({});
    ns::Ref<UILiteView> c = view({});
    ns::Ref<UILiteView> d = view({});
    a->addChild(b.get());
    a->addChildInBack(c.get());
    EXPECT_EQ(a->children().front().get(), c.get());
    EXPECT_EQ(a->numChildren(), 2u);
    b->removeFromParent();
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(a->numChildren(), 1u);
    ns::Ref<UILiteView> e = ns::make<UILiteView>(ui::Rect{}, std::vector<ns::Ref<UILiteView>>{b, d});
    EXPECT_EQ(d->parent(), e.get());
    e->removeAllChildren();
    EXPECT_EQ(d->parent(), nullptr);
    EXPECT_FALSE(a->hasFrame());
    a->setFrame({0, 0, 0, 1});
    EXPECT_TRUE(a->hasFrame());
    EXPECT_FALSE(UILiteView::isOnScreen({321, 0, 10, 10}));
    EXPECT_FALSE(UILiteView::isOnScreen({-20, 0, 10, 10}));
    EXPECT_TRUE(UILiteView::isOnScreen({-10, 0, 10, 10}));
}

TEST_F(LiteView, ASecondParentIsAFailedAssertion)
{
    EXPECT_DEATH(
        {
            ns::Ref<UILiteView> p1 = view({});
            ns::Ref<UILiteView> p2 = view({});
            ns::Ref<UILiteView> child = view({});
            p1->addChild(child.get());
            p2->addChild(child.get());
        },
        "mParent == nil \\|\\| mParent == newParent \\|\\| newParent == nil");
    EXPECT_DEATH(
        {
            ns::Ref<UILiteView> bad = view({}, 3, 0);
            bad->calcFrame({0, 0, 10, 10});
        },
        "Invalid alignment");
}

TEST_F(LiteView, WrapperDrawsTheTreeWithAlphaAndHitTestsTouches)
{
    // A root filling the wrapper, a stretched red image at (20, 10) in a half-transparent container.
    ns::Ref<UILiteView> root = view({0, 0, 0, 0});
    ns::Ref<UILiteView> box = view({20, 10, 60, 40});
    box->setAlpha(0.5f);
    auto red = ns::make<UILiteImageView>(ui::Rect{0, 0, 0, 0}, menukit_test::solidImage(4, 4, ui::Color::redColor()),
                                         UILiteImageView::Stretched);
    box->addChild(red.get());
    root->addChild(box.get());
    auto wrapper = ns::make<UILiteWrapperView>(ui::Rect{0, 0, 320, 480}, root.get());
    wrapper->setBackgroundColor(ui::Color::clearColor());
    wrapper->setOpaque(false);
    EXPECT_EQ(root->getWrapper(), wrapper.get());
    EXPECT_EQ(red->getWrapper(), wrapper.get());

    menukit_test::Snapshot shot(*wrapper);
    EXPECT_TRUE(menukit_test::near(shot.at(30, 20), ui::Color::rgba(0.5f, 0, 0, 1), 0.03f)) << shot.at(30, 20).red;
    EXPECT_TRUE(menukit_test::near(shot.at(79, 49), ui::Color::rgba(0.5f, 0, 0, 1), 0.03f));
    EXPECT_TRUE(menukit_test::near(shot.at(81, 20), ui::Color::blackColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(19, 20), ui::Color::blackColor()));

    // A finger on the window reaches the lite view under it through the wrapper.
    TouchLog log;
    red->setTouchedCallbackTarget(&log, &TouchLog::onTouched);
    auto window = ui::Window::create({0, 0, 320, 480});
    window->addSubview(wrapper.get());
    window->sendTouches({{1, {40, 30}, ui::TouchPhase::Began}}, 1);
    window->sendTouches({{1, {40, 30}, ui::TouchPhase::Ended}}, 1.1);
    window->sendTouches({{2, {200, 300}, ui::TouchPhase::Began}}, 2);
    EXPECT_EQ(log.touched, (std::vector<UILiteView*>{red.get()}));

    // A wrapper whose root has no size shrinks to nothing when the root asks for a layout.
    root->requestLayout();
    EXPECT_EQ(wrapper->frame().size, (ui::Size{0, 0}));
}

namespace {

// A 10 x 10 tile, red in its top half and blue in its bottom half.
ns::Ref<ui::Image> twoToneTile()
{
    std::vector<uint8_t> rgba(10 * 10 * 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            uint8_t* p = &rgba[static_cast<size_t>((y * 10 + x) * 4)];
            p[0] = y < 5 ? 255 : 0;
            p[2] = y < 5 ? 0 : 255;
            p[3] = 255;
        }
    return ui::Image::imageWithCGImage(cg::Image::createWithPremultipliedRGBA(
        rgba.data(), 10, 10, cg::ColorSpace::DeviceRGB, cg::kImageAlphaPremultipliedLast));
}

} // namespace

TEST_F(LiteView, TiledImagesStayUprightInsideTheirFrameFromItsBottomEdge)
{
    ns::Ref<UILiteView> root = view({0, 0, 0, 0});
    // A frame that does not start at y 0: tiles from its bottom edge (y 45) upwards, clipped to it.
    auto tiled = ns::make<UILiteImageView>(ui::Rect{0, 20, 30, 25}, twoToneTile(), UILiteImageView::TiledVertically);
    root->addChild(tiled.get());
    auto wrapper = ns::make<UILiteWrapperView>(ui::Rect{0, 0, 320, 480}, root.get());
    menukit_test::Snapshot shot(*wrapper);
    EXPECT_TRUE(menukit_test::near(shot.at(5, 42), ui::Color::blueColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(5, 37), ui::Color::redColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(5, 27), ui::Color::redColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(5, 22), ui::Color::blueColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(5, 17), ui::Color::blackColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(5, 47), ui::Color::blackColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(25, 42), ui::Color::blueColor())); // the full frame width

    EXPECT_DEATH(
        {
            tiled->setRenderMode(5);
            wrapper->setNeedsDisplay();
            menukit_test::Snapshot again(*wrapper);
        },
        "Invalid rendermode");
}

TEST_F(LiteView, TiledPlatformViewAnchorsItsTilesAtTheBottomLeft)
{
    ASSERT_TRUE(twoToneTile()->CGImage()->writePNG(menukit_test::resourceFolder() + "/two_tone_tile.png"));
    ui::Image::clearCache();
    auto tiled = ns::make<UITiledImageView>(ui::Rect{0, 0, 40, 25}, "two_tone_tile.png", ui::Size{10, 10});
    ASSERT_NE(tiled->image(), nullptr);
    auto window = ui::Window::create({0, 0, 320, 480});
    window->addSubview(tiled.get());
    menukit_test::Snapshot shot(*window);
    EXPECT_TRUE(menukit_test::near(shot.at(5, 22), ui::Color::blueColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(5, 17), ui::Color::redColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(35, 2), ui::Color::blueColor()));
}
