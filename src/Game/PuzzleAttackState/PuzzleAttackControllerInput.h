#pragma once
// Touches of team one's player in the puzzle-attack state, in the landscape 2D space: a finger
// touching down chooses a block, moving it sideways slides the block over its neighbour and
// swaps the two at 39 points, lifting it puts whatever is still chosen back home. A second
// finger cancels the drag. Touches only act while the model allows combat input.
//
// Its type record names IGameComponent as parent, although the class is a touch controller.

#include "Input/IInputController.h"

class PuzzleAttackModel;

class PuzzleAttackControllerInput : public IInputController
{
public:
    ON_DECLARE_RTTI

    // Each receives, in the engine's order, the touches of this event, then all touches now on
    // the screen.
    void onTouchesBegan(InputMessageList const& changed, InputMessageList const& all) override;
    void onTouchesMoved(InputMessageList const& changed, InputMessageList const& all) override;
    void onTouchesEnded(InputMessageList const& changed, InputMessageList const& all) override;

private:
    PuzzleAttackModel* model() const;
};
