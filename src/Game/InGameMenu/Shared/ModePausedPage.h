#pragma once
// Base of the game modes' paused pages ("Current Game" in the main menu hub): the leave button's
// confirmation sheet ("Really end your current game?", black translucent) with the mode's cancel
// and leave texts. Confirming (the destructive button, index 0) runs the mode's own ending of the
// game, then starts the world map in the town zone in place of the game; cancelling changes
// nothing. Resuming is the hub's forward button (MainMenuPageController). Main thread only.
//
// A mode's page: class XPausedView : public InGameStatsScreen<ModePausedPage, Snapshot>.

#include "Game/MainMenuPageController.h"
#include "Host/UIKit/ActionSheet.h"

#include <string>

class ModePausedPage : public MainMenuPageController
{
public:
    static constexpr char const* kTitle = "Current Game";
    static constexpr char const* kQuitSheetTitle = "Really end your current game?";

    ModePausedPage(std::string cancelText, std::string leaveText);
    ~ModePausedPage() override;

    // Action of the leave button: shows the confirmation sheet.
    void onQuit(ui::Control* sender);
    void actionSheet(ui::ActionSheet& sheet, int buttonIndex) override;
    ui::ActionSheet* quitSheet() const { return mQuitSheet.get(); }

protected:
    // The mode's ending of a confirmed quit, before the map replaces the game (the Mine and the
    // Smith count the game as quit through their turn policy; the Tower does nothing).
    virtual void onLeaveConfirmed() {}

private:
    std::string mCancelText;
    std::string mLeaveText;
    ns::Ref<ui::ActionSheet> mQuitSheet;
};
