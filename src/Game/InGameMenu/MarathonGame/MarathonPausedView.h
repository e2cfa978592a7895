#pragma once
// The Mine's page under the main menu hub's "Current Game" while a Mine game is paused: the
// crystals and the resources collected so far, and "Stop Mining and Return to Map", which asks
// for confirmation, ends the game as a quit game and returns to the town map. Resuming is the
// navigation bar's forward action (the base's). Owns its snapshot. Main thread, except the
// constructor, which the turn policy runs on the game thread and which touches no view.

#include "Game/BlockGame/Marathon/SpecialGameStateForMarathonMenu.h"
#include "Game/MainMenuPageController.h"

#include <memory>

class UILiteTableViewController;
class UILiteTableViewSection;
class UISkin;

class MarathonPausedView : public MainMenuPageController
{
public:
    // Takes the snapshot over, leaving the caller's holder empty.
    explicit MarathonPausedView(std::unique_ptr<SpecialGameStateForMarathonMenu>& menuState);
    ~MarathonPausedView() override;

    void loadView() override;
    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin);
    ns::Ref<ui::View> createHeaderForSection(int section, UISkin* skin);
    ns::Ref<ui::View> createFooterForSection(int section, UISkin* skin);
    void onQuit(ui::Control* sender);
    void actionSheet(ui::ActionSheet& sheet, int buttonIndex) override;

    SpecialGameStateForMarathonMenu const* menuState() const { return mMenuState.get(); }
    UILiteTableViewController* tableController() const { return mStatsTableViewController.get(); }
    ui::Button* leaveButton() const { return mLeaveButton.get(); }
    ui::ActionSheet* quitSheet() const { return mQuitSheet.get(); }

    static constexpr int kSectionCount = 2;

private:
    std::unique_ptr<SpecialGameStateForMarathonMenu> mMenuState;
    ui::Rect mTableRect;
    ns::Ref<UILiteTableViewController> mStatsTableViewController;
    ns::Ref<ui::Button> mLeaveButton;
    ns::Ref<ui::ActionSheet> mQuitSheet;
};
