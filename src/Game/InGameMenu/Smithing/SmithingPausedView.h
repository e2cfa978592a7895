#pragma once
// The Smith's paused page ("Current Game" under the main menu hub): the blueprint's progress
// (time left, percent complete) and the resources melded against the quota, with "Stop Smithing
// and Return to Map", which asks first ("Cancel" / "Leave Smith") and then ends the game as a
// quit game through the turn policy. It owns the game's snapshot.

#include "Game/BlockGame/Smithing/SpecialGameStateForSmithingMenu.h"
#include "Game/InGameMenu/Shared/InGameStatsScreen.h"
#include "Game/InGameMenu/Shared/ModePausedPage.h"

#include <memory>

class SmithingPausedView : public InGameStatsScreen<ModePausedPage, SpecialGameStateForSmithingMenu>
{
public:
    // Takes the snapshot over (the holder is left empty).
    explicit SmithingPausedView(std::unique_ptr<SpecialGameStateForSmithingMenu>& state);
    static ns::Ref<SmithingPausedView> create(std::unique_ptr<SpecialGameStateForSmithingMenu>& state);

    SmithingProgress const& progress() const { return mProgress; }
    UILiteTableViewController* table() const { return statsTableViewController(); }
    // The confirmed leave: the game ends as a quit game.
    void onLeaveConfirmed() override;

protected:
    int sectionCount() const override { return 2; }
    UILiteTableViewSection::Rows createRowsForSection(int section, UISkin const& skin, int widthLimit) override;
    ns::Ref<ui::View> createHeaderForSection(int section, UISkin const& skin) override;

private:
    SmithingProgress mProgress;
};
