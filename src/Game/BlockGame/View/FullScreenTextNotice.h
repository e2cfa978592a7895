#pragma once
// A line of large text flying across the middle of the screen over a brightening band, with a
// whoosh in and a whoosh out. Queued in the board view's full-screen queue; builds its timeline
// at its first tick, that is when it reaches the front of the queue.

#include "Common/onRetainedPtr.h"
#include "GameComponent/IGameComponent.h"
#include "Math/onVector2.h"
#include "Timeline/Timeline.h"

#include <string>

class FullScreenTextNotice : public IGameComponent
{
public:
    FullScreenTextNotice(onRetainedPtr<NSString> text, float fontSize, onRetainedPtr<NSString> fontAssetName,
                         onVector2 const& centre, onVector2 const& textOffset, float bandHalfHeight, float holdTime);

    void render() override;
    Timeline const& getTimeline() const { return *mTimeline; }
    std::string const& getText() const { return *mText; }

    // The key frame times for a hold time H: band at 0, slide and first sound at 0.1, second
    // sound at T = H + 0.2 H + 0.1.
    static float slideOutTime(float holdTime) { return holdTime + 0.2f * holdTime + 0.1f; }

protected:
    void initializeWithComponents() override;
    bool nviTick(float dt) override;

private:
    onPointer<Timeline> mTimeline;
    onRetainedPtr<NSString> mText;
    onRetainedPtr<NSString> mFontAssetName;
    float mFontSize;
    onVector2 mCentre;
    float mBandHalfHeight;
    onVector2 mTextOffset;
    float mHoldTime;
};
