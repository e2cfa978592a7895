/*
 * Lists the local player's inactive ghosts, one page at a time. loadView checks for an account and
 * requests page 0, and onListLoaded builds the table from the answer. The row for older ghosts
 * then requests the page after mLastPageLoaded, and onLoadedOlderGhosts appends it to the same
 * table. A missing account or a failed load ends in a sheet whose acceptance pops this screen.
 */
#include "Game/InGameMenu/Arena/MyRecords/GhostHistoryView.h"

#include "Common/onOCDelegate.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/InGameMenu/Arena/ArenaPageTexts.h"
#include "Game/InGameMenu/Arena/Ghosts/GhostSummaryTableViewController.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"
#include "Kernel/Resource/PaginatedResourceResponse.h"
#include "Kernel/Resource/onOCResourcePtr.h"

GhostHistoryView::GhostHistoryView(std::string const& title, std::string const& shortTitle)
    : VYUIViewController(title, shortTitle)
{}

void GhostHistoryView::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    view->setBackgroundColor(ui::Color::clearColor());
    view->setOpaque(false);
    // The view is in place before the sheet or the loading screen is asked for.
    setView(view.get());
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts || !accounts->doesLocalAccountExist() || !accounts->getLocalAccount()) {
        showConfirmationActionSheet(kNoAccountText, "OK", "", &GhostHistoryView::onAcceptedInvalidConnection);
        return;
    }
    // Shown before the request, because requestPage can fail on the spot and onLoadFailed then
    // hides it again.
    showLoadingScreen();
    requestPage(0, &GhostHistoryView::onListLoaded);
}

// The handler passed in decides what the answer does: build the table for the first page, or
// append to it for later ones. A false return has already been reported through onLoadFailed, so
// callers need not act on it.
bool GhostHistoryView::requestPage(int page, void (GhostHistoryView::*loaded)(ns::Object*))
{
    onOCDelegate failed(this, &GhostHistoryView::onLoadFailed);
    AccountRepository* accounts = AccountRepository::Instance();
    // Looked up anew for every request, since an older page may be asked for long after loadView
    // made its own check.
    PlayerAccount* account = accounts && accounts->doesLocalAccountExist() ? accounts->getLocalAccount() : nullptr;
    ArenaGhostRepository* ghosts = ArenaGhostRepository::Instance();
    if (!account || !ghosts) {
        failed.invoke(nullptr);
        return false;
    }
    ghosts->loadInactiveGhostsForCharacter(account->getCharacterSummary(), onOCDelegate(this, loaded), failed, page,
                                           kGhostsPerPage);
    return true;
}

void GhostHistoryView::onListLoaded(ns::Object* result)
{
    auto* page = dynamic_cast<PaginatedResourceResponse*>(result);
    // An answer of another type counts as a failed load. onLoadFailed hides the loading screen
    // itself, so the call below serves only the good case.
    if (!page) {
        onLoadFailed(nullptr);
        return;
    }
    hideLoadingScreen();
    // The counter follows the answers, so the first "Older Ghosts" asks for the page after the
    // one shown (the first request carries no page number).
    mLastPageLoaded = static_cast<int>(page->currentPage());
    ui::Rect const bounds = ui::Screen::mainScreen().bounds();
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    GhostSummaryTableViewController::Ghosts ghosts;
    createTypedSeriesFromPaginatedResponse(page, ghosts);

    ns::Ref<ui::View> header = ui::View::create(ui::Rect());
    ns::Ref<ui::Label> caption = ui::Label::create(ui::Rect());
    caption->setFont(ui::Font::boldSystemFontOfSize(14));
    caption->setTextColor(ui::Color::whiteColor());
    caption->setBackgroundColor(ui::Color::clearColor());
    header->addSubview(caption.get());
    // The caption fills 80 to 100 of the header's 105 points, which leaves the space above it
    // empty and 5 points below.
    header->setFrame(ui::Rect(0, 0, 300, 105));
    caption->setFrame(ui::Rect(20, 80, 280, 20));
    caption->setText("Old Summoned Ghosts");

    mGhostTableController =
        ns::make<GhostSummaryTableViewController>(bounds, ghosts, skin.get(), header.get(), nullptr);
    mGhostTableController->setOnSelectionCallback(this, &GhostHistoryView::onSelectedGhost);
    // A first page that is also the last gets no row for older ghosts. The top end has no text, so
    // it needs no action either.
    if (!page->isLastPage())
        mGhostTableController->setupPagination<GhostHistoryView>(std::nullopt, std::string("Older Ghosts"), this,
                                                                 nullptr, &GhostHistoryView::onOlderGhostsRequested);
    view()->addSubview(mGhostTableController->view());
    // The table was just added above the other subviews, so the bars have to be raised over it
    // again.
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
}

void GhostHistoryView::onOlderGhostsRequested(int)
{
    showLoadingScreen();
    // The counter moves only when an answer arrives: after page 0 this asks for 1, and a failed
    // request leaves it at 0.
    requestPage(mLastPageLoaded + 1, &GhostHistoryView::onLoadedOlderGhosts);
}

void GhostHistoryView::onLoadedOlderGhosts(ns::Object* result)
{
    auto* page = dynamic_cast<PaginatedResourceResponse*>(result);
    if (!page || !mGhostTableController) {
        onLoadFailed(nullptr);
        return;
    }
    hideLoadingScreen();
    mLastPageLoaded = static_cast<int>(page->currentPage());
    GhostSummaryTableViewController::Ghosts ghosts;
    createTypedSeriesFromPaginatedResponse(page, ghosts);
    // Ghosts already listed are dropped here, which matters when the list has shifted between two
    // requests. The page counter has moved on even if nothing new is left to add.
    mGhostTableController->appendGhostsToEnd(ghosts);
    if (page->isLastPage())
        mGhostTableController->disableBottomPagination();
}

// Serves the first page and the older ones alike, so accepting the sheet after a failed older page
// also leaves the screen, with the ghosts already listed.
void GhostHistoryView::onLoadFailed(ns::Object*)
{
    hideLoadingScreen();
    showConfirmationActionSheet(ArenaPageTexts::kDownloadFailed, "OK", "",
                                &GhostHistoryView::onAcceptedInvalidConnection);
}

void GhostHistoryView::onAcceptedInvalidConnection()
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popViewControllerAnimated(true);
}

void GhostHistoryView::onSelectedGhost(ns::Object* result)
{
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    VYUINavigationController* navigation = getNavigationController();
    if (!box || !navigation)
        return;
    // Pushed on top of this screen, so going back returns to the list with the pages loaded so
    // far.
    navigation->pushViewController(CommunityPageLinks::ghostProfile(box->getAs<ArenaGhost>()).get(), true);
}
