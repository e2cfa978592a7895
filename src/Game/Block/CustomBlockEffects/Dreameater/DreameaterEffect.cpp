/*
 * Runs a line effect as a small state machine: the beam extends, plays a transition, holds as a
 * strip and then fades. nviTick moves the state and the lengths on, and render only reads them.
 * The transition's end arrives through the animation observer callback, which sets a flag that the
 * same tick consumes. A separate clock, elapsed, decides when fading starts and when the effect
 * ends. A restored effect skips the beam and transition and is checked before it may be drawn.
 */
#include "Game/Block/CustomBlockEffects/Dreameater/DreameaterEffect.h"

#include "Game/Block/CustomBlockEffects/ClassPowerAssets.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Graphics/Rendering/vygl.h"

#include <algorithm>
#include <cmath>

ON_IMPLEMENT_RTTI_DESERIALIZABLE(DreameaterEffect, IViewEffect);

namespace {

// Lines are at most a board's height long; anything beyond is not a saved board's.
constexpr float kMaxExtentInCells = 64.0f;

// Infinities and NaN fail isfinite, and the range lets -1 through as the lowest extent.
bool isExtent(float v) { return std::isfinite(v) && v >= -1.0f && v <= kMaxExtentInCells; }

} // namespace

DreameaterEffect::DreameaterEffect(onVector2 const& at, onPointer<BlockGameView> view, EffectDirection dir, float left,
                                   float right, float life)
    : direction(dir), duration(life), leftExtent(left), rightExtent(right), maxExtent(std::max(left, right)),
      position(at), mBeamSound(assetNamed<SoundEffect>("sfx_dreameater_beam"))
{
    if (view)
        blockWidth = view->getBlockSizeInPixels(true);
    _initSprites();
    ++mBeamSoundCount;
    classpowers::playOnce(mBeamSound);
}

DreameaterEffect::DreameaterEffect(ISerializer* serializer) : mBeamSound(assetNamed<SoundEffect>("sfx_dreameater_beam"))
{
    _initSprites();
    serialize(serializer);
}

DreameaterEffect::~DreameaterEffect() = default;

void DreameaterEffect::_initSprites()
{
    // The descriptors are shared and built once, but the sprites below belong to each effect and
    // have to be bound every time.
    if (!sHasInitializedDescriptors) {
        sHasInitializedDescriptors = true;
        // The descriptor takes rows before columns.
        sBeamDescriptor = new AnimationDescriptor("tex_fx_pop_dreameater_beam", 5, 1, 5, 1.75f, true);
        sCapDescriptor = new AnimationDescriptor("tex_fx_pop_dreameater_cap", 1, 1.0f, false);
        sTransitionDescriptor = new AnimationDescriptor("tex_fx_pop_dreameater_transition", 4, 2, 8, 1.0f, false);
        sStasisDescriptor = new AnimationDescriptor("tex_fx_pop_dreameater_stasis", 2, 16, 32, 2.0f, false);
    }
    mBeam.changeDescriptor(sBeamDescriptor, 1.0f, AnimatedSprite::kForward);
    mCap.changeDescriptor(sCapDescriptor, 1.0f, AnimatedSprite::kForward);
    mTransition.changeDescriptor(sTransitionDescriptor, 1.0f, AnimatedSprite::kForward);
    mStasis.changeDescriptor(sStasisDescriptor, 1.0f, AnimatedSprite::kForward);
    // The observer is a plain pointer to this effect, which also owns the sprite, so neither
    // outlives the other.
    mTransition.mObserver = this;
    mTransition.mUserData = nullptr;
}

void DreameaterEffect::onAnimationHasLooped(AnimatedSprite& sprite, AnimationDescriptor const&, void*)
{
    // Only a flag is set here, because this runs inside mTransition.tick; nviTick changes the
    // state once that call has returned.
    if (&sprite == &mTransition)
        mTransitionLooped = true;
}

// Returning false ends the effect. The lifetime depends on elapsed alone, so a duration shorter
// than the phases cuts them off wherever they are.
bool DreameaterEffect::nviTick(float dt)
{
    if (mDropped)
        return false;
    elapsed += dt;
    switch (mState) {
    case kExtending:
        mCurrentExtent += dt * kCellsPerSecond;
        if (mCurrentExtent >= maxExtent) {
            // Clamped so that a long frame cannot draw the beam past the last cell of the longer
            // side.
            mCurrentExtent = maxExtent;
            mNextState = kHolding;
            mState = kTransition;
            mTransition.changeDescriptor(sTransitionDescriptor, 1.0f, AnimatedSprite::kForward);
        }
        mBeam.tick(dt);
        mCap.tick(dt);
        break;
    case kTransition:
        mTransition.tick(dt);
        // Frame 4 is the middle of the eight transition frames, so the strip appears under way and
        // overlaps the second half of the transition.
        if (mTransition.getCurrentFrame() >= 4)
            mStasisShown = true;
        // The flag is cleared as it is used, and mNextState was set to kHolding when the beam
        // reached full length.
        if (mTransitionLooped) {
            mTransitionLooped = false;
            mState = mNextState;
        }
        break;
    case kHolding:
        if (elapsed >= kFadeStart)
            mState = kFading;
        break;
    case kFading:
        stasisAlpha -= dt;
        break;
    default:
        break;
    }
    // Outside the switch on purpose: the strip has to keep animating through the transition,
    // holding and fading alike.
    if (mStasisShown)
        mStasis.tick(dt);
    return elapsed < duration;
}

void DreameaterEffect::getDrawnLengths(float& lengthA, float& lengthB) const
{
    // Each side stops at its own extent while the other goes on: with extents 1 and 3 and a
    // current extent of 2, the lengths are 1 and 2.
    lengthA = std::min(mCurrentExtent, leftExtent);
    lengthB = std::min(mCurrentExtent, rightExtent);
    // With position.y at 200, a pitch of 48 and a length of 3, the beam would end at 56, above the
    // line at 110, so the length becomes (200 - 110) / 48 = 1.875 cells.
    if (direction == kVertical && position.y - lengthA * blockWidth < kTopLine)
        lengthA = (position.y - kTopLine) / blockWidth;
}

void DreameaterEffect::render()
{
    if (mDropped)
        return;
    float lengthA = 0.0f;
    float lengthB = 0.0f;
    getDrawnLengths(lengthA, lengthB);
    // Rows grow downward: 90 degrees points up, 270 down, 0 left and 180 right.
    float const angleA = direction == kVertical ? 90.0f : 0.0f;
    float const angleB = direction == kVertical ? 270.0f : 180.0f;
    vyglPushMatrix();
    vyglTranslatef(position.x, position.y, 0.0f);
    if (mState == kExtending || mState == kTransition) {
        _drawBeamAndTransition(lengthA, angleA);
        _drawBeamAndTransition(lengthB, angleB);
    }
    if (mStasisShown) {
        onVector2 const step = direction == kVertical ? onVector2(0.0f, 1.0f) : onVector2(1.0f, 0.0f);
        // The strip is drawn from its centre, which lies off the cell when the sides differ. With
        // extents 1 and 3 and a pitch of 48, it is 192 long and moves 48 towards the longer side.
        // The shift comes before the rotation because step is given in screen axes.
        float const shift = blockWidth * (rightExtent - leftExtent) / 2.0f;
        vyglTranslatef(step.x * shift, step.y * shift, 0.0f);
        vyglRotatef(angleA, 0.0f, 0.0f, 1.0f);
        vyglBlendingSet(kVyglBlendingAdditive);
        float const frameWidth = mStasis.frameWidth();
        // A frame width of zero gives a scale of zero instead of a division by zero.
        float const scaleX = frameWidth > 0.0f ? (leftExtent + rightExtent) * blockWidth / frameWidth : 0.0f;
        mStasis.renderFromCenter(onVector2(0.0f, 0.0f), onVector2(scaleX, 2.0f), 0);
        // Alpha blending is put back so that whatever is drawn next is not added onto the picture.
        vyglBlendingSet(kVyglBlendingAlpha);
    }
    vyglPopMatrix();
}

// Draws the beam towards negative x and lets the rotation point it, so both sides and both
// directions share one layout.
void DreameaterEffect::_drawBeamAndTransition(float length, float angle)
{
    vyglPushMatrix();
    vyglRotatef(angle, 0.0f, 0.0f, 1.0f);
    float const h = mBeam.frameHeight();
    float const x = -length * blockWidth;
    float const y = -h / 2.0f;
    // Only the length is stretched; the vertical scale stays 1, so the beam keeps its thickness at
    // any reach.
    float const stretch = length * (blockWidth / 46.0f) * 0.5f;
    if (mState == kTransition) {
        mTransition.render(onVector2(x, y), onVector2(stretch, 1.0f), 0);
    } else if (mState == kExtending) {
        // The cap is centred on the beam's far end and is not stretched with it.
        mCap.render(onVector2(x - mCap.frameWidth() / 2.0f, y), 1.0f, 0);
        mBeam.render(onVector2(x, y), onVector2(stretch, 1.0f), 0);
    }
    vyglPopMatrix();
}

void DreameaterEffect::nviSerialize(ISerializer* serializer)
{
    int dir = direction;
    // The direction travels as an int, so an unknown saved value can be tested below before it
    // becomes an enum.
    serializer->io("direction", dir);
    serializer->io("duration", duration);
    serializer->io("leftExtent", leftExtent);
    serializer->io("rightExtent", rightExtent);
    serializer->io("maxExtent", maxExtent);
    serializer->io("elapsed", elapsed);
    serializer->io("position", position);
    serializer->io("blockWidth", blockWidth);
    serializer->io("stasisAlpha", stasisAlpha);
    if (!serializer->isReading())
        return;
    classpowers::queuePoppingAssetsOf("dreameater");
    // A line no board can have (an unknown direction, extents that are not cell counts, times
    // or a pitch that are not numbers) is dropped rather than drawn across the screen.
    mDropped = (dir != kVertical && dir != kHorizontal) || !isExtent(leftExtent) || !isExtent(rightExtent) ||
               !isExtent(maxExtent) || !std::isfinite(duration) || !std::isfinite(elapsed) ||
               !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(blockWidth) ||
               blockWidth <= 0.0f || blockWidth > 512.0f || !std::isfinite(stasisAlpha);
    // This must follow the test above, which needs the raw value; afterwards the field holds one
    // of the two directions even if the effect is dropped.
    direction = dir == kHorizontal ? kHorizontal : kVertical;
    mStasisShown = true;
    mCurrentExtent = maxExtent;
    // The state itself is not saved. A stasisAlpha below 1 shows that fading had begun, and
    // anything else resumes holding until elapsed reaches kFadeStart.
    mState = stasisAlpha < 1.0f ? kFading : kHolding;
}
