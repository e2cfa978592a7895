#pragma once
// Arms of particles that wind outwards (or inwards) from a start radius to an end radius over
// their life, turning as they go; each ring further out is tinted by the per-ring factor.

#include "Graphics/Particles/IParticleInitializer.h"
#include "Math/onColor.h"

class ParticleInitializerSpiral : public IParticleInitializer
{
public:
    ParticleInitializerSpiral(unsigned int arms, unsigned int rings, float unused, float scale,
                              onVector2 const& startRadius, onVector2 const& endRadius, onColor const& colour,
                              onColor const& targetColour, onColor const& perRingColourFactor, float angleOffsetPerRing,
                              float lifetime);

    bool hasSpecialControlFunction() const override { return true; }
    void tickControlFunction(Particle& particle, onVector2 const& emitterPosition) override;
    void initializeParticle(Particle& particle, float timeBetweenPulses, onVector2 const& gravityDirection) override;
    unsigned int getNumParticlesInitializedPerPulse() const override { return mArms * mRings; }

private:
    unsigned int mArms;
    unsigned int mRings;
    // Kept as given; nothing reads it.
    [[maybe_unused]] float mUnused;
    float mScale;
    onVector2 mStartRadius;
    onVector2 mEndRadius;
    onColor mColor;
    onColor mTargetColor;
    onColor mPerRingColourFactor;
    float mAngleOffsetPerRing;
    float mLifetime;
    unsigned int mK = 0;
};
