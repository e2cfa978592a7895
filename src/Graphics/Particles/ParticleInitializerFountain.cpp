/*
 * Fills in a particle from ranges and fixed settings, and saves or loads those settings. Each
 * launch draws fresh values for lifetime, direction, speed, spin and scale, while gravity, delays,
 * colour and target are the same for the whole fountain. After that Particle::update does the
 * work, so the settings follow its conventions for targets, scale limits and delays. One serialize
 * method serves both saving and the loading constructor, which keeps the two in step.
 */
#include "Graphics/Particles/ParticleInitializerFountain.h"

#include "Graphics/Particles/Particle.h"
#include "Kernel/IO/ISerializer.h"
#include "Math/onMath.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(ParticleInitializerFountain, IParticleInitializer);

namespace {

// A range doesn't know which setting it belongs to, so the named scope is what keeps the ranges
// apart in the saved data.
void serializeRange(ISerializer* serializer, char const* name, onRange<float>& range)
{
    ISerializer::Scope scope(serializer, name);
    range.serialize(serializer);
}

} // namespace

// Fade-in comes before fade-out here, but after it in the members and the saved order. Many
// neighbouring parameters share a type, so swapped arguments would still compile.
ParticleInitializerFountain::ParticleInitializerFountain(
    onColor const& colour, onRange<float> const& speed, onVector2 const& baseDirection, float randomSpread,
    float gravitySpeed, onRange<float> const& angularVelocity, onRange<float> const& startAngle,
    onRange<float> const& startScale, onRange<float> const& growthPerSec, float maxScale,
    onRange<float> const& lifetime, onRange<float> const& fadeIn, onRange<float> const& fadeOut,
    onRange<float> const& size, onVector2 const& targetPoint, float gravityDelay, float preGravityDrag,
    float startupDelay)
    : mModulationColor(colour), mMinMaxSpeed(speed), mBaseDirection(baseDirection), mRandomSpread(randomSpread),
      mGravitySpeed(gravitySpeed), mGravityDelay(gravityDelay), mPreGravityDrag(preGravityDrag),
      mMinMaxAngularVelocity(angularVelocity), mMinMaxStartAngle(startAngle), mMinMaxStartScale(startScale),
      mMinMaxGrowthPerSec(growthPerSec), mMaxScale(maxScale), mMinMaxParticleLifetime(lifetime),
      mMinMaxFadeOutTime(fadeOut), mMinMaxFadeInTime(fadeIn), mMinMaxSize(size), mTargetPoint(targetPoint),
      mStartupDelay(startupDelay)
{}

// The member defaults are in place before this runs. Inside a constructor the virtual call reaches
// this class's own serialize, not an override further down.
ParticleInitializerFountain::ParticleInitializerFountain(ISerializer* serializer) { serialize(serializer); }

void ParticleInitializerFountain::initializeParticle(Particle& particle, float, onVector2 const&)
{
    particle.mFullLifetime = mMinMaxParticleLifetime.getRandomValue();
    particle.mRemainingLifetime = particle.mFullLifetime;
    particle.mFadeOutTime = mMinMaxFadeOutTime.getRandomValue();
    particle.mFadeInTime = mMinMaxFadeInTime.getRandomValue();

    onVector2 direction = mBaseDirection;
    // A base direction of almost zero length can't be turned or normalized. It is used as it is,
    // so the particle starts practically at rest and gravity or acceleration has to move it; the
    // two random draws are skipped as well.
    if (direction.x * direction.x + direction.y * direction.y > onMath::EPSILON) {
        // Draw order fixed: the spread first, then its sign.
        float const spread = onMath::UNIT_FRAND() * mRandomSpread;
        // The spread reaches to both sides of the base direction: a drawn 20 turns it by either 20
        // or -20 degrees.
        float const angle = onMath::DEG_TO_RAD(spread * randomSign());
        float const c = onMath::COS(angle);
        float const s = onMath::SIN(angle);
        // Standard rotation: (0, 1) turned by 90 degrees gives (-1, 0).
        direction = onVector2(direction.x * c - direction.y * s, direction.x * s + direction.y * c);
        // Makes the speed independent of the length of the base direction: (3, 4) at speed 100
        // launches at 100, not 500.
        direction.Normalize();
    }
    particle.mVelocity = direction * mMinMaxSpeed.getRandomValue();
    particle.mAngularVelocityInDegrees = mMinMaxAngularVelocity.getRandomValue();
    particle.mCurrentAngleInDegrees = mMinMaxStartAngle.getRandomValue();
    particle.mScaleGrowthPerSec = mMinMaxGrowthPerSec.getRandomValue();
    particle.mSize = mMinMaxSize.getRandomValue();
    particle.mScale = mMinMaxStartScale.getRandomValue();
    // Zero or less leaves the growth unlimited.
    particle.mMaxScale = mMaxScale;
    particle.mGravitySpeed = mGravitySpeed;
    particle.mGravityDelay = mGravityDelay;
    particle.mPreGravityDrag = mPreGravityDrag;
    particle.mStartupDelay = mStartupDelay;
    // With Particle::NoTargetPoint the lifetime above decides the end. With any other point the
    // particle lives until it gets there, and the lifetime, fade-out and target colour have no
    // effect.
    particle.mTargetPoint = mTargetPoint;
    particle.mAcceleration = onVector2::ZERO;
    particle.mColor = mModulationColor;
    // Colour and alpha fall together: halfway through its life a white opaque particle is at 0.5
    // in all four channels, before the fades.
    particle.mTargetColor = onColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// The names are the keys of the saved data, so renaming one breaks the match with data saved under
// the old name.
void ParticleInitializerFountain::serialize(ISerializer* serializer)
{
    serializer->io("mModulationColor", mModulationColor);
    serializeRange(serializer, "mMinMaxSpeed", mMinMaxSpeed);
    serializer->io("mBaseDirection", mBaseDirection);
    serializer->io("mRandomSpread", mRandomSpread);
    serializer->io("mGravitySpeed", mGravitySpeed);
    serializer->io("mGravityDelay", mGravityDelay);
    serializer->io("mPreGravityDrag", mPreGravityDrag);
    serializeRange(serializer, "mMinMaxAngularVelocity", mMinMaxAngularVelocity);
    serializeRange(serializer, "mMinMaxStartAngle", mMinMaxStartAngle);
    serializeRange(serializer, "mMinMaxStartScale", mMinMaxStartScale);
    serializeRange(serializer, "mMinMaxGrowthPerSec", mMinMaxGrowthPerSec);
    serializer->io("mMaxScale", mMaxScale);
    serializeRange(serializer, "mMinMaxParticleLifetime", mMinMaxParticleLifetime);
    serializeRange(serializer, "mMinMaxFadeOutTime", mMinMaxFadeOutTime);
    serializeRange(serializer, "mMinMaxFadeInTime", mMinMaxFadeInTime);
    serializeRange(serializer, "mMinMaxSize", mMinMaxSize);
    serializer->io("mTargetPoint", mTargetPoint);
    serializer->io("mStartupDelay", mStartupDelay);
}
