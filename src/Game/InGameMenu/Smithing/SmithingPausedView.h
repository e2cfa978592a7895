#pragma once
// The Smith's paused page ("Current Game" under the main menu hub): the blueprint's progress
// (time left, percent complete) and the resources melded against the quota, with "Stop Smithing
// and Return to Map", which asks first and then ends the game as a quit game. It owns the
// game's snapshot. Resuming is the navigation bar's forward action (MainMenuPageController).

#include "Game/BlockGame/Smithing/SpecialGameStateForSmithingMenu.h"
#include "Game/MainMenuPageController.h"

#include <memory>

class UILiteTableViewController;
class UILiteTableViewSection;
class UISkin;

class SmithingPausedView : public MainMenuPageController
{
public:
    // Takes the snapshot over (the holder is left empty).
    explicit SmithingPausedView(std::unique_ptr<SpecialGameStateForSmithingMenu>& state);
    static ns::Ref<SmithingPausedView> create(std::unique_ptr<SpecialGameStateForSmithingMenu>& state);
    ~SmithingPausedView() override;

    void loadView() override;
    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin);
    ns::Ref<ui::View> createHeaderForSection(int section, UISkin* skin);
    void onQuit(ui::Control* sender);
    void onLeaveConfirmed();

    SpecialGameStateForSmithingMenu const* menuState() const { return mMenuState.get(); }
    SmithingProgress const& progress() const { return mProgress; }
    UILiteTableViewController* table() const { return mStatsTableViewController.get(); }

    static constexpr int kSections = 2;

private:
    std::unique_ptr<SpecialGameStateForSmithingMenu> mMenuState;
    ui::Rect mTableRect;
    ns::Ref<UILiteTableViewController> mStatsTableViewController;
    SmithingProgress mProgress;
};
