// Skins: the values of the types, box part rects (edges, insets, corner splitting), the
// decorated rect, skinned bars and buttons; decorated views and the layout cursor.

#include "MenuKitTestSupport.h"

#include "Game/Menus/CustomUI/CheckBoxView.h"
#include "Game/Menus/CustomUI/UIDecoratedView.h"
#include "Game/Menus/CustomUI/UIIgnoreInputView.h"
#include "Game/Menus/CustomUI/UILayoutHelper.h"
#include "Game/Menus/CustomUI/UIResourceBoundLiteView.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Window.h"

#include <vector>

using menukit_test::MenuKitTest;

namespace {

// The heavy metal skin's images at known sizes: corners 80 high, edges 6 wide / 5 high.
class Skin : public MenuKitTest
{
protected:
    // GoogleTest runs this once before the first test of the suite, so each skin made below finds
    // the files. The four edge thicknesses all differ (6, 7, 5, 4), so a test that mixed up two
    // edges would fail on the numbers.
    static void SetUpTestSuite()
    {
        using menukit_test::writeSolidImage;
        writeSolidImage("ZozivAzuroSkinBackground", 8, 8, ui::Color::rgba(0, 0, 1, 1));
        writeSolidImage("ZozivAzuroSkinLeftEdge", 6, 10, ui::Color::redColor());
        writeSolidImage("ZozivAzuroSkinRightEdge", 7, 10, ui::Color::redColor());
        writeSolidImage("ZozivAzuroSkinTopEdge", 10, 5, ui::Color::greenColor());
        writeSolidImage("ZozivAzuroSkinBottomEdge", 10, 4, ui::Color::greenColor());
        // All four corners share one size and colour, so the rect tests tell them apart by
        // position only. The height of 80 is what low boxes have to split.
        for (char const* corner : {"ZozivAzuroSkinTopLeftCorner", "ZozivAzuroSkinTopRightCorner",
                                   "ZozivAzuroSkinBottomLeftCorner", "ZozivAzuroSkinBottomRightCorner"})
            writeSolidImage(corner, 30, 80, ui::Color::yellowColor());
        writeSolidImage("GradientNavigationBar", 320, 44, ui::Color::grayColor());
        writeSolidImage("GradientNavigationFooterBar", 320, 30, ui::Color::grayColor());
        writeSolidImage("ZozivAzuroSkinLeftCorner", 20, 12, ui::Color::whiteColor());
        writeSolidImage("ZozivAzuroSkinRightCorner", 20, 12, ui::Color::whiteColor());
        writeSolidImage("ZozivAzuroDingBat", 40, 8, ui::Color::whiteColor());
    }
};

// Target object for the callbacks. Tests raise the first three counts from lambdas, while the load
// callbacks reach onFailed and onLoaded through member pointers.
class Counter final : public ns::Object
{
public:
    int back = 0, forward = 0, footer = 0, failed = 0, loaded = 0;
    void onFailed() { ++failed; }
    void onLoaded() { ++loaded; }
};

} // namespace

TEST_F(Skin, TypesCarryTheirValuesAndTheActiveTypeIsFour)
{
    // The active type is shared by all skins, so this holds only while each test that changes it
    // puts 4 back.
    EXPECT_EQ(UISkin::getActiveSkinType(), 4);
    ns::Ref<UISkin> metal = UISkin::skinWithActiveType();
    EXPECT_EQ(metal->type(), 4);
    // Order is left, right, top, bottom. The rect tests below build on these numbers: 24 + 22 = 46
    // across and 27 + 20 = 47 down.
    EXPECT_EQ((std::vector<int>{metal->boxBorderLeft(), metal->boxBorderRight(), metal->boxBorderTop(),
                                metal->boxBorderBottom()}),
              (std::vector<int>{24, 22, 27, 20}));
    EXPECT_EQ(metal->headerTextRect(), (ui::Rect{0, 35, 320, 15}));
    EXPECT_EQ(metal->navBarBackButtonDesc().size, (ui::Size{110, 46}));
    EXPECT_EQ(metal->getBoxPartImageName(UISkin::TopLeftCorner), "ZozivAzuroSkinTopLeftCorner.png");
    EXPECT_NE(metal->getBoxPartCGImage(UISkin::TopLeftCorner), nullptr);
    // Type 4 has no background top and bottom: their rects are empty.
    EXPECT_EQ(metal->getBoxPartImageName(UISkin::BackgroundTop), "");
    EXPECT_EQ(metal->getRectForBoxPart(UISkin::BackgroundTop, {0, 0, 300, 300}), ui::Rect{});
    // 11 is one past the last part. Asking for its rect gives an empty one, while asking for its
    // image name stops the program, as the death check at the end shows.
    EXPECT_EQ(metal->getRectForBoxPart(11, {0, 0, 300, 300}), ui::Rect{});

    ns::Ref<UISkin> tight = UISkin::skinWithType(5);
    EXPECT_EQ(tight->innerPaddingTop(), 4);
    EXPECT_EQ(tight->innerPaddingLeft(), 16);
    EXPECT_EQ(tight->boxBorderTop(), 0);
    ns::Ref<UISkin> other = UISkin::skinWithType(9);
    EXPECT_EQ(other->headerTextRect(), (ui::Rect{10, -20, 200, 20}));
    EXPECT_EQ(other->navBarBackButtonDesc().size, (ui::Size{80, 26}));
    EXPECT_EQ(other->standardButtonWidth(), 300);
    // Missing files leave the parts out (the forest images are not in this bundle).
    ns::Ref<UISkin> forest = UISkin::skinWithType(0);
    // The name comes from the skin's table and is there even when no file is; only the image is
    // null. The borders keep their values too.
    EXPECT_EQ(forest->getBoxPartImageName(UISkin::MiddleBackground), "ForestSkinBoxBackgroundTiling.png");
    EXPECT_EQ(forest->getBoxPartCGImage(UISkin::MiddleBackground), nullptr);
    EXPECT_EQ(forest->boxBorderTop(), 32);

    // skinWithActiveType reads the shared setting at the time of the call. Setting 4 again
    // afterwards keeps this test from changing what later ones see.
    UISkin::setActiveSkinType(5);
    EXPECT_EQ(UISkin::skinWithActiveType()->type(), 5);
    UISkin::setActiveSkinType(4);
    // The death check runs its statement in a child process, so the assertion ends that process
    // and not the test run.
    EXPECT_DEATH(metal->getBoxPartImageName(11), "part < BoxPartsNum");
}

TEST_F(Skin, BoxPartRectsFollowBordersInsetsAndCornerSplitting)
{
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    ui::Rect const box{10, 20, 300, 200};
    // The middle is the box less its borders: x 10 + 24 = 34, y 20 + 27 = 47, width 300 - 24 - 22
    // = 254, height 200 - 27 - 20 = 153.
    EXPECT_EQ(skin->getRectForBoxPart(UISkin::MiddleBackground, box), (ui::Rect{34, 47, 254, 153}));
    // An edge takes its thickness from its image and its length from the box less 80 at each end:
    // 200 - 160 = 40, starting at 20 + 80 = 100.
    EXPECT_EQ(skin->getRectForBoxPart(UISkin::LeftEdge, box), (ui::Rect{10, 100, 6, 40}));
    // Right and bottom parts are placed back from the far side: 10 + 300 - 7 = 303 here, and 20 +
    // 200 - 4 = 216 for the bottom edge.
    EXPECT_EQ(skin->getRectForBoxPart(UISkin::RightEdge, box), (ui::Rect{303, 100, 7, 40}));
    // The inset along the top is also 80, although the corner images are only 30 wide: x 10 + 80 =
    // 90, width 300 - 160 = 140.
    EXPECT_EQ(skin->getRectForBoxPart(UISkin::TopEdge, box), (ui::Rect{90, 20, 140, 5}));
    EXPECT_EQ(skin->getRectForBoxPart(UISkin::BottomEdge, box), (ui::Rect{90, 216, 140, 4}));
    EXPECT_EQ(skin->getRectForBoxPart(UISkin::TopLeftCorner, box), (ui::Rect{10, 20, 30, 80}));
    // Corners keep their image size when the box has room for two in a column: x 310 - 30 = 280, y
    // 220 - 80 = 140.
    EXPECT_EQ(skin->getRectForBoxPart(UISkin::BottomRightCorner, box), (ui::Rect{280, 140, 30, 80}));
    // A box 100 high with 80-high corners: each corner of a column gets half.
    ui::Rect const low{0, 0, 300, 100};
    EXPECT_EQ(skin->getRectForBoxPart(UISkin::TopLeftCorner, low), (ui::Rect{0, 0, 30, 50}));
    EXPECT_EQ(skin->getRectForBoxPart(UISkin::BottomLeftCorner, low), (ui::Rect{0, 50, 30, 50}));
    // Edges shorter than their insets are empty, never negative.
    EXPECT_EQ(skin->getRectForBoxPart(UISkin::LeftEdge, low).height(), 0);
    // An odd height is truncated before halving.
    EXPECT_EQ(skin->getRectForBoxPart(UISkin::TopRightCorner, {0, 0, 300, 101.5f}).height(), 50);
}

TEST_F(Skin, DecoratedRectsAndContentWidths)
{
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    // The frame adds 78 to the width and 63 to the height, and a header adds 15 more: 50 + 63 + 15
    // = 128. The width of 400 + 78 doesn't fit, so it ends at the screen's right side: 320 - 10 =
    // 310.
    ui::Rect decorated = skin->calcDecoratedRectAroundRect({10, 0, 400, 50}, true);
    EXPECT_EQ(decorated, (ui::Rect{10, 0, 310, 128}));
    // Without a header and with room to spare nothing is cut: 100 + 78 = 178 and 50 + 63 = 113.
    EXPECT_EQ(skin->calcDecoratedRectAroundRect({0, 5, 100, 50}, false), (ui::Rect{0, 5, 178, 113}));
    // The same 78 taken off the other way: 320 - 78 = 242. A change to a border or padding must
    // move both results together.
    EXPECT_EQ(skin->getMaxContentWidthForViewOfWidth(320), 242);
}

TEST_F(Skin, NavigationAndFooterBarsAreBuiltFromTheSkinAndFireOnTouchDown)
{
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    Counter counter;
    // Each button gets its own counter, so a handler wired to the wrong button would show up as a
    // wrong count.
    ns::Ref<ui::View> bar = skin->skinnedNavigationBar(
        "Profile", true, "Back", true, "Game", &counter, [&](ui::Control*) { ++counter.back; },
        [&](ui::Control*) { ++counter.forward; });
    EXPECT_NE(dynamic_cast<UIIgnoreInputView*>(bar.get()), nullptr);
    // The bar is 40 high but its background image keeps its own height of 44, so the image reaches
    // 4 points below the bar.
    EXPECT_EQ(bar->frame(), (ui::Rect{0, 0, 320, 40}));
    // Background image, title, dingbat, back button, forward button, in this order.
    ASSERT_EQ(bar->subviews().size(), 5u);
    EXPECT_EQ(bar->subviews()[0]->frame(), (ui::Rect{0, 0, 320, 44}));
    // The title 10 points higher than the phone's, its letters' tails above the bar's border.
    EXPECT_EQ(bar->subviews()[1]->frame(), (ui::Rect{0, 0, 320, 44}));
    // The dingbat is centred by its image width, (320 - 40) / 2 = 140, and hangs over the lower
    // end of the bar.
    EXPECT_EQ(bar->subviews()[2]->frame(), (ui::Rect{140, 38, 40, 8}));
    auto* back = dynamic_cast<ui::Button*>(bar->subviews()[3].get());
    auto* forward = dynamic_cast<ui::Button*>(bar->subviews()[4].get());
    ASSERT_TRUE(back && forward);
    // Both buttons have the size from the skin's back button description and stand 3 points from
    // their side: the forward one starts at 320 - 3 - 110 = 207.
    EXPECT_EQ(back->frame(), (ui::Rect{3, 10, 110, 46}));
    EXPECT_EQ(forward->frame(), (ui::Rect{207, 10, 110, 46}));
    EXPECT_EQ(back->titleForState(ui::ControlStateNormal), "Back");
    EXPECT_EQ(back->titleEdgeInsets().bottom, 4);
    // Bar buttons act on touch down. The forward button is sent the other event on purpose, to
    // show that lifting the finger fires nothing.
    back->sendActionsForControlEvents(ui::ControlEventTouchDown);
    forward->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(counter.back, 1);
    EXPECT_EQ(counter.forward, 0);

    // Only buttons take touches: elsewhere the bar lets them through.
    EXPECT_EQ(bar->hitTest({20, 20}, nullptr), back);
    EXPECT_EQ(bar->hitTest({160, 20}, nullptr), nullptr);

    ns::Ref<ui::View> footer =
        skin->skinnedNavigationFooterBar("Main Menu", &counter, [&](ui::Control*) { ++counter.footer; });
    EXPECT_EQ(footer->frame(), (ui::Rect{0, 440, 320, 40}));
    ui::Button* button = nullptr;
    // The button is found by its type because the footer also holds its image and the dingbats.
    for (auto const& v : footer->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v.get()))
            button = b;
    ASSERT_NE(button, nullptr);
    // The width follows the title in the same bold 16 point font plus 80 points. The button is
    // centred in 320 and starts 9 points above the footer's own top.
    float width = ui::widthOfString("Main Menu", ui::Font::boldSystemFontOfSize(16)) + 80;
    EXPECT_EQ(button->frame(), (ui::Rect{(320 - width) / 2, -9, width, 30}));
    button->sendActionsForControlEvents(ui::ControlEventTouchDown);
    EXPECT_EQ(counter.footer, 1);
    // Footer image and both dingbats, but no button without a title.
    EXPECT_EQ(skin->skinnedNavigationFooterBar("", &counter, [](ui::Control*) {})->subviews().size(), 3u);
    // Another type has no footer images or dingbats.
    EXPECT_TRUE(UISkin::skinWithType(1)->skinnedNavigationFooterBar("", nullptr, {})->subviews().empty());

    // Unlike the bar's buttons this one acts when the finger lifts inside it. counter.back is
    // already 1 from the bar, so touch down must leave it at 1 and the lift makes it 2.
    ns::Ref<ui::Button> action =
        skin->skinnedButton({0, 0, 146, 30}, "Buy", &counter, [&](ui::Control*) { ++counter.back; });
    action->sendActionsForControlEvents(ui::ControlEventTouchDown);
    EXPECT_EQ(counter.back, 1);
    action->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(counter.back, 2);
    EXPECT_EQ(action->titleColorForState(ui::ControlStateDisabled), ui::Color::white(1, 0.5f));
}

TEST_F(Skin, DecoratedViewFramesTheViewAndLaysOutOnlyOnChange)
{
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    ns::Ref<ui::View> content = ui::View::create({10, 60, 300, 100});
    // Decorating moves the content into the box and narrows it from 300 to 242, the widest that
    // fits. The box is then 242 + 78 = 320 wide and 100 + 63 + 15 = 178 high.
    auto box = UIDecoratedView::decorationViewAroundView(content.get(), skin.get(), std::string("Wall"));
    EXPECT_EQ(box->frame(), (ui::Rect{0, 60, 320, 178}));
    // The content's frame is now in the box's coordinates: x is the left border of 24 plus 16, y
    // is the top border of 27 plus the header's 15 plus 8.
    EXPECT_EQ(content->frame(), (ui::Rect{40, 50, 242, 100}));
    EXPECT_EQ(content->superview(), box.get());
    // Middle, header label, four edges, four corners.
    EXPECT_EQ(box->decorationViews().size(), 10u);
    // The address of the first decoration stands for the whole set: the same address means that
    // layout kept the views, another means that it built them anew.
    ui::View* first = box->decorationViews().front().get();
    box->layoutSubviews();
    EXPECT_EQ(box->decorationViews().front().get(), first);
    // A new content size decorates again.
    content->setFrame({40, 50, 242, 200});
    // Layout is called by hand, since this box is in no window. It reads the content's new height
    // and grows the box to 200 + 78 = 278.
    box->layoutSubviews();
    EXPECT_NE(box->decorationViews().front().get(), first);
    EXPECT_EQ(box->frame().height(), 278);

    // Opaque boxes use black views in place of the background images; drawn, the middle is black
    // and the corners show their image.
    ns::Ref<ui::View> small = ui::View::create({20, 100, 100, 100});
    // No title means no header, so the height is 100 + 63 = 163 and not 178.
    auto opaque = UIDecoratedView::decorationViewAroundView(small.get(), skin.get(), std::nullopt, true);
    EXPECT_EQ(opaque->frame(), (ui::Rect{20, 100, 178, 163}));
    auto window = ui::Window::create({0, 0, 320, 480});
    // White occurs nowhere in the skin's box parts, so a pixel left of the box at x 20 can be told
    // from the box itself.
    window->setBackgroundColor(ui::Color::whiteColor());
    window->addSubview(opaque.get());
    menukit_test::Snapshot shot(*window);
    // This point is well inside the box, past the 30-wide corners. The content there was given no
    // colour, so the black behind it shows.
    EXPECT_TRUE(menukit_test::near(shot.at(100, 170), ui::Color::blackColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(25, 105), ui::Color::yellowColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(15, 105), ui::Color::whiteColor()));
}

TEST_F(Skin, ABoxAtAFractionalPositionHasNoSeamWhereItsEdgesMeetItsCorners)
{
    // The dialog's box: 320 wide, corners 80 high and a short edge between them, placed half a
    // pixel off the grid by its frame or by a translation (its bounce). Every row of the side
    // columns is the corner's or the edge's colour, never a half-covered row over the black.
    struct Case
    {
        float y;
        float translation;
    };
    // The offset comes from the frame alone, from the translation alone, and from both: 183.25 +
    // 0.5 = 183.75. Rounding only one of the two would pass some cases and fail others.
    for (Case c : {Case{183.5f, 0}, Case{183, 0.5f}, Case{183.25f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " translation " << c.translation);
        ns::Ref<UISkin> skin = UISkin::skinWithType(4);
        // 110 + 63 gives a box 173 high, so two corners of 80 leave just 13 points for the side
        // edge. 242 + 78 makes it as wide as the window.
        ns::Ref<ui::View> content = ui::View::create({0, c.y, 242, 110});
        auto box = UIDecoratedView::decorationViewAroundView(content.get(), skin.get(), std::nullopt, false);
        ASSERT_EQ(box->frame().height(), 173);
        box->setTransform(ui::AffineTransform::makeTranslation(0, c.translation));
        auto window = ui::Window::create({0, 0, 320, 480});
        window->setBackgroundColor(ui::Color::blackColor());
        window->addSubview(box.get());
        menukit_test::Snapshot shot(*window);
        // The box's outer rows may be partly covered, so they are left out. All three cases give
        // 184 and 355: for instance int(183.5 + 1) and int(183.5 + 172).
        int const top = int(c.y + c.translation + 1), bottom = int(c.y + c.translation + 173 - 1);
        int seams = 0;
        // These columns lie inside the side edges, which are 6 wide on the left and 7 on the
        // right.
        for (int x : {2, 317})
            for (int y = top; y < bottom; ++y)
                if (shot.at(x, y).red < 0.98f)
                    ++seams;
        EXPECT_EQ(seams, 0);
        // The edge and both corners are all there.
        EXPECT_TRUE(menukit_test::near(shot.at(2, top + 40), ui::Color::yellowColor()));
        // With the box at 183.5 the upper corner ends at 263.5 and the edge at 276.5, so row 184 +
        // 86 = 270 is in the edge.
        EXPECT_TRUE(menukit_test::near(shot.at(2, top + 86), ui::Color::redColor()));
        EXPECT_TRUE(menukit_test::near(shot.at(2, bottom - 40), ui::Color::yellowColor()));
        box->removeFromSuperview();
    }
}

TEST_F(Skin, LayoutCursorHandsOutRectsDownTheColumn)
{
    UILayoutHelper cursor(72, 10, 320);
    // y is 72 plus the gap of 5. The width of 300 leaves 10 on either side of 320. The last
    // argument moves the cursor on, to 77 + 30 = 107.
    ui::Rect centred = cursor.nextRectCentered(5, 300, 30, true);
    EXPECT_EQ(centred, (ui::Rect{10, 77, 300, 30}));
    EXPECT_EQ(cursor.currentY(), 107);
    // x is the column's 10 plus 20, and the width of 400 is cut to 320 - 30 = 290. With false the
    // cursor stays, so the next rect starts from 107 again.
    ui::Rect r = cursor.nextRect(20, 4, 400, 50, false);
    EXPECT_EQ(r, (ui::Rect{30, 111, 290, 50}));
    EXPECT_EQ(cursor.currentY(), 107);
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    // Given a skin, the cursor moves by the height of the decorated box and not by the bare 50: 50
    // + 63 + 15 = 128.
    cursor.nextRect(0, 0, 100, 50, true, skin.get(), true);
    EXPECT_EQ(cursor.currentY(), 107 + 128);
}

TEST_F(Skin, ResourceBoundViewShowsLoadingThenContentOrFailure)
{
    Counter counter;
    auto view = ns::make<UIResourceBoundLiteView>(ui::Rect{0, 0, 300, 60});
    view->setupLoadFailureCallback(&counter, &Counter::onFailed);
    view->setupLoadSuccessCallback(&counter, &Counter::onLoaded);
    view->onLoadingResources();
    // The second call must not add a second label; the child count of 1 below checks this.
    view->onLoadingResources();
    ASSERT_NE(view->loadingLabel(), nullptr);
    EXPECT_EQ(view->loadingLabel()->text(), "Downloading...");
    EXPECT_EQ(view->numChildren(), 1u);
    view->addChild(ns::make<UILiteLabel>(ui::Rect{}, "content").get());
    // Loading takes out its own label and leaves the content added meanwhile, so the count is 1
    // again.
    view->onAllResourcesLoaded();
    EXPECT_EQ(view->loadingLabel(), nullptr);
    EXPECT_EQ(view->numChildren(), 1u);
    EXPECT_EQ(counter.loaded, 1);

    // On failure the content makes way for the message, so there is one child and not two.
    view->onFailedToLoadResource();
    ASSERT_EQ(view->numChildren(), 1u);
    EXPECT_EQ(view->loadFailedLabel()->text(), "Download failed");
    EXPECT_EQ(counter.failed, 1);
    // After this the view no longer calls its target, which may be gone, so the count stays at 1
    // through a second failure.
    view->onCallbackTargetInvalidated();
    view->onFailedToLoadResource();
    EXPECT_EQ(counter.failed, 1);
    // The second argument replaces the standard failure text. No callback is set here, and failing
    // must work without one.
    auto named = ns::make<UIResourceBoundLiteView>(ui::Rect{}, std::string("No ghost"));
    named->onFailedToLoadResource();
    EXPECT_EQ(named->loadFailedLabel()->text(), "No ghost");
}

TEST_F(Skin, CheckBoxTogglesOnAnyTouch)
{
    auto box = ns::make<CheckBoxView>(ui::Point{5, 6}, "", true);
    // Without a text the view is just the 10 by 10 box; a text widens the frame.
    EXPECT_EQ(box->frame(), (ui::Rect{5, 6, 10, 10}));
    auto labelled = ns::make<CheckBoxView>(ui::Point{0, 0}, "Post to my wall", false);
    EXPECT_GT(labelled->frame().width(), 10);
    EXPECT_FALSE(labelled->getCheckedValue());
    // The touch set is empty, so the toggle can't depend on where the finger is.
    labelled->touchesBegan({}, ui::Event{});
    EXPECT_TRUE(labelled->getCheckedValue());
    EXPECT_EQ(labelled->label()->textColor(), ui::Color::whiteColor());
    // Drawn checked: blue inside a white rim.
    auto window = ui::Window::create({0, 0, 320, 480});
    window->addSubview(labelled.get());
    menukit_test::Snapshot checked(*window);
    // x 3 at half height is inside the small box, past its rim. The tolerance of 0.03 allows for
    // rounding of the drawn colour.
    EXPECT_TRUE(menukit_test::near(checked.at(3, static_cast<int>(labelled->frame().height() / 2)),
                                   ui::Color::rgba(0.2f, 0.24f, 0.6f, 1), 0.03f));
    labelled->touchesBegan({}, ui::Event{});
    // A snapshot holds the pixels from when it was taken, so the changed state needs a new one.
    menukit_test::Snapshot unchecked(*window);
    EXPECT_TRUE(menukit_test::near(unchecked.at(3, static_cast<int>(labelled->frame().height() / 2)),
                                   ui::Color::whiteColor(), 0.03f));
}
