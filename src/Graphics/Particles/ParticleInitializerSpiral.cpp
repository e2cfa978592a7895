/*
 * Arranges particles in evenly spaced arms and steers them by formula instead of by velocity.
 * Initialization splits a running counter into an arm and a ring, which give the start angle and
 * the tinted colours. The control function then computes the position afresh from life progress
 * and the particle's current angle, so the whole figure follows the emitter.
 */
#include "Graphics/Particles/ParticleInitializerSpiral.h"

#include "Graphics/Particles/Particle.h"
#include "Math/onMath.h"

namespace {

onColor tint(onColor const& colour, onColor const& factor, float ring)
{
    return onColor(colour.r * onMath::POW(factor.r, ring), colour.g * onMath::POW(factor.g, ring),
                   colour.b * onMath::POW(factor.b, ring), colour.a * onMath::POW(factor.a, ring));
}

constexpr float cgRadiansToDegrees = 180.0f / onMath::PI;

} // namespace

ParticleInitializerSpiral::ParticleInitializerSpiral(unsigned int arms, unsigned int rings, float unused, float scale,
                                                     onVector2 const& startRadius, onVector2 const& endRadius,
                                                     onColor const& colour, onColor const& targetColour,
                                                     onColor const& perRingColourFactor, float angleOffsetPerRing,
                                                     float lifetime)
    : mArms(arms ? arms : 1), mRings(rings), mUnused(unused), mScale(scale), mStartRadius(startRadius),
      mEndRadius(endRadius), mColor(colour), mTargetColor(targetColour), mPerRingColourFactor(perRingColourFactor),
      mAngleOffsetPerRing(angleOffsetPerRing), mLifetime(lifetime)
{}

void ParticleInitializerSpiral::initializeParticle(Particle& particle, float, onVector2 const&)
{
    particle.mFullLifetime = mLifetime;
    particle.mRemainingLifetime = mLifetime;
    particle.mScale = mScale;
    particle.mVelocity = onVector2::ZERO;
    particle.mAcceleration = onVector2::ZERO;
    particle.mIndexInPulse = mK;
    // Integer division and remainder split the counter; the constructor keeps mArms at least 1.
    // With 3 arms, a counter of 7 gives ring 2 and arm 1/3: 120 degrees less two ring offsets,
    // which are in radians.
    float const ring = static_cast<float>(mK / mArms);
    particle.mColor = tint(mColor, mPerRingColourFactor, ring);
    particle.mTargetColor = tint(mTargetColor, mPerRingColourFactor, ring);
    particle.mAngularVelocityInDegrees = 400.0f;
    float const arm = static_cast<float>(mK % mArms) / static_cast<float>(mArms);
    particle.mCurrentAngleInDegrees = (arm * onMath::TWO_PI - ring * mAngleOffsetPerRing) * cgRadiansToDegrees;
    unsigned int const total = mArms * mRings;
    // Wraps after one full figure. Without rings it stays 0, as a remainder by zero is undefined.
    mK = total ? (mK + 1) % total : 0;
}

void ParticleInitializerSpiral::tickControlFunction(Particle& particle, onVector2 const& emitterPosition)
{
    // Pool records that never lived have no life to measure progress by.
    if (particle.mFullLifetime <= 0.0f)
        return;
    // Goes from 0 at birth to 1 at the end of life: radii 10 and 50 give 20 after a quarter.
    // Differing x and y radii make the path elliptical.
    float const p = 1.0f - particle.mRemainingLifetime / particle.mFullLifetime;
    float const a = onMath::DEG_TO_RAD(particle.mCurrentAngleInDegrees);
    particle.mPosition =
        onVector2(emitterPosition.x + (mStartRadius.x + p * (mEndRadius.x - mStartRadius.x)) * onMath::COS(a),
                  emitterPosition.y + (mStartRadius.y + p * (mEndRadius.y - mStartRadius.y)) * onMath::SIN(a));
}
