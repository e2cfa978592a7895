/*
 * Gives each new particle the next slot on an ellipse around the emitter and a velocity pointing
 * away from the centre. The slot number mK is kept between calls, so as many calls as there are
 * particles per pulse complete one ring.
 */
#include "Graphics/Particles/ParticleInitializerRing.h"
#include "Math/onMath.h"

#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleRandom.h"

#include <cmath>

ParticleInitializerRing::ParticleInitializerRing(unsigned int particlesPerPulse, onVector2 const& radii,
                                                 onVector2 const& baseSpeed, onVector2 const& randomExtraSpeed,
                                                 float lifetime, float maxScale, int angleJitterDegrees,
                                                 onColor const& colour, onColor const& targetColour, float fadeOutTime)
    : mParticlesPerPulse(particlesPerPulse), mRadii(radii), mBaseSpeed(baseSpeed), mRandomExtraSpeed(randomExtraSpeed),
      mLifetime(lifetime), mMaxScale(maxScale), mAngleJitter(angleJitterDegrees), mColor(colour),
      mTargetColor(targetColour), mFadeOutTime(fadeOutTime)
{}

void ParticleInitializerRing::initializeParticle(Particle& particle, float, onVector2 const&)
{
    particle.mFullLifetime = mLifetime;
    particle.mRemainingLifetime = mLifetime;
    // Keeps the division below valid when the count is 0.
    float const n = static_cast<float>(mParticlesPerPulse ? mParticlesPerPulse : 1);
    float const jitter = static_cast<float>(particleRandMod(mAngleJitter));
    // 6.28 stands for a full turn in radians: slot 2 of 8 gives 1.57, a quarter turn. The jitter
    // is drawn in whole degrees and converted.
    float const a = jitter * 3.14f / 180.0f + static_cast<float>(mK) / n * 6.28f;
    float const c = std::cos(a);
    float const s = std::sin(a);
    // Added to the position, which must already be at the emitter.
    particle.mPosition += onVector2(c * mRadii.x, s * mRadii.y);
    onVector2 extra;
    if (mRandomExtraSpeed != onVector2::ZERO) {
        extra.x = static_cast<float>(particleRandMod(onMath::SATURATED<int>(mRandomExtraSpeed.x)));
        extra.y = static_cast<float>(particleRandMod(onMath::SATURATED<int>(mRandomExtraSpeed.y)));
    }
    particle.mVelocity = onVector2((extra.x + mBaseSpeed.x) * c, (extra.y + mBaseSpeed.y) * s);
    // A draw of 0 gives about 0.42 and a draw of 6 about 1.42. A positive maximum scale below that
    // trims it at the first update that moves the particle.
    particle.mScale = static_cast<float>(particleRandMod(7) + 1) / 6.0f + 0.25f;
    particle.mMaxScale = mMaxScale;
    particle.mScaleGrowthPerSec = 0.0f;
    particle.mCurrentAngleInDegrees = static_cast<float>(particleRandMod(360));
    particle.mAngularVelocityInDegrees = static_cast<float>(particleRandMod(360) + 90);
    particle.mColor = mColor;
    particle.mTargetColor = mTargetColor;
    particle.mFadeOutTime = mFadeOutTime;
    // Back to slot 0 after a full ring. If a pulse launches fewer particles, the next one carries
    // on from the slot reached.
    mK = mParticlesPerPulse ? (mK + 1) % mParticlesPerPulse : 0;
}
