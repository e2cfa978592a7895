/*
 * Lists the duels of one owner, a ghost or a character, fetched page by page from the duel
 * repository. loadView shows the loading screen and asks for page 1; onDuelResultsLoaded then
 * builds either the table with the owner's card as header or a message for an empty history. Later
 * pages go through the same requestPage but end in onOlderResultsLoaded, which appends to the
 * existing table. Failed replies meet in onLoadFailed, whose confirmation leaves the page.
 * mCurrentPage links the requests: the first reply sets it and each further request raises it.
 */
#include "Game/InGameMenu/Arena/DuelResults/DuelHistoryView.h"

#include "Common/onOCDelegate.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/InGameMenu/Arena/ArenaPageTexts.h"
#include "Game/InGameMenu/Arena/DuelResults/DuelResultTableViewController.h"
#include "Game/InGameMenu/Arena/Ghosts/GhostSummaryView.h"
#include "Game/MainMenuTabbed/Friends/CharacterSummaryView.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/Menus/CustomUI/UIDecoratedView.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Kernel/Resource/PaginatedResourceResponse.h"
#include "Kernel/Resource/onOCResourcePtr.h"

namespace {

template <typename T> bool hasId(onResourcePtr<T> const& handle)
{
    // The returned object is not looked at. The id alone decides, so a handle whose object is not
    // in memory still counts as an owner when its id is valid.
    handle.getOrLoadFromInMemoryCache();
    return !(handle.getCurrentId() == ResourceId<T>::InvalidId);
}

} // namespace

DuelHistoryView::DuelHistoryView(onResourcePtr<ArenaGhost> ghost, onResourcePtr<CharacterSummary> character)
    : VYUIViewController("Duel History", "Duels"), mOwnerGhost(std::move(ghost)), mOwnerCharacter(std::move(character))
{}

bool DuelHistoryView::isGhostHistory() const { return hasId(mOwnerGhost); }

// The ghost takes precedence: if both handles have valid ids, this is a ghost history. The two
// predicates are therefore never true together, though both are false when neither handle has an
// id.
bool DuelHistoryView::isCharacterHistory() const { return !isGhostHistory() && hasId(mOwnerCharacter); }

void DuelHistoryView::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    // Clear and not opaque, so that what lies behind the page shows around the table or the
    // message.
    view->setBackgroundColor(ui::Color::clearColor());
    view->setOpaque(false);
    setView(view.get());
    showLoadingScreen();
    requestPage(1, &DuelHistoryView::onDuelResultsLoaded);
}

// The caller picks the success handler, which lets the first page and the older ones share the
// choice of owner and the failure path. It also returns false when there is no repository; in both
// false cases no request is made and neither handler is called.
bool DuelHistoryView::requestPage(int page, void (DuelHistoryView::*loaded)(ns::Object*))
{
    onOCDelegate success(this, loaded);
    onOCDelegate failed(this, &DuelHistoryView::onLoadFailed);
    ArenaDuelResultRepository* duels = ArenaDuelResultRepository::Instance();
    if (!duels)
        return false;
    if (isGhostHistory())
        duels->getDuelResultsForGhost(mOwnerGhost, success, failed, page, kResultsPerPage);
    else if (isCharacterHistory())
        duels->getDuelResultsWhereCharacterWasInvolved(mOwnerCharacter, success, failed, page, kResultsPerPage);
    else
        return false;
    return true;
}

void DuelHistoryView::onDuelResultsLoaded(ns::Object* result)
{
    auto* page = dynamic_cast<PaginatedResourceResponse*>(result);
    if (!page) {
        // A reply of another type, or null, is treated like a failed download.
        onLoadFailed(nullptr);
        return;
    }
    ui::Rect const bounds = ui::Screen::mainScreen().bounds();
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    DuelResultTableViewController::DuelResults duels;
    createTypedSeriesFromPaginatedResponse(page, duels);
    // Taken from the reply and not assumed to be 1, since onRequestOlderResults counts on from
    // this value.
    mCurrentPage = static_cast<int>(page->currentPage());
    hideLoadingScreen();
    int const w = skin->getMaxContentWidthForViewOfWidth(static_cast<int>(bounds.width()));

    // The table, its header and the paging row exist only if the first page holds at least one
    // duel; otherwise mDuelResultsTableViewController stays empty.
    if (!duels.empty()) {
        ns::Ref<ui::View> header = ui::View::create(ui::Rect());
        header->setBackgroundColor(ui::Color::clearColor());
        header->setOpaque(false);
        ns::Ref<ui::View> hosted;
        // The character card and the ghost card have different classes and tap handlers, but both
        // are wrapped with the same offset of 72, so the framing code below can treat them alike.
        if (isCharacterHistory()) {
            auto card = ns::make<CharacterSummaryView>(w, mOwnerCharacter, true);
            card->setTouchedCallbackTarget(this, &DuelHistoryView::characterProfileClicked);
            hosted = CharacterSummaryView::wrappedCharacterSummaryView(card.get(), ui::Point{0, 72});
        } else {
            auto card = ns::make<GhostSummaryView>(w, mOwnerGhost, true, true);
            card->setTouchedCallbackTarget(this, &DuelHistoryView::showGhostDetailView);
            hosted = GhostSummaryView::wrappedGhostSummaryView(card.get(), ui::Point{0, 72});
        }
        ns::Ref<UIDecoratedView> framed =
            UIDecoratedView::decorationViewAroundView(hosted.get(), skin.get(), std::nullopt);
        header->addSubview(framed.get());
        // The height adds the 72 by which the card was shifted down and 15 more, then drops the
        // fraction: a framed view 60.5 high gives 60.5 + 15 + 72 = 147.5, so the header is 147
        // high.
        header->setFrame(ui::Rect(header->frame().origin,
                                  ui::Size{float(w), float(static_cast<int>(framed->frame().height() + 15 + 72))}));
        mDuelResultsTableViewController =
            ns::make<DuelResultTableViewController>(bounds, duels, skin.get(), header.get(), nullptr);
        mDuelResultsTableViewController->setOnSelectionCallback(this, &DuelHistoryView::onSelectedDuelResult);
        // A history that fits on one page gets no "Older Results" row. With five a page, twelve
        // duels arrive as 5, 5 and 2, so the row is set up here and removed after the third page.
        if (!page->isLastPage())
            mDuelResultsTableViewController->setupPaginationWithBottomMoreText(std::string("Older Results"), this,
                                                                               &DuelHistoryView::onRequestOlderResults);
        view()->addSubview(mDuelResultsTableViewController->view());
    } else {
        ns::Ref<ui::View> box = ui::View::create(ui::Rect(0, 72, bounds.width(), 100));
        ns::Ref<ui::Label> message = ui::Label::create(ui::Rect(0, 30, float(w), 40));
        message->setNumberOfLines(0);
        UISkin::formatLabelAsStandard(message.get());
        message->setTextAlignment(ui::TextAlignment::Center);
        message->setText(isCharacterHistory() ? "This player has not participated in any duels"
                                              : "This ghost has not participated in any duels");
        box->addSubview(message.get());
        mEmptyMessage = message.get();
        view()->addSubview(UIDecoratedView::decorationViewAroundView(box.get(), skin.get(), std::nullopt).get());
    }
    // Views added later lie above earlier ones, so the table or message just added would cover the
    // bars without these two calls.
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
}

void DuelHistoryView::onRequestOlderResults(int)
{
    showLoadingScreen();
    // Raised before the request, so the first use after page 1 asks for page 2.
    ++mCurrentPage;
    requestPage(mCurrentPage, &DuelHistoryView::onOlderResultsLoaded);
}

void DuelHistoryView::onOlderResultsLoaded(ns::Object* result)
{
    auto* page = dynamic_cast<PaginatedResourceResponse*>(result);
    // Appending needs the table built from the first page, so its absence is handled as a failure
    // too.
    if (!page || !mDuelResultsTableViewController) {
        onLoadFailed(nullptr);
        return;
    }
    hideLoadingScreen();
    DuelResultTableViewController::DuelResults duels;
    createTypedSeriesFromPaginatedResponse(page, duels);
    mDuelResultsTableViewController->appendDuelResultsToEnd(duels);
    // The last page has now been appended, so the table must stop offering a further request.
    if (page->isLastPage())
        mDuelResultsTableViewController->disablePagination();
}

void DuelHistoryView::onLoadFailed(ns::Object*)
{
    // The loading screen has to go first, whether the failure came from the first page or an older
    // one, as both requests put it up.
    hideLoadingScreen();
    showConfirmationActionSheet(ArenaPageTexts::kDownloadFailed, "OK", "",
                                &DuelHistoryView::onAcceptedInvalidConnection);
}

// Leaving is the one way on after a failure: the page is popped and not loaded again, even if
// earlier results were already listed.
void DuelHistoryView::onAcceptedInvalidConnection()
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popViewControllerAnimated(true);
}

void DuelHistoryView::onSelectedDuelResult(ns::Object* result)
{
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    VYUINavigationController* navigation = getNavigationController();
    if (!box || !navigation)
        return;
    // Passes false for the ghost's side, which leaves the card free to put a winning challenger on
    // the left.
    navigation->pushViewController(
        CommunityPageLinks::duelResult(box->getAs<ArenaDuelResult>(), false, "Duel Result", "Duel").get(), true);
}

void DuelHistoryView::showGhostDetailView(UILiteView*)
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(CommunityPageLinks::ghostProfile(mOwnerGhost).get(), true);
}

void DuelHistoryView::characterProfileClicked(UILiteView*)
{
    // The main-menu target is this page with no selector: the profile gets no main-menu action.
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(CommunityPageLinks::profileOf(mOwnerCharacter, true, "Main Menu").get(), true);
}
