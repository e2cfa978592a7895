/*
 * Downloads one page of ghosts and shows it as a table over a transparent view. loadView puts up
 * the loading screen and picks the request by leaderboard type; the answer goes to onListLoaded or
 * onLoadFailed, and both take the loading screen down. Success builds the table, whose selection
 * callback opens a profile, while failure shows a message that leaves the page once confirmed.
 */
#include "Game/InGameMenu/Arena/RecordsHall/ArenaLeaderBoardView.h"

#include "Common/onOCDelegate.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/InGameMenu/Arena/ArenaPageTexts.h"
#include "Game/InGameMenu/Arena/Ghosts/GhostSummaryTableViewController.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Screen.h"
#include "Kernel/Resource/PaginatedResourceResponse.h"
#include "Kernel/Resource/onOCResourcePtr.h"

#include <cassert>

ArenaLeaderBoardView::ArenaLeaderBoardView(std::string const& title, std::string const& shortTitle, int leaderBoardType)
    : VYUIViewController(title, shortTitle), mLeaderBoardType(leaderBoardType)
{}

void ArenaLeaderBoardView::loadView()
{
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    view->setBackgroundColor(ui::Color::clearColor());
    view->setOpaque(false);
    // Set before any request, since onListLoaded adds the table to view().
    setView(view.get());
    showLoadingScreen();
    onOCDelegate loaded(this, &ArenaLeaderBoardView::onListLoaded);
    onOCDelegate failed(this, &ArenaLeaderBoardView::onLoadFailed);
    ArenaGhostRepository* ghosts = ArenaGhostRepository::Instance();
    if (!ghosts) {
        // Uses the ordinary failure path, so the player gets the message instead of a loading
        // screen that nothing would remove.
        failed.invoke(nullptr);
        return;
    }
    switch (mLeaderBoardType) {
    case World:
        ghosts->loadTopGhosts(loaded, failed, 1, kGhostsPerPage);
        break;
    case Friends:
        ghosts->loadFriendsGhosts(loaded, failed, 1, kGhostsPerPage);
        break;
    default:
        // The negated literal is always false, so the assertion stops a build that has assertions
        // enabled. With NDEBUG defined, an unknown type ends in the failure message.
        assert(!"Invalid leaderboard type");
        failed.invoke(nullptr);
        break;
    }
}

void ArenaLeaderBoardView::onListLoaded(ns::Object* result)
{
    // A null answer or one of another class gives null here and counts as a failed download;
    // onLoadFailed then hides the loading screen.
    auto* page = dynamic_cast<PaginatedResourceResponse*>(result);
    if (!page) {
        onLoadFailed(nullptr);
        return;
    }
    hideLoadingScreen();
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    GhostSummaryTableViewController::Ghosts ghosts;
    // An empty page has no case of its own: the table is built with whatever number of ghosts the
    // page yields.
    createTypedSeriesFromPaginatedResponse(page, ghosts);
    ui::Rect const bounds = ui::Screen::mainScreen().bounds();
    // Keeps the first card below the navigation bar.
    ns::Ref<ui::View> header = ui::View::create(ui::Rect(0, 0, bounds.width(), 72));
    header->setBackgroundColor(ui::Color::clearColor());
    header->setOpaque(false);
    // Held in a member because only the controller's view goes into the view tree, while the
    // controller carries the selection callback.
    mGhostTableController = ns::make<GhostSummaryTableViewController>(
        bounds, ghosts, skin.get(), header.get(), UILiteTableViewSection::defaultPaddingFooter().get());
    mGhostTableController->setOnSelectionCallback(this, &ArenaLeaderBoardView::onSelectedGhost);
    view()->addSubview(mGhostTableController->view());
    // The table has just been added on top of the other subviews and spans the whole screen, so
    // both bars must be raised above it again.
    bringNavigationBarToFront();
    bringNavigationFooterBarToFront();
}

void ArenaLeaderBoardView::onSelectedGhost(ns::Object* result)
{
    auto* box = dynamic_cast<onOCResourcePtr*>(result);
    VYUINavigationController* navigation = getNavigationController();
    // A selection that carries no resource reference is ignored, as is one made while the page has
    // no navigation controller.
    if (!box || !navigation)
        return;
    navigation->pushViewController(CommunityPageLinks::ghostProfile(box->getAs<ArenaGhost>()).get(), true);
}

void ArenaLeaderBoardView::onLoadFailed(ns::Object*)
{
    hideLoadingScreen();
    showConfirmationActionSheet(ArenaPageTexts::kDownloadFailed, "OK", "",
                                &ArenaLeaderBoardView::onAcceptedInvalidConnection);
}

void ArenaLeaderBoardView::onAcceptedInvalidConnection()
{
    // With no list to show, confirming the message returns to the page this one was opened from.
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popViewControllerAnimated(true);
}
