/*
 * Builds the main menu's column of buttons and opens the page behind each one. Titles and handlers
 * come from two separate lists that are matched by index, so both must keep the same order and the
 * same optional first entry. The handlers make their page at the tap, except for the current
 * game's, whose controller is held from construction, and all go through push. If that controller
 * is a menu page, loading the hub also pushes it on top straight away.
 */
#include "Game/MainMenuTabbed/MainMenuHubViewController.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Help/HelpMenu.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/Menus/CustomUI/UILayoutHelper.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/Ticker/Ticker.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Screen.h"

namespace {

// The local account's own summary handle, copied for the page it is handed to; an empty
// handle without a local account.
onResourcePtr<CharacterSummary> hubLocalSummary()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    return account ? onResourcePtr<CharacterSummary>(account->getCharacterSummary())
                   : onResourcePtr<CharacterSummary>();
}

} // namespace

ns::Ref<MainMenuHubViewController> MainMenuHubViewController::create(ui::ViewController* summaryController)
{
    return ns::make<MainMenuHubViewController>(summaryController);
}

MainMenuHubViewController::MainMenuHubViewController(ui::ViewController* summaryController)
    : VYUIViewController("Main Menu", "Main Menu", "BlueForestMenuBackground.png", false),
      mSummaryController(summaryController)
{
    setActsAsDrillDownRoot(true);
    setForbidBackwardsNavigation(true);
}

MainMenuHubViewController::~MainMenuHubViewController() = default;

std::string MainMenuHubViewController::newsFeedTitle(int unreadNewsItems)
{
    // A count of 0 gives plain "News Feed", while 3 gives "News Feed (3 Unread)".
    return unreadNewsItems != 0 ? "News Feed (" + std::to_string(unreadNewsItems) + " Unread)" : "News Feed";
}

std::vector<std::string> MainMenuHubViewController::buttonTitles(bool hasSummaryController, int unreadNewsItems)
{
    std::vector<std::string> titles;
    // This entry shifts the others down by one, and loadView makes the same choice for its
    // handlers. With a summary controller "News Feed" is at index 1, without one at index 0.
    if (hasSummaryController)
        titles.push_back("Current Game");
    // Elements of an initializer list are const, so each title is copied into the loop variable
    // and only that copy is moved.
    for (std::string title : {newsFeedTitle(unreadNewsItems), std::string("Profile"), std::string("Friendships"),
                              std::string("Character Search"), std::string("Help")})
        titles.push_back(std::move(title));
    return titles;
}

ui::Rect MainMenuHubViewController::buttonFrame(int index)
{
    UILayoutHelper column(72, 0, 320);
    ui::Rect frame;
    // Replays the column from its start, so index 2 returns the third rectangle. The numbers must
    // match those in loadView, or this no longer gives the frames of the real buttons. A negative
    // index skips the loop and returns the default rectangle.
    for (int i = 0; i <= index; ++i)
        frame = column.nextRectCentered(15, 300, 30, true);
    return frame;
}

void MainMenuHubViewController::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    view->setBackgroundColor(ui::Color::clearColor());
    view->setOpaque(false);
    view->setClipsToBounds(true);
    setView(view.get());

    ns::Ref<UISkin> skin = ns::make<UISkin>(4);
    Ticker* ticker = Ticker::Instance();
    // The count is read once, while the view loads, so the title keeps that number until the view
    // is loaded again. Without a ticker it counts as 0.
    int const unread = ticker ? ticker->getNumberOfUnreadNewsItems() : 0;
    using Action = void (MainMenuHubViewController::*)(ui::Control*);
    std::vector<Action> actions;
    if (mSummaryController)
        actions.push_back(&MainMenuHubViewController::summaryButtonPressed);
    for (Action action :
         {&MainMenuHubViewController::newsFeedButtonPressed, &MainMenuHubViewController::profileButtonPressed,
          &MainMenuHubViewController::communityButtonPressed, &MainMenuHubViewController::searchForFriendsPressed,
          &MainMenuHubViewController::helpButtonPressed})
        actions.push_back(action);
    std::vector<std::string> const titles = buttonTitles(mSummaryController != nullptr, unread);

    // Emptied first, so that after a reload the list holds just the buttons of the new view.
    mButtons.clear();
    UILayoutHelper column(72, 0, 320);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // Indexed without a check, so a title added to buttonTitles needs a handler at the same
        // place in actions.
        Action const action = actions[i];
        ui::Rect const frame = column.nextRectCentered(15, 300, 30, true);
        // The handler is captured by value because the loop variable is gone by the time a button
        // is pressed.
        ns::Ref<ui::Button> button = skin->skinnedButton(
            frame, titles[i], this, [this, action](ui::Control* sender) { (this->*action)(sender); });
        mButtons.push_back(button.get());
        view->addSubview(button.get());
    }

    // A paused game shows its page at once, with the hub below it.
    if (auto* paused = dynamic_cast<VYUIViewController*>(mSummaryController.get())) {
        // Asking for the view makes the page load it now, before its back button is disabled and
        // it is pushed.
        paused->view();
        paused->setDisableBackButtonOnThisInstance(true);
        push(paused);
    }
}

void MainMenuHubViewController::push(ui::ViewController* page)
{
    // The cast gives null for a null page or a controller of another type. In both cases, and
    // without a navigation controller, nothing is pushed.
    auto* menuPage = dynamic_cast<VYUIViewController*>(page);
    if (VYUINavigationController* navigation = getNavigationController(); navigation && menuPage)
        navigation->pushViewController(menuPage, true);
}

void MainMenuHubViewController::summaryButtonPressed(ui::Control*) { push(mSummaryController.get()); }

void MainMenuHubViewController::newsFeedButtonPressed(ui::Control*)
{
    UITargetAction<> hub;
    // The function is empty, so the action names this hub as its target but carries nothing to
    // run. The other handlers that pass a hub action build it the same way.
    hub.set(this, std::function<void()>());
    push(CommunityPageLinks::newsFeedOf(hubLocalSummary(), true, "Main Menu", hub).get());
}

void MainMenuHubViewController::profileButtonPressed(ui::Control*)
{
    UITargetAction<> hub;
    hub.set(this, std::function<void()>());
    // The temporary reference keeps the new page alive until the end of this statement, and so
    // through the push.
    push(CommunityPageLinks::profileOf(hubLocalSummary(), true, "Main Menu", hub).get());
}

void MainMenuHubViewController::communityButtonPressed(ui::Control*)
{
    UITargetAction<> hub;
    hub.set(this, std::function<void()>());
    push(CommunityPageLinks::friendships(true, "Main Menu", hub).get());
}

void MainMenuHubViewController::searchForFriendsPressed(ui::Control*)
{
    // The search page takes no arguments, so unlike its neighbours it gets neither a summary
    // handle nor the hub action.
    push(CommunityPageLinks::characterSearch().get());
}

void MainMenuHubViewController::helpButtonPressed(ui::Control*)
{
    UITargetAction<> hub;
    hub.set(this, std::function<void()>());
    push(ns::make<HelpMenu>(nullptr, true, "Main Menu", hub).get());
}
