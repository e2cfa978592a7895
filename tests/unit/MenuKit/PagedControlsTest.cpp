// Paged container, page indicator and tab-bar buttons; the main-menu page base.

#include "MenuKitTestSupport.h"

#include "Game/MainMenuPageController.h"
#include "Game/Menus/MainMenuPageSettings.h"
#include "Host/UIKit/Window.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "Platform/Controls/UIPagedController.h"
#include "Platform/Controls/UITabBarButtonBase.h"

#include <vector>

using menukit_test::MenuKitTest;

namespace {

// Checks a page indicator, a paged container built around one, tab-bar buttons and a main-menu
// page, mostly through exact frames and counts. The tests share only the image files, which are
// written once and then looked up by name. Controls report to small log objects that a test reads
// afterwards. Taps are sent through a window, while page changes are made by direct calls. The
// container's page also makes a round trip through a keyed writer and reader in memory.
class PagedControls : public MenuKitTest
{
protected:
    // Runs once, before the first test's SetUp. The three images differ in size, so a frame check
    // shows which image a layout was measured from.
    static void SetUpTestSuite()
    {
        menukit_test::writeSolidImage("page_icon", 10, 8, ui::Color::whiteColor());
        menukit_test::writeSolidImage("tab_off", 30, 30, ui::Color::grayColor());
        menukit_test::writeSolidImage("tab_on", 40, 32, ui::Color::whiteColor());
    }
};

// Keeps the senders in firing order. The pointers are not owned, so the buttons must outlive any
// use of the log.
class TabLog final : public ns::Object
{
public:
    std::vector<UITabBarButtonBase*> selected;
    void onTab(UITabBarButtonBase* button) { selected.push_back(button); }
};

class ValueLog final : public ns::Object
{
public:
    int changes = 0;
    void onChanged(ui::Control*) { ++changes; }
};

} // namespace

TEST_F(PagedControls, PageIndicatorClampsAndDrawsOnlyWithPages)
{
    auto indicator = ns::make<UIPageControlIcons>(ui::Rect{0, 0, 320, 20}, true);
    ValueLog log;
    indicator->addTarget(&log, &ValueLog::onChanged, ui::ControlEventValueChanged);
    // With no pages the index falls back to 0 instead of keeping 3 for later.
    indicator->setCurrentPage(3);
    EXPECT_EQ(indicator->currentPage(), 0);
    EXPECT_TRUE(indicator->indicatorRects().empty());
    for (int i = 0; i < 3; ++i)
        indicator->pushPage("page_icon");
    // Width is three 10-point icons plus two 5-point gaps: 30 + 10 = 40.
    EXPECT_EQ(indicator->indicatorGroupDimensions(), (ui::Size{40, 24}));
    indicator->setCurrentPage(7);
    EXPECT_EQ(indicator->currentPage(), 2);
    EXPECT_EQ(indicator->displayedPage(), 2);
    // One event in total, covering the call on the empty indicator, the three pushes and the
    // clamped change from 0 to 2.
    EXPECT_EQ(log.changes, 1);
    std::vector<ui::Rect> rects = indicator->indicatorRects();
    ASSERT_EQ(rects.size(), 3u);
    // The group is centred: (320 - 40) / 2 = 140 across and (20 - 8) / 2 = 6 down. Icons then step
    // by 15, so the third starts at 170.
    EXPECT_EQ(rects[0], (ui::Rect{140, 6, 10, 8}));
    EXPECT_EQ(rects[2], (ui::Rect{170, 6, 10, 8}));
    // Deferred display: the page changes, the display waits.
    indicator->setDefersCurrentPageDisplay(true);
    indicator->setCurrentPage(0);
    EXPECT_EQ(indicator->displayedPage(), 2);
    indicator->updateCurrentPageDisplay();
    EXPECT_EQ(indicator->displayedPage(), 0);

    // Drawn: the shown page at full alpha, the others faded.
    auto window = ui::Window::create({0, 0, 320, 480});
    window->addSubview(indicator.get());
    menukit_test::Snapshot shot(*window);
    // Both points lie inside an icon, the first and the third. The icons are white, so the red
    // channel reads as their alpha.
    EXPECT_GT(shot.at(145, 10).red, 0.95f);
    EXPECT_NEAR(shot.at(175, 10).red, 0.25f, 0.03f);

    auto single = ns::make<UIPageControlIcons>(ui::Rect{0, 0, 20, 320}, false);
    single->pushPage("page_icon");
    single->setHidesForSinglePage(true);
    EXPECT_TRUE(single->indicatorRects().empty());
}

TEST_F(PagedControls, PagedContainerLaysOutPagesAndRestoresItsPage)
{
    auto paged = ns::make<UIPagedController>(ui::Rect{0, 0, 300, 200}, 20u, true, 7);
    paged->view();
    EXPECT_EQ(paged->scrollView()->frame(), (ui::Rect{0, 0, 300, 180}));
    EXPECT_EQ(paged->pageIndicator()->frame(), (ui::Rect{0, 180, 300, 20}));
    for (int i = 0; i < 3; ++i)
        paged->addPageView(ui::View::create({5, 0, 290, 150}).get(), "page_icon");
    // Pages are spaced by the scroll view's width of 300, not the view's 290: 3 * 300 = 900. Each
    // view keeps its own inset, so the last one lands at 2 * 300 + 5 = 605.
    EXPECT_EQ(paged->scrollView()->contentSize(), (ui::Size{900, 150}));
    EXPECT_EQ(paged->scrollView()->subviews().back()->frame().x(), 605);

    // Without animation the offset can be checked right after the page change.
    paged->setAnimatingPageChanges(false);
    paged->setCurrentPage(2);
    EXPECT_FLOAT_EQ(paged->scrollView()->contentOffset().x, 600);

    // The sink is declared outside the block because its bytes are read after the writer's scope
    // has ended.
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink);
    {
        onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(onPointer<BinarySink>(sink), true));
        paged->doSerialization(writer.get());
    }
    auto restored = ns::make<UIPagedController>(ui::Rect{0, 0, 300, 200}, 20u, true, 7);
    restored->view();
    // The pages are added before reading, so page 2 exists when the saved index is applied.
    for (int i = 0; i < 3; ++i)
        restored->addPageView(ui::View::create({0, 0, 300, 150}).get(), "page_icon");
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(
        onPointer<BinarySource>(new BinaryMemorySource(sink->getDataBuffer(), sink->getDataSize())), true));
    restored->doSerialization(reader.get());
    EXPECT_EQ(restored->currentPage(), 2);
    EXPECT_FLOAT_EQ(restored->scrollView()->contentOffset().x, 600);
    // The saved container had animation switched off, so this shows that the setting does not
    // travel with the page.
    EXPECT_TRUE(restored->isAnimatingPageChanges());

    auto vertical = ns::make<UIPagedController>(ui::Rect{0, 0, 300, 200}, 20u, false, 7);
    // The indicator becomes a column on the right edge: x = 300 - 20, at full height.
    EXPECT_EQ(vertical->pageIndicator()->frame(), (ui::Rect{280, 0, 20, 200}));
}

TEST_F(PagedControls, TabBarButtonsSelectOneAndDeselectTheOthers)
{
    TabLog log;
    ns::Ref<UITabBarTextButton> news = UITabBarTextButton::buttonWithText("News");
    ns::Ref<UITabBarImageButton> friends = UITabBarImageButton::buttonWithUnselected("tab_off", "tab_on", "Friends");
    std::vector<UITabBarButtonBase*> bar{news.get(), friends.get()};
    for (UITabBarButtonBase* button : bar) {
        button->setTarget(&log, &TabLog::onTab);
        // Every button gets the whole bar, itself included; this is how a tap on one can reset the
        // others.
        button->setAllButtons(bar);
        EXPECT_FALSE(button->isSystemItem());
    }
    ns::Ref<InternalButtonView> newsView = news->_createViewForTabBar({0, 0, 160, 49}, false);
    ns::Ref<UICenteredImage> friendsView = friends->_createViewForTabBar({160, 0, 160, 49}, false);
    EXPECT_EQ(newsView->label()->font().pointSize(), 14);
    EXPECT_EQ(friendsView->currentlyActiveView(), friendsView->unselectedImageView());
    // Centred in its 160-point half: (160 - 40) / 2 = 60. The 30 by 30 unselected image is given
    // the selected one's 40 by 32 size, so both states occupy the same space.
    EXPECT_EQ(friendsView->selectedImageView()->frame(), (ui::Rect{60, 0, 40, 32}));
    EXPECT_EQ(friendsView->unselectedImageView()->frame().size, (ui::Size{40, 32}));
    EXPECT_EQ(friendsView->label()->frame(), (ui::Rect{0, 17, 160, 10}));

    auto window = ui::Window::create({0, 0, 320, 480});
    window->addSubview(newsView.get());
    window->addSubview(friendsView.get());
    // The views split the window at x = 160, so x = 40 hits the first button and x = 200, further
    // down, the second.
    window->sendTouches({{1, {40, 20}, ui::TouchPhase::Began}}, 1);
    window->sendTouches({{1, {40, 20}, ui::TouchPhase::Ended}}, 1.1);
    ASSERT_EQ(log.selected.size(), 1u);
    EXPECT_EQ(log.selected[0], news.get());
    EXPECT_EQ(newsView->label()->font().pointSize(), 15);
    // Selection adds two children and a shadow to the label; the second tap must remove both.
    EXPECT_EQ(newsView->label()->numChildren(), 2u);
    ASSERT_TRUE(newsView->label()->shadowColor().has_value());
    EXPECT_FLOAT_EQ(newsView->label()->shadowBlur(), 25);

    window->sendTouches({{2, {200, 20}, ui::TouchPhase::Began}}, 2);
    window->sendTouches({{2, {200, 20}, ui::TouchPhase::Ended}}, 2.1);
    // Only the newly selected button reports; losing the selection sends nothing to the target.
    ASSERT_EQ(log.selected.size(), 2u);
    EXPECT_EQ(log.selected[1], friends.get());
    EXPECT_EQ(friendsView->currentlyActiveView(), friendsView->selectedImageView());
    EXPECT_EQ(newsView->label()->numChildren(), 0u);
    EXPECT_FALSE(newsView->label()->shadowColor().has_value());
    EXPECT_EQ(newsView->label()->color(), ui::Color::white(0.9f, 1));
}

TEST_F(PagedControls, MainMenuPagesKeepTheEventAndStayPortrait)
{
    TabLog log;
    auto page = ns::make<MainMenuPageController>("Inventory", "Inventory");
    UITargetAction<> event;
    // The log serves only as a target object here. The empty action is never fired, as the test
    // checks just that the page keeps the target.
    event.set(&log, [] {});
    page->setMainMenuEvent(event);
    EXPECT_EQ(page->mainMenuEventTarget(), &log);
    EXPECT_TRUE(page->shouldAutorotateToInterfaceOrientation(1));
    EXPECT_FALSE(page->shouldAutorotateToInterfaceOrientation(3));
    EXPECT_EQ(MainMenuPageSettings::pageContentFrame, (ui::Rect{10, 72, 280, 359}));
    EXPECT_EQ(MainMenuPageSettings::shortButtonSize, (ui::Size{146, 30}));
}
