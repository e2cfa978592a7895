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

    // Each receives the active touches (all on the screen), then the touches of this event.
    void onTouchesBegan(InputMessageList const& active, InputMessageList const& event) override;
    void onTouchesMoved(InputMessageList const& active, InputMessageList const& event) override;
    void onTouchesEnded(InputMessageList const& active, InputMessageList const& event) override;

private:
    PuzzleAttackModel* model() const;
};
