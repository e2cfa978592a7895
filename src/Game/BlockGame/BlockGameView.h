#pragma once
// STAND-IN: replaced by the puzzle engine's board view.
// The board view of a game: a component of the running game, handed through to pop
// behaviours, and the target of the timeline's board shake. Stand-in until the board view is
// built; the shake only records its values.

#include "Timeline/NonVisual/ShakableBoard.h"

class BlockGameView : public ShakableBoard
{
public:
    static inline onRTTI s_RTTI{"BlockGameView", &ShakableBoard::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    struct Shake
    {
        float duration = 0.0f;
        float intensity = 0.0f;
        float fadeTime = 0.0f;
    };

    void shakeBoard(float duration, float intensity, float fadeTime) override
    {
        mLastShake = Shake{duration, intensity, fadeTime};
        ++mShakeCount;
    }

    Shake getLastShake() const { return mLastShake; }
    int getShakeCount() const { return mShakeCount; }

private:
    Shake mLastShake;
    int mShakeCount = 0;
};
