// Menu navigation: back, forward and footer rules from the place in the stack and the game
// under the menus; pushing and popping with the observer; the drill-down root sliding up over
// a deep page and back down; the shared background stack; the base controller's bars, sheets
// and loading overlay; lists laid out from the top of the screen cut at the bar's lower edge.

#include "MenuKitTestSupport.h"

#include "Game/MapState/IMapLocation.h"
#include "Game/MapState/MapZone.h"
#include "Game/Menus/UINavigationObserver.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/TableView.h"
#include "Host/UIKit/Window.h"

#include <string>
#include <vector>

using menukit_test::MenuKitTest;

namespace {

// The game under the menus is chosen by the test.
class TestNavigation final : public VYUINavigationController
{
public:
    using VYUINavigationController::VYUINavigationController;
    int mode = 0;
    bool isInMap() const override { return mode == 2; }
    bool isInGame() const override { return mode > 2; }
};

class Screen final : public VYUIViewController
{
public:
    Screen(std::string const& title, std::string const& shortTitle) : VYUIViewController(title, shortTitle) {}
    int confirmed = 0, second = 0;
    void confirm() { ++confirmed; }
    void secondOption() { ++second; }
    void loadView() override { setView(ui::View::create({0, 0, 320, 480}).get()); }
};

class Log final : public UINavigationObserver
{
public:
    std::vector<std::string> events;
    void onWillShowController(VYUIViewController* c) override { events.push_back("will " + name(c)); }
    void onDidShowController(VYUIViewController* c) override { events.push_back("did " + name(c)); }
    void onControllerPushed(VYUIViewController* c) override { events.push_back("push " + name(c)); }
    void onControllerPopped(VYUIViewController* c) override { events.push_back("pop " + name(c)); }
    static std::string name(VYUIViewController* c) { return c ? c->shortTitle() : "-"; }
};

class RecordingZone final : public MapZone
{
public:
    RecordingZone() : MapZone({}, {}, "TownZone", nullptr, nullptr) {}
    int closings = 0;
    void onActiveLocationClosing(VYUIViewController*) override { ++closings; }
};

class Navigation : public MenuKitTest
{
protected:
    ns::Ref<TestNavigation> makeStack(VYUIViewController* root)
    {
        auto nav = ns::make<TestNavigation>(root, nullptr);
        mWindow = ui::Window::create({0, 0, 320, 480});
        mWindow->addSubview(nav->getTopLevelView());
        return nav;
    }
    static ns::Ref<Screen> screen(std::string const& name) { return ns::make<Screen>(name + " page", name); }
    // Runs the short delay of the drill-down call-up and the animations (fixed-step frames).
    static void settle(double seconds) { run(seconds); }
    static std::vector<std::string> names(VYUINavigationController const& nav)
    {
        std::vector<std::string> result;
        for (auto const& c : nav.controllers())
            result.push_back(c->shortTitle());
        return result;
    }
    ns::Ref<ui::Window> mWindow;
};

std::vector<ui::Button*> buttons(ui::View* bar)
{
    std::vector<ui::Button*> result;
    if (bar)
        for (auto const& v : bar->subviews())
            if (auto* b = dynamic_cast<ui::Button*>(v.get()))
                result.push_back(b);
    return result;
}

} // namespace

TEST_F(Navigation, BackForwardAndFooterFollowThePlaceAndTheGame)
{
    ns::Ref<Screen> location = screen("Mine");
    auto nav = makeStack(location.get());
    // A single-screen modal: "Map" back only while the map runs.
    EXPECT_FALSE(nav->shouldViewUseBackButton(location.get()));
    nav->mode = 2;
    EXPECT_TRUE(nav->shouldViewUseBackButton(location.get()));
    EXPECT_EQ(nav->getViewBackButtonText(location.get()), "Map");
    nav->setAllowBackingOutOfRoot(false);
    EXPECT_FALSE(nav->shouldViewUseBackButton(location.get()));
    nav->setAllowBackingOutOfRoot(true);
    // No forward button without the back-to-game flag; "Map" or "Game" with it.
    EXPECT_FALSE(nav->shouldViewUseForwardButton(location.get()));
    nav->setUseForwardToGameButton(true);
    EXPECT_TRUE(nav->shouldViewUseForwardButton(location.get()));
    EXPECT_EQ(nav->getViewForwardButtonText(location.get()), "Map");
    nav->mode = 3;
    EXPECT_EQ(nav->getViewForwardButtonText(location.get()), "Game");
    EXPECT_FALSE(nav->shouldViewUseBackButton(location.get()));
    nav->mode = 1;
    EXPECT_FALSE(nav->shouldViewUseForwardButton(location.get()));

    // Deeper screens carry the previous screen's short title.
    ns::Ref<Screen> detail = screen("Detail");
    nav->pushViewController(detail.get(), false);
    EXPECT_TRUE(nav->shouldViewUseBackButton(detail.get()));
    EXPECT_EQ(nav->getViewBackButtonText(detail.get()), "Mine");

    // The bars built on appearance follow the rules; forbidding backwards navigation removes
    // the back button and the footer text, disabling the back button keeps the footer.
    nav->mode = 2;
    detail->viewWillAppear(false);
    std::vector<ui::Button*> navButtons = buttons(detail->navigationBar());
    ASSERT_EQ(navButtons.size(), 2u);
    EXPECT_EQ(navButtons[0]->titleForState(ui::ControlStateNormal), "Mine");
    EXPECT_EQ(navButtons[1]->titleForState(ui::ControlStateNormal), "Map");
    detail->setDisableBackButtonOnThisInstance(true);
    detail->viewWillAppear(false);
    EXPECT_EQ(buttons(detail->navigationBar()).size(), 1u);
    EXPECT_EQ(detail->navigationBar()->superview(), detail->view());
}

TEST_F(Navigation, BackingOutOfTheFirstScreenTellsTheZoneAndLeavesTheModal)
{
    ns::Ref<Screen> location = screen("Smith");
    RecordingZone zone;
    location->setMapZone(&zone);
    Log log;
    auto nav = makeStack(location.get());
    nav->setObserver(&log);
    nav->mode = 2;
    location->viewWillAppear(false);
    std::vector<ui::Button*> back = buttons(location->navigationBar());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->titleForState(ui::ControlStateNormal), "Map");
    back[0]->sendActionsForControlEvents(ui::ControlEventTouchDown);
    EXPECT_EQ(zone.closings, 1);
    EXPECT_TRUE(nav->controllers().empty());
    EXPECT_EQ(nav->getLastController(), nav->hiddenRootController());
    EXPECT_EQ(log.events.front(), "pop Smith");
}

TEST_F(Navigation, PushAndPopTellTheObserver)
{
    ns::Ref<Screen> a = screen("A"), b = screen("B"), c = screen("C");
    Log log;
    auto nav = makeStack(a.get());
    nav->setObserver(&log);
    nav->pushViewController(b.get(), false);
    nav->pushViewController(c.get(), true);
    run(0.5);
    EXPECT_EQ(names(*nav), (std::vector<std::string>{"A", "B", "C"}));
    std::vector<ns::Ref<VYUIViewController>> above = nav->popToRootViewControllerAnimated(false);
    ASSERT_EQ(above.size(), 2u);
    EXPECT_EQ(above[0].get(), b.get());
    EXPECT_EQ(names(*nav), (std::vector<std::string>{"A"}));
    EXPECT_EQ(log.events, (std::vector<std::string>{"push B", "will B", "did B", "push C", "will C", "did C", "pop C",
                                                    "pop B", "will A", "did A"}));
}

TEST_F(Navigation, DrillDownRootSlidesUpOverADeepPageAndBackDown)
{
    ns::Ref<Screen> hub = screen("Main Menu");
    hub->setActsAsDrillDownRoot(true);
    ns::Ref<Screen> p1 = screen("Profile"), p2 = screen("Inventory"), p3 = screen("Blueprints");
    auto nav = makeStack(hub.get());
    for (Screen* s : {p1.get(), p2.get(), p3.get()})
        nav->pushViewController(s, false);
    EXPECT_EQ(nav->getViewFooterText(p3.get()), "Main Menu");
    EXPECT_EQ(nav->getViewFooterText(hub.get()), "");
    p3->setForbidBackwardsNavigation(true);
    EXPECT_EQ(nav->getViewFooterText(p3.get()), "");
    p3->setForbidBackwardsNavigation(false);

    // The footer calls the hub up: it slides up from the bottom over the page.
    p3->viewWillAppear(false);
    std::vector<ui::Button*> footer = buttons(p3->navigationFooterBar());
    ASSERT_EQ(footer.size(), 1u);
    footer[0]->sendActionsForControlEvents(ui::ControlEventTouchDown);
    EXPECT_EQ(names(*nav), (std::vector<std::string>{"Profile", "Inventory", "Blueprints"}));
    EXPECT_TRUE(nav->isDisplayedAsDrillDownModal(hub.get()));
    settle(0.25);
    EXPECT_EQ(hub->view()->superview(), p3->view());
    EXPECT_NEAR(p3->view()->layer().presentationState().transform.ty, -240, 40);
    run(0.35);
    EXPECT_EQ(names(*nav), (std::vector<std::string>{"Profile", "Inventory", "Blueprints", "Main Menu"}));
    EXPECT_TRUE(nav->isTopViewDrillDownModal());
    EXPECT_EQ(nav->getViewFooterText(hub.get()), "Cancel");
    EXPECT_EQ(nav->getViewIndex(hub.get(), true), 0);
    EXPECT_TRUE(p3->view()->transform().isIdentity());
    EXPECT_TRUE(p3->view()->isUserInteractionEnabled());

    // "Cancel" sends it back down and restores the stack.
    nav->displayOrReturnFromDrillDownRoot();
    run(0.6);
    EXPECT_EQ(names(*nav), (std::vector<std::string>{"Main Menu", "Profile", "Inventory", "Blueprints"}));
    EXPECT_TRUE(nav->activeDrillDownModals().empty());
    EXPECT_TRUE(hub->view()->transform().isIdentity());
    EXPECT_TRUE(hub->view()->clipsToBounds());

    // Called up again, choosing an entry in the hub discards the pages above its place.
    nav->displayOrReturnFromDrillDownRoot();
    settle(0.6);
    ASSERT_TRUE(nav->isTopViewDrillDownModal());
    ns::Ref<Screen> store = screen("Store");
    nav->pushViewController(store.get(), false);
    EXPECT_EQ(names(*nav), (std::vector<std::string>{"Main Menu", "Store"}));
    EXPECT_TRUE(nav->activeDrillDownModals().empty());
}

TEST_F(Navigation, PoppingANestedDrillDownRootAfterACallUpReturnsTheFooterToTheHub)
{
    ns::Ref<Screen> hub = screen("Main Menu");
    hub->setActsAsDrillDownRoot(true);
    ns::Ref<Screen> records = screen("Records");
    records->setActsAsDrillDownRoot(true);
    ns::Ref<Screen> p1 = screen("Profile"), p2 = screen("Ghosts");
    auto nav = makeStack(hub.get());
    for (Screen* s : {p1.get(), records.get(), p2.get()})
        nav->pushViewController(s, false);
    EXPECT_EQ(nav->getViewFooterText(p2.get()), "Records");

    // Call the records hall up and send it back down: it is pushed anew twice on the way.
    nav->displayOrReturnFromDrillDownRoot();
    settle(0.6);
    ASSERT_TRUE(nav->isTopViewDrillDownModal());
    nav->displayOrReturnFromDrillDownRoot();
    run(0.6);
    ASSERT_EQ(names(*nav), (std::vector<std::string>{"Main Menu", "Profile", "Records", "Ghosts"}));

    // Backing out of it leaves the hub as the footer's target again.
    nav->popViewControllerAnimated(false);
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(names(*nav), (std::vector<std::string>{"Main Menu", "Profile"}));
    EXPECT_EQ(nav->getViewFooterText(p1.get()), "Main Menu");
}

TEST_F(Navigation, SharedBackgroundFollowsPushesAndPops)
{
    menukit_test::writeSolidImage("menu_background_a", 4, 4, ui::Color::redColor());
    menukit_test::writeSolidImage("menu_background_b", 4, 4, ui::Color::greenColor());
    auto root = ns::make<Screen>("Hub", "Hub");
    root->setBackgroundImageName("menu_background_a");
    auto nav = makeStack(root.get());
    ASSERT_EQ(nav->backgroundStack().size(), 1u);
    EXPECT_EQ(nav->backgroundStack().back()->imageName(), "menu_background_a");
    EXPECT_NE(nav->getBackgroundView()->image(), nullptr);

    // A screen that does not force its own background keeps the current one.
    auto plain = ns::make<Screen>("Plain", "Plain");
    plain->setBackgroundImageName("menu_background_b");
    nav->pushViewController(plain.get(), false);
    EXPECT_EQ(nav->backgroundStack().size(), 1u);
    // One that forces it changes it; an animated push lets it travel in with the screen.
    auto forced = ns::make<Screen>("Forced", "Forced");
    forced->setBackgroundImageName("menu_background_b");
    forced->setAlwaysSetBackground(true);
    nav->pushViewController(forced.get(), true);
    EXPECT_NE(nav->transitionBackgroundView(), nullptr);
    EXPECT_EQ(nav->transitionBackgroundView()->superview(), forced->view());
    EXPECT_EQ(nav->backgroundStack().size(), 1u);
    run(0.5);
    EXPECT_EQ(nav->transitionBackgroundView(), nullptr);
    ASSERT_EQ(nav->backgroundStack().size(), 2u);
    EXPECT_EQ(nav->backgroundStack().back()->owner(), forced.get());
    // A screen whose background matches the current one changes nothing.
    auto same = ns::make<Screen>("Same", "Same");
    same->setBackgroundImageName("menu_background_b");
    same->setAlwaysSetBackground(true);
    nav->pushViewController(same.get(), false);
    EXPECT_EQ(nav->backgroundStack().size(), 2u);
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(nav->backgroundStack().size(), 2u);
    // Popping the screen that set it brings the previous one back.
    nav->popViewControllerAnimated(false);
    ASSERT_EQ(nav->backgroundStack().size(), 1u);
    EXPECT_EQ(nav->backgroundStack().back()->imageName(), "menu_background_a");

    // Entries compare by name and type; a controller's background is matched the same way.
    EXPECT_TRUE(BackgroundStackEntry::entryFromImageName("x", root.get())
                    ->equals(BackgroundStackEntry::entryFromImageName("x", plain.get()).get()));
    EXPECT_FALSE(BackgroundStackEntry::entryFromType(1, root.get())
                     ->equals(BackgroundStackEntry::entryFromImageName("", root.get()).get()));
    EXPECT_TRUE(
        BackgroundStackEntry::entryFromImageName("menu_background_b", root.get())->matchesViewsBackground(plain.get()));
}

TEST_F(Navigation, BaseControllerBarsSheetsAndLoadingOverlay)
{
    ns::Ref<Screen> bare = screen("Loading");
    bare->setDontAddNavigationElements(true);
    bare->viewWillAppear(false);
    bare->viewWillAppear(false);
    EXPECT_EQ(bare->navigationBar(), nullptr);
    EXPECT_EQ(bare->navigationFooterBar(), nullptr);
    EXPECT_FALSE(bare->canReceiveCallbacksNow());

    ns::Ref<Screen> page = screen("Store");
    auto nav = makeStack(page.get());
    EXPECT_TRUE(page->canReceiveCallbacksNow());
    page->viewWillAppear(false);
    ns::Ref<ui::View> firstBar(page->navigationBar());
    page->viewWillAppear(false);
    // Rebuilt on every appearance: the old bar left the view.
    EXPECT_NE(page->navigationBar(), firstBar.get());
    EXPECT_EQ(firstBar->superview(), nullptr);
    size_t bars = 0;
    for (auto const& v : page->view()->subviews())
        bars += v.get() == page->navigationBar() || v.get() == page->navigationFooterBar();
    EXPECT_EQ(bars, 2u);

    // Cancel performs nothing and clears the action; the confirm button performs it once.
    page->showConfirmationActionSheet("Failed to download data. Please verify your internet connection and try again.",
                                      "Cancel", "OK", &Screen::confirm);
    ui::ActionSheet* sheet = page->actionSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 1);
    page->actionSheet(*sheet, 1);
    page->actionSheet(*sheet, 0);
    EXPECT_EQ(page->confirmed, 0);
    page->showConfirmationActionSheet("Sure?", "Cancel", "OK", &Screen::confirm);
    page->actionSheet(*page->actionSheet(), 0);
    EXPECT_EQ(page->confirmed, 1);
    page->showConfirmationActionSheetWithOptions("Choose", "Cancel", "One", &Screen::confirm, "Two",
                                                 &Screen::secondOption);
    EXPECT_EQ(page->actionSheet()->numberOfButtons(), 3);
    page->actionSheet(*page->actionSheet(), 1);
    EXPECT_EQ(page->second, 1);
    EXPECT_EQ(page->confirmed, 1);

    EXPECT_EQ(VYUIViewController::leavingGameStateWarningText(3),
              "You are currently mining. Any mined resources will be saved but the game will be lost. Are you sure?");
    EXPECT_EQ(VYUIViewController::leavingGameStateWarningText(8), "");

    // The loading overlay is made once; a second text does not count.
    page->showLoadingScreenWithMessage("Uploading");
    VYUIViewController* overlay = page->loadingViewController();
    page->showLoadingScreen();
    EXPECT_EQ(page->loadingViewController(), overlay);
    EXPECT_EQ(overlay->viewIfLoaded()->superview(), page->view());
    page->hideLoadingScreen();
    EXPECT_EQ(overlay->viewIfLoaded()->superview(), nullptr);

    // reloadView puts a fresh view in the old one's place and rebuilds the bars.
    ui::View* oldView = page->view();
    ui::View* parent = oldView->superview();
    ASSERT_NE(parent, nullptr);
    page->reloadView();
    EXPECT_NE(page->view(), oldView);
    EXPECT_EQ(page->view()->superview(), parent);
    EXPECT_EQ(page->navigationBar()->superview(), page->view());
    // Let the sheets' slides end: running animations keep their views alive.
    run(0.5);
}

TEST_F(Navigation, ListsLaidOutFromTheTopGoOutOfSightAtTheBarsLowerEdge)
{
    ns::Ref<Screen> location = screen("Tower");
    auto nav = makeStack(location.get());
    nav->mode = 2; // the map under the menus: a "Map" back button, 46 high at y 10
    auto full = ns::make<ui::TableView>(ui::Rect{0, 0, 320, 480}, ui::TableViewStyle::Grouped);
    auto below = ns::make<ui::TableView>(ui::Rect{0, 40, 320, 440}, ui::TableViewStyle::Grouped);
    ns::Ref<ui::View> holder = ui::View::create({0, 0, 320, 480});
    holder->addSubview(full.get());
    location->view()->addSubview(holder.get());
    location->view()->addSubview(below.get());
    full->setContentSize({320, 900});

    location->viewWillAppear(false);
    // Cut at y 56 (the button's lower edge), its content where it was: content y 72 still at 72.
    EXPECT_EQ(full->frame(), ui::Rect(0, 56, 320, 424));
    EXPECT_FLOAT_EQ(full->contentInset().top, -56);
    EXPECT_FLOAT_EQ(full->contentOffset().y, 56);
    EXPECT_FLOAT_EQ(full->convertPointToView({0, 72}, nullptr).y, 72);
    // Scrolled to its end, its last point is at the footer's upper edge (y 440), clear of it.
    full->setContentOffset(full->maximumContentOffset());
    EXPECT_FLOAT_EQ(full->convertPointToView({0, 900}, nullptr).y, 440);
    // A list placed under the bar is left as it is.
    EXPECT_EQ(below->frame(), ui::Rect(0, 40, 320, 440));

    // Appearing again (the bars are rebuilt) cuts nothing more.
    full->setContentOffset({0, 56});
    location->viewWillAppear(false);
    EXPECT_EQ(full->frame(), ui::Rect(0, 56, 320, 424));
    EXPECT_FLOAT_EQ(full->contentOffset().y, 56);
}

TEST_F(Navigation, WhatScrollsIsKeptBetweenTheTitleBarAndTheFooterWheneverItIsAdded)
{
    ns::Ref<Screen> hub = screen("Main Menu");
    hub->setActsAsDrillDownRoot(true);
    ns::Ref<Screen> page = screen("Profile"), deep = screen("Level Details");
    auto nav = makeStack(hub.get());
    nav->pushViewController(page.get(), false);
    nav->pushViewController(deep.get(), false);
    deep->viewWillAppear(false);
    // The bar with its back button ends at y 56 (see above); the footer's label stands at y 431.
    ASSERT_EQ(buttons(deep->navigationFooterBar()).size(), 1u);
    float const footerTop =
        deep->navigationFooterBar()->frame().y() + buttons(deep->navigationFooterBar())[0]->frame().y();
    EXPECT_FLOAT_EQ(footerTop, 431);

    // Added after the bars, as a page does when its data comes: kept between them once the bars come to the front.
    auto late = ns::make<ui::ScrollView>(ui::Rect{0, 0, 320, 480});
    late->setContentSize({320, 1000});
    auto holder = ui::View::create({0, 20, 320, 460});
    auto nested = ns::make<ui::ScrollView>(ui::Rect{0, 0, 320, 460}); // at y 20 on the page
    holder->addSubview(nested.get());
    auto clear = ns::make<ui::ScrollView>(ui::Rect{0, 100, 320, 200}); // between the bars already
    for (ui::View* v : {static_cast<ui::View*>(late.get()), holder.get(), static_cast<ui::View*>(clear.get())})
        deep->view()->addSubview(v);
    deep->bringNavigationElementsToFront();
    EXPECT_FLOAT_EQ(late->coveredTop(), 56);
    EXPECT_FLOAT_EQ(late->coveredBottom(), 480 - 431);
    EXPECT_FLOAT_EQ(nested->coveredTop(), 36);
    EXPECT_FLOAT_EQ(nested->coveredBottom(), 480 - 431);
    EXPECT_FLOAT_EQ(clear->coveredTop(), 0);
    EXPECT_FLOAT_EQ(clear->coveredBottom(), 0);
    // Its end scrolls up to the footer's label, no further.
    late->setContentOffset(late->maximumContentOffset());
    EXPECT_FLOAT_EQ(late->convertPointToView({0, 1000}, nullptr).y, 431);

    // Appearing again (the bars are rebuilt) gives the same bands.
    deep->viewWillAppear(false);
    EXPECT_FLOAT_EQ(late->coveredTop(), 56);
    EXPECT_FLOAT_EQ(late->coveredBottom(), 480 - 431);
}
