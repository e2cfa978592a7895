#pragma once
// The Smith's game-over screens: "Blueprint Built" with the forged weapon and "Blueprint Not
// Built" with the progress reached. Both offer "Return to Map" (no confirmation) and another
// attempt from the Smith's location screen. Each owns the game's snapshot.

#include "Game/BlockGame/Smithing/SpecialGameStateForSmithingMenu.h"
#include "Game/InGameMenu/Shared/InGameStatsScreen.h"
#include "Game/InGameMenu/Shared/ModeGameOverScreen.h"

#include <memory>

class SmithingGameOverView : public InGameStatsScreen<ModeGameOverScreen, SpecialGameStateForSmithingMenu>
{
public:
    SmithingGameOverView(std::unique_ptr<SpecialGameStateForSmithingMenu>& state, std::string const& title,
                         std::string const& shortTitle);

    // Pushes a new Smith location screen onto this screen's navigation controller.
    void onPlayAgain(ui::Control* sender) override;
    UILiteTableViewController* table() const { return statsTableViewController(); }

protected:
    int sectionCount() const override { return 1; }
};

class SmithingGameOverViewPositive : public SmithingGameOverView
{
public:
    explicit SmithingGameOverViewPositive(std::unique_ptr<SpecialGameStateForSmithingMenu>& state);
    static ns::Ref<SmithingGameOverViewPositive> create(std::unique_ptr<SpecialGameStateForSmithingMenu>& state);

    // Whether the local character still has an owned blueprint not completed.
    static bool hasAnotherBlueprint();
    ui::Button* playAgainButton() const { return mPlayAgain; }

protected:
    UILiteTableViewSection::Rows createRowsForSection(int section, UISkin const& skin, int widthLimit) override;
    ns::Ref<ui::View> createHeaderForSection(int section, UISkin const& skin) override;

private:
    ui::Button* mPlayAgain = nullptr;
};

class SmithingGameOverViewNegative : public SmithingGameOverView
{
public:
    explicit SmithingGameOverViewNegative(std::unique_ptr<SpecialGameStateForSmithingMenu>& state);
    static ns::Ref<SmithingGameOverViewNegative> create(std::unique_ptr<SpecialGameStateForSmithingMenu>& state);

    SmithingProgress const& progress() const { return mProgress; }

protected:
    UILiteTableViewSection::Rows createRowsForSection(int section, UISkin const& skin, int widthLimit) override;
    ns::Ref<ui::View> createHeaderForSection(int section, UISkin const& skin) override;

private:
    SmithingProgress mProgress;
};
