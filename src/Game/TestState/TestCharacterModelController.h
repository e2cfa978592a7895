#pragma once
// The test state's touches: the first finger on the screen sets the model's position (in the
// portrait 2D space); two fingers touching down together pause the game and show the main
// menu.

#include "Input/IInputController.h"

class TestCharacterModelController : public IInputController
{
public:
    ON_DECLARE_RTTI

    // Each receives the active touches (all on the screen), then the touches of this event.
    void onTouchesBegan(InputMessageList const& active, InputMessageList const& event) override;
    void onTouchesMoved(InputMessageList const& active, InputMessageList const& event) override;
    void onTouchesEnded(InputMessageList const&, InputMessageList const&) override {}
};
