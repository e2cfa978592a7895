#pragma once
// A leaderboard of the records hall: the first 25 ghosts of the world list or of the player's
// friends' list, as a table of ghost cards; a tapped card opens the ghost's profile. It shows
// page 1 only.

#include "Game/Menus/VYUIViewController.h"

class GhostSummaryTableViewController;

class ArenaLeaderBoardView final : public VYUIViewController
{
public:
    enum Type { World = 0, Friends = 1 };
    static constexpr int kGhostsPerPage = 25;

    // initWithTitle:andShortTitle:andLeaderBoardType:
    ArenaLeaderBoardView(std::string const& title, std::string const& shortTitle, int leaderBoardType);

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }

    void onListLoaded(ns::Object* page);
    void onLoadFailed(ns::Object* reply);
    void onSelectedGhost(ns::Object* ghost);
    void onAcceptedInvalidConnection();

    int leaderBoardType() const { return mLeaderBoardType; }
    GhostSummaryTableViewController* table() const { return mGhostTableController.get(); }

private:
    ns::Ref<GhostSummaryTableViewController> mGhostTableController;
    int mLeaderBoardType = World;
};
