/*
 * Moves a texture through phases that tick steps along: 0 eases in from off screen to a near
 * point, 1 drifts evenly to a far point, 2 eases out if asked for, and 3 rests and finishes. Both
 * ends of each leg lie on a line along the direction, shifted by the offset. Render draws the
 * recorded trail, not the current point.
 */
#include "Timeline/Visual/EventSlideInTexture.h"

#include "Graphics/Rendering/vygl.h"
#include "Math/onInterpolation.h"

#include <algorithm>
#include <cmath>

namespace {

float slideDot(onVector2 const& a, onVector2 const& b) { return a.x * b.x + a.y * b.y; }

onVector2 lerpEaseIn(onVector2 const& a, onVector2 const& b, float t)
{
    return {onInterpolation::LERP_EASEIN(a.x, b.x, t), onInterpolation::LERP_EASEIN(a.y, b.y, t)};
}

onVector2 lerpEaseOut(onVector2 const& a, onVector2 const& b, float t)
{
    return {onInterpolation::LERP_EASEOUT(a.x, b.x, t), onInterpolation::LERP_EASEOUT(a.y, b.y, t)};
}

} // namespace

EventSlideInTexture::EventSlideInTexture(onRetainedPtr<Texture2D> texture, onVector2 const& target,
                                         onVector2 const& direction, float slideTime, float driftTime,
                                         onVector2 const& offset, float nearFactor, float farFactor, bool slideOut)
    : mTexture(std::move(texture)), mTarget(target), mDirection(direction), mSlideTime(slideTime),
      mDriftTime(driftTime), mOffset(offset), mNearFactor(nearFactor), mFarFactor(farFactor), mSlideOut(slideOut)
{}

onVector2 EventSlideInTexture::nearPoint(float factor) const
{
    float const d = std::fabs(slideDot(mDirection, mTarget));
    return mTarget - mDirection * (d * factor) + mOffset;
}

onVector2 EventSlideInTexture::offScreenPoint(float factor) const
{
    onVector2 halfSize;
    if (mTexture.get())
        halfSize = onVector2(mTexture.get()->contentSize().width * 0.5f, mTexture.get()->contentSize().height * 0.5f);
    // Adds the texture's half extent along the direction. With that same target and a texture 100
    // wide, h is 210, so factor 1 starts at x = -50 and factor -1 ends at 370.
    float const h = std::fabs(slideDot(mDirection, mTarget) + slideDot(mDirection, halfSize));
    return mTarget - mDirection * (h * factor) + mOffset;
}

void EventSlideInTexture::nviOnActivated()
{
    mPhase = 0;
    mTime = 0.0f;
    mFraction = 0.0f;
    mStartPoint = offScreenPoint(1.0f);
    mEndPoint = nearPoint(mNearFactor);
    mCurrentPoint = mStartPoint;
}

void EventSlideInTexture::tick(float dt)
{
    mTime += dt;
    if (mTrail.size() >= kTrailLength)
        mTrail.pop_front();
    // Records the point before this tick moves it, so what is drawn lags the current point by one
    // tick.
    mTrail.push_back(mCurrentPoint);

    switch (mPhase) {
    case 0:
        mFraction = mTime / mSlideTime;
        mCurrentPoint = lerpEaseIn(mStartPoint, mEndPoint, mFraction);
        if (mFraction >= 1.0f) {
            // The next leg starts from the point just reached, so the legs join without a jump.
            mStartPoint = mCurrentPoint;
            mEndPoint = nearPoint(-mFarFactor);
            mPhase = 1;
        }
        break;
    case 1:
        // The clock runs on from activation, so earlier legs are subtracted: with slide time 0.5
        // and drift time 2, time 1.5 is a fraction of 0.5.
        mFraction = (mTime - mSlideTime) / mDriftTime;
        mCurrentPoint = onVector2::Lerp(mStartPoint, mEndPoint, mFraction);
        if (mFraction >= 1.0f) {
            mStartPoint = mCurrentPoint;
            mEndPoint = offScreenPoint(-1.0f);
            mPhase = mSlideOut ? 2 : 3;
        }
        break;
    case 2:
        mFraction = (mTime - mSlideTime - mDriftTime) / mSlideTime;
        mCurrentPoint = lerpEaseOut(mStartPoint, mEndPoint, mFraction);
        if (mFraction >= 1.0f)
            mPhase = 3;
        break;
    default:
        mFraction = 1.0f;
        // With a trail of one entry this holds at once, so the event ends on its first tick in
        // phase 3.
        mIsFinished =
            std::all_of(mTrail.begin(), mTrail.end(), [&](onVector2 const& p) { return p == mTrail.front(); });
        break;
    }
}

void EventSlideInTexture::render()
{
    Texture2D* texture = mTexture.get();
    if (!texture)
        return;
    float const n = static_cast<float>(mTrail.size());
    for (std::size_t i = 0; i < mTrail.size(); ++i) {
        // Older entries are fainter; the newest has alpha n / n = 1.
        vyglColor4f(1.0f, 1.0f, 1.0f, static_cast<float>(i + 1) / n);
        texture->drawAtPoint(cg::Point{mTrail[i].x, mTrail[i].y});
    }
}
