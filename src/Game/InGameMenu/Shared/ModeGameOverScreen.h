#pragma once
// Base of the game modes' game-over screens, shown as a modal screen over the stopped game:
// the screen's title, short title and background image, "Return to Map" (the world map in the
// town zone, without confirmation) and the mode's play-again action. Main thread only.
//
// A mode's screen: class XGameOverView : public InGameStatsScreen<ModeGameOverScreen, Snapshot>.

#include "Game/Menus/VYUIViewController.h"

#include <string>

class ModeGameOverScreen : public VYUIViewController
{
public:
    ModeGameOverScreen(std::string const& title, std::string const& shortTitle, std::string const& backgroundImageName);

    // "Return to Map".
    void onQuit(ui::Control* sender);
    // The play-again button: the mode's location screen.
    virtual void onPlayAgain(ui::Control* sender) = 0;
};
