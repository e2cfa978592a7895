#pragma once
// STAND-IN: replaced by the puzzle engine's rule engine.
// The rule engine component of a block game. (Minimal form until the board engine exists: what
// the screen flow and the restore of a saved game ask of it.)

#include "GameComponent/IGameComponent.h"
#include "Host/UIKit/ViewController.h"

class BlockGameModel : public IGameComponent
{
public:
    ON_DECLARE_RTTI

    // Set by the restore of a saved game before its first tick: no intro state is pushed.
    void setIsStartingInProgressGame(bool starting) { mIsStartingInProgressGame = starting; }
    bool isStartingInProgressGame() const { return mIsStartingInProgressGame; }
    // The page the main menu shows as "Current Game" for this paused game (none here).
    ns::Ref<ui::ViewController> getSummaryController() { return {}; }
    // Ends the game at once.
    void immediatelyEndGame() { mHasEnded = true; }
    bool hasEnded() const { return mHasEnded; }

private:
    bool mIsStartingInProgressGame = false;
    bool mHasEnded = false;
};
