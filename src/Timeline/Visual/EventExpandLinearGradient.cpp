/*
 * Each tick turns the time since activation into a fraction from 0 to 1, and render scales the
 * band's half height by it, drawing two untextured quads that meet on the centre line.
 */
#include "Timeline/Visual/EventExpandLinearGradient.h"

#include "Graphics/Rendering/vygl.h"

namespace {
// The main screen's width in points.
constexpr float cgScreenWidth = 320.0f;
} // namespace

EventExpandLinearGradient::EventExpandLinearGradient(float expandTime, float collapseStartTime, float centreLineY,
                                                     float fullHalfHeight)
    : mUpperStartLine(centreLineY - fullHalfHeight), mFullHalfHeight(fullHalfHeight), mExpandTime(expandTime),
      mCollapseStartTime(collapseStartTime)
{}

void EventExpandLinearGradient::nviOnActivated()
{
    mTime = 0.0f;
    mFraction = 0.0f;
}

void EventExpandLinearGradient::tick(float dt)
{
    mTime += dt;
    mFraction = mTime / mExpandTime;
    // Replaces the growing fraction: with expand time 0.5 and collapse start 2, time 2.25 gives 1
    // - 0.25 / 0.5 = 0.5. The shrink counts down from 1, so it joins on smoothly only if the
    // collapse starts no earlier than the expand time.
    if (mTime > mCollapseStartTime) {
        float const collapsed = (mTime - mCollapseStartTime) / mExpandTime;
        mFraction = 1.0f - collapsed;
        if (collapsed >= 1.0f) {
            mFraction = 0.0f;
            mIsFinished = true;
        }
    }
    // Holds the band at full height between growing and shrinking, when the quotient passes 1.
    if (mFraction > 1.0f)
        mFraction = 1.0f;
}

void EventExpandLinearGradient::render()
{
    float const centre = mUpperStartLine + mFullHalfHeight;
    float const top = centre - mFullHalfHeight * mFraction;
    float const bottom = centre + mFullHalfHeight * mFraction;
    // Four bytes a corner, in the order of the vertices below: alpha is 0 on the outer edge and
    // 255 on the centre line.
    unsigned char upperColours[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255};
    unsigned char lowerColours[] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0};
    float upper[] = {0.0f, top, 0.0f, cgScreenWidth, top, 0.0f, 0.0f, centre, 0.0f, cgScreenWidth, centre, 0.0f};
    float lower[] = {0.0f, centre, 0.0f, cgScreenWidth, centre, 0.0f, 0.0f, bottom, 0.0f, cgScreenWidth, bottom, 0.0f};
    vyglBindTexture(0);
    vyglRenderQuad(upper, nullptr, upperColours);
    vyglRenderQuad(lower, nullptr, lowerColours);
}
