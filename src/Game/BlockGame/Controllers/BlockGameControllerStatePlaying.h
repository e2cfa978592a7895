#pragma once
// Ordinary play's touches: one finger drags (the view swaps, then the model updates the blocks
// at once so a swap matches within the touch), taps and double taps; two fingers swipe the
// rising board; a touch on the pause button pauses.

#include "Game/BlockGame/Controllers/IBlockGameController.h"

class BlockGameControllerStatePlaying : public IBlockGameController
{
public:
    void onTouchesBegan(InputMessageList const& changed, InputMessageList const& all) override;
    void onTouchesMoved(InputMessageList const& changed, InputMessageList const& all) override;
    void onTouchesEnded(InputMessageList const& changed, InputMessageList const& all) override;
    void tick(float) override;

    bool isMovingBlock() const { return mIsMovingBlock; }

private:
    bool mIsMovingBlock = false;
};
