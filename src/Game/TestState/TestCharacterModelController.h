#pragma once
// The test state's touches: the first finger on the screen sets the model's position (in the
// portrait 2D space); two fingers touching down together pause the game and show the main
// menu.

#include "Input/IInputController.h"

class TestCharacterModelController : public IInputController
{
public:
    ON_DECLARE_RTTI

    // Each receives, in the engine's order, the touches of this event, then all touches now on
    // the screen.
    void onTouchesBegan(InputMessageList const& changed, InputMessageList const& all) override;
    void onTouchesMoved(InputMessageList const& changed, InputMessageList const& all) override;
    void onTouchesEnded(InputMessageList const&, InputMessageList const&) override {}
};
