/*
 * Runs a timed effect whose tick decides when whisps appear and how fast they move. startOn hands
 * the effect its view and adds it to the particle layer; nviTick then advances the clock, derives
 * one speed factor from it, launches pulses and moves and fades the live whisps, and render draws
 * what the tick left. The factor scales motion, animation and fading, but not lifetimes or the
 * pulse timer. A save carries just the two times, so a restored effect starts with no whisps.
 */
#include "Game/Block/CustomBlockEffects/Timestopper/TimestopperEffect.h"

#include "Game/Block/CustomBlockEffects/ClassPowerAssets.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Graphics/Rendering/vygl.h"
#include "Math/onMath.h"

#include <algorithm>
#include <cmath>

ON_IMPLEMENT_RTTI_DESERIALIZABLE(TimestopperEffect, IViewEffect);

namespace {

float randomIn(onRange<float> const& range) { return onMath::LERP(range.mMin, range.mMax, onMath::UNIT_FRAND()); }

// 1 - LERP(0, 0.8, t / fast), never below 0.
float speedAt(float t)
{
    // Half-way through, at t = 1, the factor is 1 - 0.8 * 0.5 = 0.6. The final phase passes the
    // time left instead of the time gone, so the same curve runs backwards.
    float const s = 1.0f - onMath::LERP(0.0f, 0.8f, t / TimestopperEffect::sFastDuration);
    return s <= 0.0f ? 0.0f : s;
}

// Reaches sMaxAlpha after half a second of scaled time: t = 0.25 gives 0.5. Just the lower end is
// held here; nviTick passes values under 0.5 or keeps the smaller alpha.
float alphaFor(float t)
{
    float const a = onMath::LERP(0.0f, TimestopperEffect::sMaxAlpha, 2.0f * t);
    return a < 0.0f ? 0.0f : a;
}

} // namespace

// With a slow motion of 5 s the effect lasts 6 s: it slows down from 0 to 2, holds from 2 to 4 and
// speeds up from 4 to 6.
TimestopperEffect::TimestopperEffect(float slowMotionDuration)
    : mDuration(slowMotionDuration + sFastDuration * 0.5f),
      mStartSound(assetNamed<SoundEffect>("sfx_timestopper_start")),
      mEndSound(assetNamed<SoundEffect>("sfx_timestopper_end"))
{
    _initSprites();
}

TimestopperEffect::TimestopperEffect(ISerializer* serializer)
    : mStartSound(assetNamed<SoundEffect>("sfx_timestopper_start")),
      mEndSound(assetNamed<SoundEffect>("sfx_timestopper_end")), mRestored(true)
{
    _initSprites();
    serialize(serializer);
}

TimestopperEffect::~TimestopperEffect() = default;

onPointer<TimestopperEffect> TimestopperEffect::startOn(BlockGameView* view, float slowMotionDuration)
{
    if (!view)
        return nullptr;
    onPointer<TimestopperEffect> effect(new TimestopperEffect(slowMotionDuration));
    // The view is set first, as nviTick takes its time from it and stands still without one.
    effect->setView(view);
    view->addEffectComponent(onPointer<IGameComponent>(effect.get()), BlockGameView::kParticleLayerEffects);
    return effect;
}

void TimestopperEffect::_initSprites()
{
    if (!sWhispDescriptor)
        sWhispDescriptor = new AnimationDescriptor("tex_fx_pop_timestopper_whisp", 1, 1.0f, false);
}

void TimestopperEffect::_initStreak(Streak& streak)
{
    streak.sprite.changeDescriptor(sWhispDescriptor, 1.0f, AnimatedSprite::kForward);
    streak.startPosition.x = randomIn(sMinMaxSpawnRangeX);
    // Gives a start between y = 66.4 and y = 500; render subtracts the distance travelled, so
    // whisps move towards smaller y.
    streak.startPosition.y = 460.0f - randomIn(sMinMaxSpawnRangeY);
    streak.velocity = randomIn(sMinMaxVelocity);
    streak.acceleration = randomIn(sMinMaxAcceleration);
    streak.travelled = 0.0f;
    streak.lifetime = streak.remaining = randomIn(sMinMaxLifetime);
    streak.scaleY = randomIn(sMinMaxScaleY);
    streak.alpha = 0.0f;
    streak.alive = true;
}

void TimestopperEffect::initializeWithComponents()
{
    // A restored effect resumes quietly: its start sound was heard when the power fired.
    if (mRestored)
        return;
    ++mStartSoundCount;
    classpowers::playOnce(mStartSound);
}

bool TimestopperEffect::nviTick(float)
{
    // Stopped time is measured on the view's own clock, not the slowed one it accompanies.
    float const dt = mView ? mView->getMostRecentElapsedTime() : 0.0f;
    float const remainingBefore = mDuration - mElapsed;
    mElapsed += dt;
    float const remainingAfter = mDuration - mElapsed;

    if (mElapsed < sFastDuration) {
        mSpeedFactor = speedAt(mElapsed);
    } else if (remainingAfter < sFastDuration) {
        // The sound belongs to the one tick in which the time left drops below sFastDuration;
        // later ticks, also after a restore, find remainingBefore already under it.
        if (remainingBefore >= sFastDuration) {
            ++mEndSoundCount;
            classpowers::playOnce(mEndSound);
        }
        mSpeedFactor = speedAt(remainingAfter);
    }

    // The timer starts at 0 and is not saved, so a new or restored effect launches a pulse on its
    // first tick.
    mPulseTimer -= dt;
    if (mPulseTimer <= 0.0f) {
        for (int i = 0; i < sNumSpawnedPerPulse; ++i) {
            mStreaks.emplace_back();
            _initStreak(mStreaks.back());
        }
        // Reset, not advanced: a long frame delays the next pulse instead of spawning twice.
        mPulseTimer = sTimeBetweenPulses;
    }

    float const s = mSpeedFactor;
    bool const finalPhase = remainingAfter < sFastDuration;
    // A whisp that died last tick was drawn once more; it goes now.
    std::erase_if(mStreaks, [](Streak const& streak) { return !streak.alive; });
    for (Streak& streak : mStreaks) {
        streak.sprite.tick(dt * s);
        streak.travelled += dt * streak.velocity * s;
        streak.velocity += dt * streak.acceleration * s;
        streak.remaining -= dt;
        if (streak.remaining <= 0.0f) {
            streak.remaining = 0.0f;
            streak.alive = false;
        }
        // Scaling by the current factor stretches the fades while whisps are slow: at 0.2, a whisp
        // one second old counts as 0.2 and gets alpha 0.4.
        float const scaledAge = s * (streak.lifetime - streak.remaining);
        float const scaledRemaining = s * streak.remaining;
        // Alpha can only fall in this phase: the factor is climbing again, and without the minimum
        // a growing scaledRemaining could brighten a fading whisp.
        if (finalPhase)
            streak.alpha = std::min(streak.alpha, alphaFor(scaledRemaining));
        else if (scaledAge < 0.5f)
            streak.alpha = alphaFor(scaledAge);
        else if (scaledRemaining < 0.5f)
            streak.alpha = std::min(streak.alpha, alphaFor(scaledRemaining));
    }
    return mElapsed < mDuration;
}

void TimestopperEffect::render()
{
    // The scrolling boards draw their effects shifted by the board offset; undo it so the
    // whisps stay fixed to the screen.
    onVector2 offset(0.0f, 0.0f);
    if (mView && mView->IsA(&BlockGameScrollableView::s_RTTI))
        offset = static_cast<BlockGameScrollableView*>(mView)->getBoardOffset();
    vyglBlendingSet(kVyglBlendingAdditive);
    vyglPushMatrix();
    vyglTranslatef(-offset.x, -offset.y, 0.0f);
    for (Streak const& streak : mStreaks) {
        // The fade goes into the colour, since black adds nothing under additive blending.
        vyglColor4f(streak.alpha, streak.alpha, streak.alpha, 1.0f);
        streak.sprite.renderFromCenter(onVector2(streak.startPosition.x, streak.startPosition.y - streak.travelled),
                                       onVector2(1.0f, streak.scaleY), 0);
    }
    vyglPopMatrix();
    vyglBlendingSet(kVyglBlendingAlpha);
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void TimestopperEffect::nviSerialize(ISerializer* serializer)
{
    serializer->io("duration", mDuration);
    serializer->io("elapsed", mElapsed);
    if (!serializer->isReading())
        return;
    // Times that are not numbers end the effect rather than keep it for ever.
    if (!std::isfinite(mDuration))
        mDuration = 0.0f;
    // The duration has to be repaired before it is copied here; with both equal, the first tick
    // returns false.
    if (!std::isfinite(mElapsed))
        mElapsed = mDuration;
    classpowers::queuePoppingAssetsOf("timestopper");
}
