#pragma once
// A texture that slides in from off screen towards a point, drifts past it, and optionally
// slides out beyond it; it ends once it has come to rest. It has no stored type of its own,
// so a saved timeline cannot rebuild it.

#include "Common/onRetainedPtr.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Math/onVector2.h"
#include "Timeline/ITimelineEvent.h"

#include <cstddef>
#include <deque>

class EventSlideInTexture : public ITimelineEvent
{
public:
    // `direction` is expected to be of unit length.
    EventSlideInTexture(onRetainedPtr<Texture2D> texture, onVector2 const& target, onVector2 const& direction,
                        float slideTime, float driftTime, onVector2 const& offset, float nearFactor, float farFactor,
                        bool slideOut);

    void tick(float dt) override;
    void render() override;

    onVector2 getCurrentPoint() const { return mCurrentPoint; }
    int getPhase() const { return mPhase; }

protected:
    void nviOnActivated() override;

private:
    static constexpr std::size_t kTrailLength = 1;

    onVector2 nearPoint(float factor) const;
    onVector2 offScreenPoint(float factor) const;

    onRetainedPtr<Texture2D> mTexture;
    onVector2 mTarget;
    onVector2 mDirection;
    float mSlideTime;
    float mDriftTime;
    onVector2 mOffset;
    float mNearFactor;
    float mFarFactor;
    bool mSlideOut;
    onVector2 mStartPoint;
    onVector2 mEndPoint;
    onVector2 mCurrentPoint;
    std::deque<onVector2> mTrail;
    int mPhase = 0;
    float mTime = 0.0f;
    float mFraction = 0.0f;
};
