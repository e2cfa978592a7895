#pragma once
// One short string in a bitmapped font that moves, turns, scales and fades from its start to
// its end values over its duration, then leaves its container. Never saved.

#include "Common/onRetainedPtr.h"
#include "GameComponent/IGameComponent.h"
#include "Math/onColor.h"
#include "Math/onVector2.h"

#include <string>

class TextEffectSimple : public IGameComponent
{
public:
    TextEffectSimple(float duration, onRetainedPtr<NSString> text, float startRotation, float endRotation,
                     float rotationOffset, onColor const& startColour, onColor const& endColour, float startScale,
                     float endScale, onVector2 const& startPosition, onVector2 const& endPosition, int fontId);

    void render() override;

    float getElapsed() const { return mElapsed; }
    std::string getText() const { return mText.str(); }
    onVector2 const& getStartPosition() const { return mStartPosition; }
    onVector2 const& getEndPosition() const { return mEndPosition; }

protected:
    bool nviTick(float dt) override;

private:
    onRetainedPtr<NSString> mText;
    onColor mStartColour;
    onColor mEndColour;
    float mStartScale;
    float mEndScale;
    onVector2 mStartPosition;
    onVector2 mEndPosition;
    float mDuration;
    float mElapsed = 0;
    int mFontId;
    float mStartRotation;
    float mEndRotation;
    float mRotationOffset;
};
