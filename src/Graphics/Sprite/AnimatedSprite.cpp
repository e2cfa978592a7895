/*
 * Plays a sheet of equal frames laid out in a grid. changeDescriptor must come first: it supplies
 * the sheet, timing and direction that the rest relies on. tick then counts time down and advances
 * a frame index, and the render methods turn that index into a source rectangle and composite it
 * at a destination sized from the frame and a scale. While the sheet is unavailable, sizes are
 * zero and nothing is drawn.
 */
#include "Graphics/Sprite/AnimatedSprite.h"

#include "Graphics/OpenGL/Texture2D.h"

#include <cassert>
#include <cstdlib>

ON_IMPLEMENT_RTTI(AnimatedSprite, onSmartObject);

AnimatedSprite::AnimatedSprite() = default;

void AnimatedSprite::changeDescriptor(onPointer<AnimationDescriptor const> descriptor, float drawScale,
                                      Direction direction)
{
    assert(descriptor);
    if (descriptor.get() != mDescriptor.get())
        mDescriptor = descriptor;
    // Runs even when the descriptor is the same, so each call reloads the sheet and restarts
    // playback from frame 0.
    mSheet = mDescriptor->loadImage();
    mDrawScale = drawScale;
    mDirection = direction;
    mCurrentFrame = 0;
    mCountdown = mDescriptor->getDurationOfOneFrame();
    mPlaying = true;
}

void AnimatedSprite::tick(float dt)
{
    if (!mPlaying)
        return;
    mCountdown -= dt;
    // A frame lasting a whole number of ticks must step on its last tick: subtracting the tick
    // in single precision leaves a sliver above zero (0.25 s less 15 ticks of 1/60 s), which
    // would hold every frame one tick longer.
    constexpr float kRoundingSlack = 1e-4f;
    if (mCountdown > kRoundingSlack)
        return;
    const int frames = mDescriptor->getNumFrames();
    const float oneFrame = mDescriptor->getDurationOfOneFrame();
    // Whole frames missed beyond the one that is due. With frames of 0.1 s, a tick of 0.35 s
    // leaves -0.25 and gives 2, so the index moves by 3: from 6 of 8 frames to 1.
    const int overshot = int(-mCountdown / oneFrame);
    const int old = mCurrentFrame;
    // The next frame gets its full duration; the remainder of a late tick is not carried over.
    mCountdown = oneFrame;
    if (mDirection == kRandom) {
        // A one-frame sheet has no other frame to jump to.
        if (frames > 1) {
            do
                mCurrentFrame = std::rand() % frames;
            while (mCurrentFrame == old);
        }
    } else {
        mCurrentFrame = (old + overshot + 1) % frames;
    }
    // An index that did not grow has wrapped, and an overshoot of a whole sheet has wrapped even
    // if it did grow. A one-frame sheet therefore loops at every step, and a random jump to a
    // lower frame counts as a loop too.
    if (mCurrentFrame > old && overshot < frames)
        return;
    // Holding stops playback without telling the observer. Otherwise it is told once per tick,
    // however many loops were passed, and after the new frame is set.
    if (mDescriptor->isHoldingOnLastFrame()) {
        mPlaying = false;
        mCurrentFrame = frames - 1;
    } else if (mObserver) {
        mObserver->onAnimationHasLooped(*this, *mDescriptor, mUserData);
    }
}

void AnimatedSprite::setDirectionAndResumePlayback(Direction direction)
{
    // Asking for the current direction does not restart a stopped sprite. A change keeps the frame
    // index and countdown.
    if (direction == mDirection)
        return;
    mDirection = direction;
    mPlaying = true;
}

int AnimatedSprite::drawnFrame() const
{
    // The index counts upwards in either direction and is reversed only here, so tick needs no
    // backward case: index 2 of 8 draws frame 5.
    return mDirection == kBackward ? mDescriptor->getNumFrames() - 1 - mCurrentFrame : mCurrentFrame;
}

float AnimatedSprite::frameWidth() const
{
    ns::Ref<Texture2D> sheet = mSheet.get();
    return sheet ? sheet->contentSize().width / float(mDescriptor->getNumColumns()) : 0.0f;
}

float AnimatedSprite::frameHeight() const
{
    ns::Ref<Texture2D> sheet = mSheet.get();
    return sheet ? sheet->contentSize().height / float(mDescriptor->getNumRows()) : 0.0f;
}

cg::Rect AnimatedSprite::getFrameRectAtPoint(onVector2 topLeft, float sx, float sy) const
{
    return cg::makeRect(topLeft.x, topLeft.y, frameWidth() * sx, frameHeight() * sy);
}

cg::Rect AnimatedSprite::getFrameRectAtCenterPoint(onVector2 centre, float sx, float sy) const
{
    const float width = frameWidth() * sx;
    const float height = frameHeight() * sy;
    return cg::makeRect(centre.x - width / 2, centre.y - height / 2, width, height);
}

cg::Rect AnimatedSprite::getCurrentSourceRect(onVector2 scale) const
{
    const int frame = drawnFrame();
    const int columns = mDescriptor->getNumColumns();
    const float width = frameWidth();
    const float height = frameHeight();
    // Frames run left to right, then down: with 4 columns of 64 by 32, frame 6 starts at (128,
    // 32). The origin is cut to whole units but the size is not, so a 100-wide sheet of 3 columns
    // starts its third frame at 66. The scale stretches the size only, never the origin.
    return cg::makeRect(float(int(width * float(frame % columns))), float(int(height * float(frame / columns))),
                        width * scale.x, height * scale.y);
}

void AnimatedSprite::draw(cg::Rect destination, int mirror) const
{
    if (ns::Ref<Texture2D> sheet = mSheet.get())
        sheet->compositeToRect(destination, getCurrentSourceRect({1, 1}), mirror);
}

void AnimatedSprite::renderFromCenter(onVector2 const& centre, onVector2 const& scale, int mirror) const
{
    draw(getFrameRectAtCenterPoint(centre, scale.x, scale.y), mirror);
}

void AnimatedSprite::renderFromCenter(onVector2 const& centre, float scale, int mirror) const
{
    draw(getFrameRectAtCenterPoint(centre, scale, scale), mirror);
}

void AnimatedSprite::renderFromCenterUsingDesciptorScale(onVector2 const& centre, int mirror) const
{
    // Uses the scale given to changeDescriptor.
    draw(getFrameRectAtCenterPoint(centre, mDrawScale, mDrawScale), mirror);
}

void AnimatedSprite::render(onVector2 const& topLeft, onVector2 const& scale, int mirror) const
{
    draw(getFrameRectAtPoint(topLeft, scale.x, scale.y), mirror);
}

void AnimatedSprite::render(onVector2 const& topLeft, float scale, int mirror) const
{
    draw(getFrameRectAtPoint(topLeft, scale, scale), mirror);
}

void AnimatedSprite::bindAsMaskTexture() const
{
    // The mask takes the same source rectangle as draw, so it follows the animation only if bound
    // again after the frame changes.
    if (ns::Ref<Texture2D> sheet = mSheet.get())
        sheet->bindAsMask(getCurrentSourceRect({1, 1}));
}
