/*
 * Launches particles with random looks and numbers them in order of launch, then places them on
 * their paths after each update. The number is stored in mIndexInPulse but runs on from pulse to
 * pulse, so successive particles take the paths in turn.
 */
#include "Graphics/Particles/ParticleInitializerFollowBezierPath.h"

#include "Graphics/Particles/Particle.h"
#include "Math/onMath.h"

ParticleInitializerFollowBezierPath::ParticleInitializerFollowBezierPath(
    onColor const& colour, onColor const& targetColour, onRange<float> const& scale, onRange<float> const& lifetime,
    onRange<float> const& angularVelocity, onRange<float> const& fadeIn, onRange<float> const& fadeOut,
    onVector2 const& accelerationSpread)
    : mColor(colour), mTargetColor(targetColour), mScale(scale), mLifetime(lifetime), mAngularVelocity(angularVelocity),
      mFadeIn(fadeIn), mFadeOut(fadeOut), mAccelerationSpread(accelerationSpread)
{}

// The order of the calls decides which particles take which path. Adding one while particles are
// alive changes the modulus and can move them to another path.
void ParticleInitializerFollowBezierPath::addPath(onPointer<onBezierPath const> path, float scale)
{
    mPaths.push_back(PathInfo{std::move(path), scale});
}

void ParticleInitializerFollowBezierPath::initializeParticle(Particle& particle, float, onVector2 const&)
{
    float const ax = mAccelerationSpread.x * onMath::FRAND();
    float const ay = mAccelerationSpread.y * onMath::FRAND();
    particle.mAcceleration = onVector2(ax, ay);
    particle.mFullLifetime = mLifetime.getRandomValue();
    particle.mRemainingLifetime = particle.mFullLifetime;
    particle.mFadeInTime = mFadeIn.getRandomValue();
    particle.mFadeOutTime = mFadeOut.getRandomValue();
    particle.mAngularVelocityInDegrees = mAngularVelocity.getRandomValue();
    particle.mVelocity = onVector2::ZERO;
    particle.mCurrentAngleInDegrees = 0.0f;
    particle.mScaleGrowthPerSec = 0.0f;
    float const scale = mScale.getRandomValue();
    particle.mScale = scale;
    // With no growth and the maximum equal to the start value, the scale stays constant.
    particle.mMaxScale = scale;
    particle.mColor = mColor;
    particle.mTargetColor = mTargetColor;
    particle.mIndexInPulse = mCounter++;
}

void ParticleInitializerFollowBezierPath::tickControlFunction(Particle& particle, onVector2 const& emitterPosition)
{
    // Without a usable path the particle keeps the position update gave it. The lifetime check
    // guards the division below.
    if (particle.isDead() || mPaths.empty() || particle.mFullLifetime <= 0.0f)
        return;
    PathInfo const& info = mPaths[particle.mIndexInPulse % mPaths.size()];
    if (!info.mPath)
        return;
    // With a lifetime of 4 and 1 left, the fraction is 0.75. The point is relative to the
    // emitter's current position, so live particles follow a moving emitter.
    float const fraction = 1.0f - particle.mRemainingLifetime / particle.mFullLifetime;
    particle.mPosition = emitterPosition + info.mPath->getPointAtPercentageOfPath(fraction) * info.mScale;
}
