/*
 * Shows a ghost's profile as a scrolling comment table whose header holds the buttons, the owner
 * card and the ghost card. loadView requests the ghost, its callback requests the first page of
 * wall comments, and only that second answer builds the header and the table. Older comments are
 * then fetched a page at a time and added to the same table, with mCurrentWallPage tracking the
 * position. A failure at any of these steps shows one message whose acceptance leaves the page.
 * The other handlers push further pages on the navigation controller, if there is one.
 */
#include "Game/InGameMenu/Arena/GhostProfile/GhostDetailView.h"

#include "Common/onOCDelegate.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/InGameMenu/Arena/Advertisements/ArenaAdvertisements.h"
#include "Game/InGameMenu/Arena/ArenaPageTexts.h"
#include "Game/InGameMenu/Arena/DuelResults/DuelHistoryView.h"
#include "Game/InGameMenu/Arena/Ghosts/GhostSummaryView.h"
#include "Game/MainMenuTabbed/Friends/CharacterSummaryView.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/MainMenuTabbed/Wall/WallCommentViewController.h"
#include "Game/Menus/CustomUI/UIDecoratedView.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Kernel/Resource/PaginatedResourceResponse.h"
#include "Kernel/Resource/onOCResourcePtr.h"

namespace {

// Drops the fraction so that header rows start on whole points: 131.5 becomes 131.
int detailWholePoints(float value) { return static_cast<int>(value); }

ns::Ref<ui::Label> caption(std::string const& text, float y, int contentWidth)
{
    // The caption is inset by 10 points on both sides, so a content width of 300 gives a label 280
    // wide.
    ns::Ref<ui::Label> label = ui::Label::create(ui::Rect(10, y, float(contentWidth - 20), 20));
    label->setText(text);
    UISkin::formatLabelAsTableHeader(label.get());
    return label;
}

} // namespace

GhostDetailView::GhostDetailView(onResourcePtr<ArenaGhost> ghost)
    : VYUIViewController("Ghost Profile", "Ghost"), mGhost(std::move(ghost))
{}

void GhostDetailView::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    view->setBackgroundColor(ui::Color::clearColor());
    view->setOpaque(false);
    // The view must be in place before the requests start, since onWallCommentsLoaded adds the
    // table to it and may be reached as soon as the data is at hand.
    setView(view.get());
    showLoadingScreen();
    onOCDelegate failed(this, &GhostDetailView::onLoadFailed);
    if (ArenaGhostRepository* ghosts = ArenaGhostRepository::Instance())
        ghosts->loadGhostSummary(mGhost, onOCDelegate(this, &GhostDetailView::onGhostLoaded), failed);
    else
        failed.invoke(nullptr);
}

void GhostDetailView::onGhostLoaded(ns::Object* result)
{
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    WallCommentRepository* walls = WallCommentRepository::Instance();
    if (!box || !walls) {
        onLoadFailed(nullptr);
        return;
    }
    // From here on the page uses the handle that came back from the load, not the one it was
    // constructed with.
    mGhost = box->getAs<ArenaGhost>();
    // Pages are counted from 1, so the first request for older comments asks for page 2.
    walls->loadWallCommentsForGhost(mGhost, onOCDelegate(this, &GhostDetailView::onWallCommentsLoaded),
                                    onOCDelegate(this, &GhostDetailView::onLoadFailed), 1, kCommentsPerPage);
}

bool GhostDetailView::isOwnedByLocalCharacter()
{
    AccountRepository* accounts = AccountRepository::Instance();
    ArenaGhost* ghost = mGhost.getOrLoadFromInMemoryCache();
    if (!ghost || !accounts || !accounts->doesLocalAccountExist())
        return false;
    PlayerAccount* account = accounts->getLocalAccount();
    onResourcePtr<CharacterSummary>& owner = ghost->getOwningCharacter();
    // Called for its effect on the handle, before the id is read; the returned pointer is not
    // needed.
    owner.getOrLoadFromInMemoryCache();
    // An owner without a valid id cannot be matched to the account, so the ghost counts as someone
    // else's.
    if (!account || owner.getCurrentId() == ResourceId<CharacterSummary>::InvalidId)
        return false;
    return account->isLocalCharacter(owner);
}

// Stacks the header's parts from top to bottom, each position computed from the one before. The
// ghost must be in the memory cache, because its pointer is used here without a check, and
// mBelongsToLocalCharacter must already be set, because it picks the first button;
// onWallCommentsLoaded sees to both.
ns::Ref<ui::View> GhostDetailView::createHeader()
{
    ns::Ref<ui::View> header = ui::View::create(ui::Rect());
    header->setBackgroundColor(ui::Color::clearColor());
    header->setOpaque(false);
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    int const c = skin->getMaxContentWidthForViewOfWidth(320);
    float const bw = float(skin->standardButtonWidth());
    float const bh = float(skin->standardButtonHeight());

    // Both variants take the same rectangle, so the rest of the layout does not depend on who owns
    // the ghost.
    ns::Ref<ui::Button> first =
        mBelongsToLocalCharacter
            ? skin->skinnedButton(ui::Rect(10, 72, bw, bh), "Summon Stronger Ghost", this,
                                  [this](ui::Control* sender) { onMakeBetterGhostSelected(sender); })
            : skin->skinnedButton(ui::Rect(10, 72, bw, bh), "Duel Ghost", this,
                                  [this](ui::Control* sender) { onFightGhostSelected(sender); });
    header->addSubview(first.get());
    mFirstButton = first.get();
    // Adds the button's height and a 15-point gap. With a button 40 points high, y1 is 127, y2 is
    // 182 and y3, 25 points below the caption's top, is 207.
    int const y1 = detailWholePoints(72 + bh + 15);
    header->addSubview(skin->skinnedButton(ui::Rect(10, float(y1), bw, bh), "Ghost Duel History", this,
                                           [this](ui::Control* sender) { onDuelHistorySelected(sender); })
                           .get());
    int const y2 = detailWholePoints(float(y1) + bh + 15);
    header->addSubview(caption("Ghost Owner", float(y2), c).get());
    int const y3 = detailWholePoints(float(y2) + 25);

    ArenaGhost* ghost = mGhost.getOrLoadFromInMemoryCache();
    auto owner = ns::make<CharacterSummaryView>(c, ghost->getOwningCharacter(), true);
    owner->setTouchedCallbackTarget(this, &GhostDetailView::characterProfileClicked);
    ns::Ref<UIDecoratedView> framedOwner = UIDecoratedView::decorationViewAroundView(
        CharacterSummaryView::wrappedCharacterSummaryView(owner.get(), ui::Point{0, float(y3)}).get(), skin.get(),
        std::nullopt);
    header->addSubview(framedOwner.get());
    // The height is read from the decorated view and not from the bare card, so that the frame
    // drawn around it is counted in the next position.
    int const y4 = detailWholePoints(float(y3) + framedOwner->frame().height() + 15);
    header->addSubview(caption("Ghost Stats", float(y4), c).get());
    int const y5 = detailWholePoints(float(y4) + 25);

    auto card = ns::make<GhostSummaryView>(c, mGhost, false, false);
    ns::Ref<UIDecoratedView> framedCard = UIDecoratedView::decorationViewAroundView(
        GhostSummaryView::wrappedGhostSummaryView(card.get(), ui::Point{0, float(y5)}).get(), skin.get(), std::nullopt);
    header->addSubview(framedCard.get());
    int const y6 = detailWholePoints(float(y5) + framedCard->frame().height() + 15);
    header->addSubview(caption("Comments", float(y6), c).get());
    // The header starts with an empty rectangle because its height is known only now. The last
    // caption is 20 points high, so the header ends 5 points below it, where the comments follow.
    header->setFrame(ui::Rect(0, 0, float(c), float(detailWholePoints(float(y6) + 25))));
    return header;
}

void GhostDetailView::onWallCommentsLoaded(ns::Object* result)
{
    auto* page = dynamic_cast<PaginatedResourceResponse*>(result);
    if (!page) {
        onLoadFailed(nullptr);
        return;
    }
    mCurrentWallPage = static_cast<int>(page->currentPage());
    // createHeader relies on this check, since the ghost may have left the cache while the
    // comments were loading.
    if (!mGhost.getOrLoadFromInMemoryCache()) {
        onLoadFailed(nullptr);
        return;
    }
    hideLoadingScreen();
    // Must come before createHeader, which chooses between summoning a stronger ghost and duelling
    // this one by this flag.
    mBelongsToLocalCharacter = isOwnedByLocalCharacter();
    ns::Ref<ui::View> header = createHeader();
    mHeader = header.get();
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    WallCommentViewController::Series comments;
    createTypedSeriesFromPaginatedResponse<WallComment>(page, comments);
    mWallTableViewController = ns::make<WallCommentViewController>(
        ui::Screen::mainScreen().bounds(), comments, skin.get(), header.get(),
        UILiteTableViewSection::defaultPaddingFooter().get(), true, "Ghost Details", UITargetAction<>(),
        WallCommentViewController::ClickAction(this, &GhostDetailView::pushViewBasedOnCommentTableInput));
    // The row for older comments is set up only when there are more pages. The top side gets
    // neither a text nor an action, and the cast gives the null pointer the member type the
    // template needs.
    if (!page->isLastPage())
        mWallTableViewController->setupPagination(std::nullopt, std::string("Older Comments"), this,
                                                  static_cast<void (GhostDetailView::*)(int)>(nullptr),
                                                  &GhostDetailView::onRequestOlderComments);
    view()->addSubview(mWallTableViewController->view());
    // The table covers the whole screen and was just added on top, so the navigation bars have to
    // be raised above it again.
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
}

void GhostDetailView::onRequestOlderComments(int)
{
    WallCommentRepository* walls = WallCommentRepository::Instance();
    if (!walls)
        return;
    showLoadingScreen();
    // The page number handed in by the table is ignored; the request goes by this counter. After
    // page 1 it asks for page 2, and the reply then sets the counter to the page that really came.
    ++mCurrentWallPage;
    walls->loadWallCommentsForGhost(mGhost, onOCDelegate(this, &GhostDetailView::onOlderWallCommentsLoaded),
                                    onOCDelegate(this, &GhostDetailView::onLoadFailed), mCurrentWallPage,
                                    kCommentsPerPage);
}

void GhostDetailView::onOlderWallCommentsLoaded(ns::Object* result)
{
    auto* page = dynamic_cast<PaginatedResourceResponse*>(result);
    if (!page) {
        onLoadFailed(nullptr);
        return;
    }
    mCurrentWallPage = static_cast<int>(page->currentPage());
    if (mWallTableViewController) {
        // After the last page there is nothing more to ask for, so the button goes off; the
        // comments of that page are still added below.
        if (page->isLastPage())
            mWallTableViewController->disableMoreButton();
        WallCommentViewController::Series comments;
        createTypedSeriesFromPaginatedResponse<WallComment>(page, comments);
        mWallTableViewController->appendWallComments(comments, true);
    }
    hideLoadingScreen();
}

void GhostDetailView::onMakeBetterGhostSelected(ui::Control*)
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(ns::make<CreateGhostArenaAdvertisement>().get(), true);
}

void GhostDetailView::onFightGhostSelected(ui::Control*)
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(ns::make<DuelArenaAdvertisement>().get(), true);
}

void GhostDetailView::onDuelHistorySelected(ui::Control*)
{
    // The empty character handle leaves the ghost as the only subject of the history.
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(ns::make<DuelHistoryView>(mGhost, onResourcePtr<CharacterSummary>()).get(),
                                       true);
}

void GhostDetailView::characterProfileClicked(UILiteView*)
{
    // The ghost is looked up again at the tap, as it may have left the cache since the header was
    // built; the tap is then ignored.
    ArenaGhost* ghost = mGhost.getOrLoadFromInMemoryCache();
    VYUINavigationController* navigation = getNavigationController();
    if (!ghost || !navigation)
        return;
    navigation->pushViewController(CommunityPageLinks::profileOf(ghost->getOwningCharacter(), true, "Main Menu").get(),
                                   true);
}

void GhostDetailView::pushViewBasedOnCommentTableInput(VYUIViewController* page)
{
    VYUINavigationController* navigation = getNavigationController();
    if (page && navigation)
        navigation->pushViewController(page, true);
}

// Shared by the ghost load and both kinds of comment load. The loading screen is taken down first,
// and accepting the message pops this page, even when only an older page of comments failed.
void GhostDetailView::onLoadFailed(ns::Object*)
{
    hideLoadingScreen();
    showConfirmationActionSheet(ArenaPageTexts::kDownloadFailed, "OK", "",
                                &GhostDetailView::onAcceptedInvalidConnection);
}

void GhostDetailView::onAcceptedInvalidConnection()
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popViewControllerAnimated(true);
}

namespace CommunityPageLinks {

ns::Ref<VYUIViewController> ghostProfile(onResourcePtr<ArenaGhost> ghost)
{
    // Callers get the page as its base type, so they can push it without knowing the concrete
    // class.
    return ns::make<GhostDetailView>(std::move(ghost));
}

} // namespace CommunityPageLinks
