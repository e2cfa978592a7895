/*
 * Shows a character's wall as a paged table below a header with the owner's card. loadView
 * requests page 1, and onCommentsLoaded builds the table from the answer; later requests ask for
 * the page after mCurrentPage and append to that same table. Taps on the card, the add button or a
 * comment push further pages on the navigation controller. Failed loads of either kind meet in
 * onCommentsFailed, whose confirmation leaves the wall.
 */
#include "Game/MainMenuTabbed/Wall/WallMenu.h"

#include "Common/onOCDelegate.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/MainMenuTabbed/Friends/CharacterSummaryView.h"
#include "Game/MainMenuTabbed/Friends/SocialPageTexts.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/MainMenuTabbed/Wall/AddWallCommentController.h"
#include "Game/MainMenuTabbed/Wall/WallCommentViewController.h"
#include "Game/Menus/CustomUI/UIDecoratedView.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Kernel/Resource/PaginatedResourceResponse.h"

using namespace SocialPageTexts;

namespace {

// True only with a local account whose own character this is.
bool isWallOfLocalPlayersCharacter(onResourcePtr<CharacterSummary> character)
{
    AccountRepository* accounts = AccountRepository::Instance();
    // With no repository or no local account the answer is false, so the wall is treated as
    // someone else's and offers "Add Comment".
    PlayerAccount* account = accounts && accounts->doesLocalAccountExist() ? accounts->getLocalAccount() : nullptr;
    return account && account->isLocalCharacter(character);
}

} // namespace

WallMenu::WallMenu(onResourcePtr<CharacterSummary> character, bool, std::string const& backButtonText, UITargetAction<>)
    : MainMenuPageController("Character Wall", "Wall"), mTableRect(ui::Screen::mainScreen().bounds()),
      mCharacterSummary(std::move(character))
{
    mBackButtonText = backButtonText;
}

WallMenu::~WallMenu() = default;

void WallMenu::loadView()
{
    // The view has to exist before the loading screen is shown on this page.
    setView(ns::make<ui::View>(mTableRect).get());
    showLoadingScreen();
    WallCommentRepository* repository = WallCommentRepository::Instance();
    if (!repository)
        return onCommentsFailed(nullptr);
    repository->loadWallCommentsForCharacter(mCharacterSummary, onOCDelegate(this, &WallMenu::onCommentsLoaded),
                                             onOCDelegate(this, &WallMenu::onCommentsFailed), 1, sNumPerPage);
}

void WallMenu::onCommentsLoaded(ns::Object* result)
{
    // The cast gives null both for a null result and for an object of another type, and either is
    // handled as a failed load.
    auto* response = dynamic_cast<PaginatedResourceResponse*>(result);
    if (!response)
        return onCommentsFailed(nullptr);
    // If a table is already there, its view is taken off first, so that two tables never lie on
    // top of each other.
    if (mCommentTableViewController && mCommentTableViewController->view())
        mCommentTableViewController->view()->removeFromSuperview();
    mCommentTableViewController = nullptr;
    hideLoadingScreen();
    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    WallCommentViewController::Series comments;
    createTypedSeriesFromPaginatedResponse<WallComment>(response, comments);
    ns::Ref<ui::View> header = createHeader(skin.get());
    auto footer = ns::make<ui::View>(ui::Rect(0, 0, mTableRect.width(), kFooterHeight));
    footer->setBackgroundColor(ui::Color::clearColor());
    footer->setOpaque(false);
    // The `true` and this page's title become the back-button settings of the walls opened from
    // comment rows.
    mCommentTableViewController = ns::make<WallCommentViewController>(
        mTableRect, comments, skin.get(), header.get(), footer.get(), true, title(), mainMenuEvent(),
        WallCommentViewController::ClickAction(this, &WallMenu::pushViewBasedOnCommentTableInput));
    // Only the older direction gets a label and a handler. The null handler is cast because a bare
    // nullptr would not tell the compiler which method type is meant.
    mCommentTableViewController->setupPagination(std::nullopt, std::string("Older Comments"), this,
                                                 static_cast<void (WallMenu::*)(int)>(nullptr),
                                                 &WallMenu::onRequestOlderComments);
    // Taken from the answer rather than assumed to be 1, since the next request is counted from
    // it.
    mCurrentPage = int(response->currentPage());
    if (response->isLastPage())
        mCommentTableViewController->disableMoreButton();
    view()->addSubview(mCommentTableViewController->view());
    // The table's view was just added on top, so both bars are raised again afterwards.
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
}

ns::Ref<ui::View> WallMenu::createHeader(UISkin* skin)
{
    auto header = ns::make<ui::View>(ui::Rect());
    header->setBackgroundColor(ui::Color::clearColor());
    header->setOpaque(false);
    int y = 72;
    // Cleared first, so that a header built without the button leaves no pointer to an earlier
    // one.
    mAddCommentButton = nullptr;
    if (!isWallOfLocalPlayersCharacter(mCharacterSummary)) {
        ns::Ref<ui::Button> add = skin->skinnedButton(
            ui::Rect(10, 72, float(skin->standardButtonWidth()), float(skin->standardButtonHeight())), "Add Comment",
            this, [this](ui::Control* sender) { onAddComment(sender); });
        header->addSubview(add.get());
        mAddCommentButton = add.get();
        // The card moves down only when there is a button: one 40 high gives y = 72 + 40 + 15 =
        // 127, while the player's own wall keeps 72.
        y = 72 + static_cast<int>(add->frame().height()) + 15;
    }
    auto card = ns::make<CharacterSummaryView>(skin->getMaxContentWidthForViewOfWidth(320), mCharacterSummary, true);
    card->setTouchedCallbackTarget(this, &WallMenu::characterProfileClicked);
    ns::Ref<UILiteWrapperView> wrapped = CharacterSummaryView::wrappedCharacterSummaryView(card.get(), {0, float(y)});
    ns::Ref<UIDecoratedView> framed = UIDecoratedView::decorationViewAroundView(wrapped.get(), skin, std::nullopt);
    header->addSubview(framed.get());
    mOwnerCard = framed.get();
    // Continuing with y = 127 and a framed card 60 high, the heading is at 127 + 60 + 15 = 202 and
    // the header ends at 227, 5 points below the 20-point heading.
    int const y2 = y + static_cast<int>(framed->frame().height()) + 15;
    auto heading = ns::make<ui::Label>(ui::Rect(20, float(y2), 280, 20));
    UISkin::formatLabelAsTableHeader(heading.get());
    heading->setText("Comments");
    header->addSubview(heading.get());
    // Set last because the height depends on everything stacked above; the header starts out as an
    // empty rect.
    header->setFrame(ui::Rect(0, 0, mTableRect.width(), float(y2 + 25)));
    return header;
}

void WallMenu::characterProfileClicked(UILiteView*)
{
    VYUINavigationController* navigation = getNavigationController();
    if (!navigation)
        return;
    // This page as the main-menu target with no action: the profile keeps the pair unset.
    navigation->pushViewController(CommunityPageLinks::profileOf(mCharacterSummary, true, kMainMenu).get(), true);
}

void WallMenu::onAddComment(ui::Control*)
{
    VYUINavigationController* navigation = getNavigationController();
    if (!navigation)
        return;
    // The empty duel handle makes this a plain comment, not one about a duel. The table is read at
    // the time of the tap, so the page gets the current one even though the header was built
    // before it.
    auto page = ns::make<AddWallCommentController>(mCharacterSummary, onResourcePtr<ArenaDuelResult>(), true, "Wall",
                                                   true, mainMenuEvent(), mCommentTableViewController.get());
    navigation->pushViewController(page.get(), true);
}

void WallMenu::onRequestOlderComments(int)
{
    showLoadingScreen();
    WallCommentRepository* repository = WallCommentRepository::Instance();
    if (!repository)
        return onCommentsFailed(nullptr);
    // mCurrentPage moves on only when an answer arrives: with page 1 shown this asks for page 2,
    // and a failure leaves the count at 1.
    repository->loadWallCommentsForCharacter(mCharacterSummary, onOCDelegate(this, &WallMenu::onLoadedOlderComments),
                                             onOCDelegate(this, &WallMenu::onCommentsFailed), mCurrentPage + 1,
                                             sNumPerPage);
}

void WallMenu::onLoadedOlderComments(ns::Object* result)
{
    auto* response = dynamic_cast<PaginatedResourceResponse*>(result);
    // Older comments need a table to go into, so a missing table is treated like a bad answer.
    if (!response || !mCommentTableViewController)
        return onCommentsFailed(nullptr);
    hideLoadingScreen();
    WallCommentViewController::Series comments;
    createTypedSeriesFromPaginatedResponse<WallComment>(response, comments);
    mCurrentPage = int(response->currentPage());
    if (response->isLastPage())
        mCommentTableViewController->disableMoreButton();
    // `true` adds the rows at the end, below the newer ones. Pages can overlap if a comment was
    // posted in between and pushed the others along, which is when skipping those already shown
    // matters.
    mCommentTableViewController->appendWallComments(comments, true);
}

void WallMenu::pushViewBasedOnCommentTableInput(VYUIViewController* page)
{
    // A null page or a wall outside a navigation controller makes the tap do nothing.
    if (VYUINavigationController* navigation = getNavigationController(); navigation && page)
        navigation->pushViewController(page, true);
}

void WallMenu::onCommentsFailed(ns::Object*)
{
    // Both kinds of request put up the loading screen, so it is removed here before the message
    // appears.
    hideLoadingScreen();
    showConfirmationActionSheet(kDownloadFailed, "", kOK, &WallMenu::onAcceptedInvalidConnection);
}

void WallMenu::onAcceptedInvalidConnection()
{
    // Confirming the message goes back one page, also when only an older page failed and comments
    // were already on show.
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popViewControllerAnimated(true);
}

namespace CommunityPageLinks {

// Defined beside WallMenu so that callers need only the page-links header. The comment table opens
// posters' walls this way, without including the menu that in turn includes the table.
ns::Ref<VYUIViewController> wallOf(onResourcePtr<CharacterSummary> character, bool hasBackButton,
                                   std::string const& backButtonText, UITargetAction<> mainMenuEvent)
{
    return ns::make<WallMenu>(std::move(character), hasBackButton, backButtonText, std::move(mainMenuEvent));
}

} // namespace CommunityPageLinks
