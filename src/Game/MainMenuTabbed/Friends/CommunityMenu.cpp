/*
 * Builds the two-button page that leads to the local player's friends and friend requests, and a
 * plain page that shows one wrapped message. Loading the page stores the player's summary handle,
 * builds the hub view and puts the navigation bars above it. The button handlers don't use the
 * stored handle but ask the account again on each tap.
 */
#include "Game/MainMenuTabbed/Friends/CommunityMenu.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/MainMenuTabbed/Friends/CharacterListPage.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/Menus/CustomUI/UILayoutHelper.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/MainMenuPageSettings.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"

#include <limits>

namespace {

// The local player's summary handle, or an empty one without a local account.
onResourcePtr<CharacterSummary> localSummary()
{
    AccountRepository* accounts = AccountRepository::Instance();
    // Existence is tested before the account is fetched, and a missing repository ends in the same
    // empty handle as a missing account.
    PlayerAccount* account = accounts && accounts->doesLocalAccountExist() ? accounts->getLocalAccount() : nullptr;
    return account ? account->getCharacterSummary() : onResourcePtr<CharacterSummary>();
}

} // namespace

CommunityMenu::CommunityMenu(bool, std::string const& backButtonText, UITargetAction<> mainMenuEvent)
    : MainMenuPageController("Friendships", "Friendships")
{
    mBackButtonText = backButtonText;
    setMainMenuEvent(std::move(mainMenuEvent));
}

CommunityMenu::~CommunityMenu() = default;

void CommunityMenu::loadView()
{
    setView(ns::make<ui::View>(MainMenuPageSettings::fullScreenRect).get());
    mLocalPlayerCharacterSummary = localSummary();
    loadCommunityView();
    view()->addSubview(mCommunityHubView.get());
    // The hub fills the whole screen rectangle, so the bars are raised after it is added; before
    // that step it would lie over them.
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
}

void CommunityMenu::loadCommunityView()
{
    // A second call detaches the old hub first, so two sets of buttons never stack. The new hub is
    // not attached here: loadView does that once this returns.
    if (mCommunityHubView)
        mCommunityHubView->removeFromSuperview();
    mCommunityHubView = ns::make<ui::View>(MainMenuPageSettings::fullScreenRect);
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    UILayoutHelper column(72, 10, 320);
    // Each call takes the next place in the column, so the order of these two lines puts "Friends"
    // ahead of "Friend Requests".
    ui::Rect const friendsRect = column.nextRectCentered(15, 300, 30, true);
    ui::Rect const requestsRect = column.nextRectCentered(15, 300, 30, true);
    mCommunityHubView->addSubview(
        skin->skinnedButton(friendsRect, "Friends", this, [this](ui::Control* sender) { friendsButtonPressed(sender); })
            .get());
    mCommunityHubView->addSubview(
        skin->skinnedButton(requestsRect, "Friend Requests", this,
                            [this](ui::Control* sender) { pendingFriendsButtonPressed(sender); })
            .get());
}

void CommunityMenu::friendsButtonPressed(ui::Control*)
{
    VYUINavigationController* navigation = getNavigationController();
    if (!navigation)
        return;
    // Taken afresh: the account may have changed since the page was built.
    navigation->pushViewController(ns::make<FriendsListMenu>(localSummary(), mainMenuEvent()).get(), true);
}

void CommunityMenu::pendingFriendsButtonPressed(ui::Control*)
{
    VYUINavigationController* navigation = getNavigationController();
    if (!navigation)
        return;
    // The handle is read at the tap here too, for the same reason as in friendsButtonPressed.
    navigation->pushViewController(ns::make<FriendRequestsList>(localSummary(), mainMenuEvent()).get(), true);
}

void GenericExplainationView::loadView()
{
    auto page = ns::make<ui::View>(ui::Screen::mainScreen().bounds());
    mMessage = ns::make<ui::Label>(ui::Rect());
    mMessage->setTextColor(ui::Color::whiteColor());
    mMessage->setTextAlignment(ui::TextAlignment::Center);
    mMessage->setBackgroundColor(ui::Color::clearColor());
    mMessage->setFont(ui::Font::systemFontOfSize(ui::Font::labelFontSize() - 3));
    mMessage->setLineBreakMode(ui::LineBreakMode::WordWrap);
    // Zero means no limit on lines, so a long message wraps instead of being cut after the first
    // line.
    mMessage->setNumberOfLines(0);
    page->addSubview(mMessage.get());
    setView(page.get());
}

void GenericExplainationView::setMessage(std::string const& message)
{
    // The label is made in loadView, so asking for the view forces it to exist. This lets a
    // message be set before the page is first shown.
    if (!mMessage)
        view();
    // Leaves 10 points free at each side: a screen 320 wide gives a label 300 wide at x = 10. The
    // height is unbounded while measuring, so the label becomes as tall as the wrapped text needs.
    float const width = ui::Screen::mainScreen().bounds().width() - 20;
    ui::Size const size = ui::sizeWithFont(message, mMessage->font(), {width, std::numeric_limits<float>::max()},
                                           ui::LineBreakMode::WordWrap);
    mMessage->setFrame(ui::Rect(10, 72, width, size.height));
    mMessage->setText(message);
}

namespace CommunityPageLinks {

ns::Ref<VYUIViewController> friendships(bool hasBackButton, std::string const& backButtonText,
                                        UITargetAction<> mainMenuEvent)
{
    return ns::make<CommunityMenu>(hasBackButton, backButtonText, std::move(mainMenuEvent));
}

} // namespace CommunityPageLinks
