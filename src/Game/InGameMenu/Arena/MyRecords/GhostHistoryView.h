#pragma once
// The local player's earlier (no longer active) ghosts, 25 a page, under "Old Summoned Ghosts",
// with "Older Ghosts" while further pages exist; a selected ghost opens its profile. Without a
// local account the page only asks the player to set one up.

#include "Game/Menus/VYUIViewController.h"

class GhostSummaryTableViewController;

class GhostHistoryView final : public VYUIViewController
{
public:
    static constexpr int kGhostsPerPage = 25;
    static constexpr char const* kNoAccountText = "You must set up your account before you can access your ghosts.";

    GhostHistoryView(std::string const& title, std::string const& shortTitle);

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }

    void onListLoaded(ns::Object* page);
    void onOlderGhostsRequested(int section);
    void onLoadedOlderGhosts(ns::Object* page);
    void onLoadFailed(ns::Object* reply);
    void onAcceptedInvalidConnection();
    void onSelectedGhost(ns::Object* ghost);

    GhostSummaryTableViewController* table() const { return mGhostTableController.get(); }
    int lastPageLoaded() const { return mLastPageLoaded; }

private:
    // Asks for a page of the local character's inactive ghosts (0: the service's first page).
    bool requestPage(int page, void (GhostHistoryView::*loaded)(ns::Object*));

    ns::Ref<GhostSummaryTableViewController> mGhostTableController;
    // The page of the last answer; the next older page is one more.
    int mLastPageLoaded = 0;
};
