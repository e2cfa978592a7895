#pragma once
// The Smith's game-over screens: "Blueprint Built" with the forged weapon and "Blueprint Not
// Built" with the progress reached. Both offer "Return to Map" (no confirmation) and another
// attempt from the Smith's location screen. Each owns the game's snapshot.

#include "Game/BlockGame/Smithing/SpecialGameStateForSmithingMenu.h"
#include "Game/Menus/VYUIViewController.h"

#include <memory>

class UILiteTableViewController;
class UILiteTableViewSection;
class UISkin;

class SmithingGameOverView : public VYUIViewController
{
public:
    SmithingGameOverView(std::unique_ptr<SpecialGameStateForSmithingMenu>& state, std::string const& title,
                         std::string const& shortTitle);
    ~SmithingGameOverView() override;

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }
    virtual ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin) = 0;
    void onQuit(ui::Control* sender);
    void onPlayAgain(ui::Control* sender);

    SpecialGameStateForSmithingMenu const* menuState() const { return mMenuState.get(); }
    UILiteTableViewController* table() const { return mStatsTableViewController.get(); }

protected:
    std::unique_ptr<SpecialGameStateForSmithingMenu> mMenuState;
    ui::Rect mTableRect;
    ns::Ref<UILiteTableViewController> mStatsTableViewController;
};

class SmithingGameOverViewPositive : public SmithingGameOverView
{
public:
    explicit SmithingGameOverViewPositive(std::unique_ptr<SpecialGameStateForSmithingMenu>& state);
    static ns::Ref<SmithingGameOverViewPositive> create(std::unique_ptr<SpecialGameStateForSmithingMenu>& state);

    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin) override;
    ns::Ref<ui::View> createHeaderForSection(int section, UISkin* skin);
    // Whether the local character still has an owned blueprint not completed.
    static bool hasAnotherBlueprint();
    ui::Button* playAgainButton() const { return mPlayAgain.get(); }

private:
    ns::Ref<ui::Button> mPlayAgain;
};

class SmithingGameOverViewNegative : public SmithingGameOverView
{
public:
    explicit SmithingGameOverViewNegative(std::unique_ptr<SpecialGameStateForSmithingMenu>& state);
    static ns::Ref<SmithingGameOverViewNegative> create(std::unique_ptr<SpecialGameStateForSmithingMenu>& state);

    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin) override;
    ns::Ref<ui::View> createHeaderForSection(int section, UISkin* skin);
    SmithingProgress const& progress() const { return mProgress; }

private:
    SmithingProgress mProgress;
};
