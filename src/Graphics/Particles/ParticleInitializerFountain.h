#pragma once
// Launches one particle per pulse from the emitter in a direction spread about a base
// direction, with every value drawn from its range; the particles fade to transparent black
// (or, with a target point, home on it). The only initializer that is saved.

#include "Graphics/Particles/IParticleInitializer.h"
#include "Graphics/Particles/onRange.h"
#include "Math/onColor.h"

class ParticleInitializerFountain : public IParticleInitializer
{
public:
    ON_DECLARE_RTTI

    ParticleInitializerFountain(onColor const& colour, onRange<float> const& speed, onVector2 const& baseDirection,
                                float randomSpread, float gravitySpeed, onRange<float> const& angularVelocity,
                                onRange<float> const& startAngle, onRange<float> const& startScale,
                                onRange<float> const& growthPerSec, float maxScale, onRange<float> const& lifetime,
                                onRange<float> const& fadeIn, onRange<float> const& fadeOut, onRange<float> const& size,
                                onVector2 const& targetPoint, float gravityDelay, float preGravityDrag,
                                float startupDelay);
    // Zeroed ranges, then the saved fields.
    explicit ParticleInitializerFountain(ISerializer* serializer);

    void initializeParticle(Particle& particle, float timeBetweenPulses, onVector2 const& gravityDirection) override;
    unsigned int getNumParticlesInitializedPerPulse() const override { return 1; }
    void serialize(ISerializer* serializer) override;

private:
    onColor mModulationColor;
    onRange<float> mMinMaxSpeed;
    onVector2 mBaseDirection;
    float mRandomSpread = 0.0f;
    float mGravitySpeed = 0.0f;
    float mGravityDelay = 0.0f;
    float mPreGravityDrag = 0.0f;
    onRange<float> mMinMaxAngularVelocity;
    onRange<float> mMinMaxStartAngle;
    onRange<float> mMinMaxStartScale;
    onRange<float> mMinMaxGrowthPerSec;
    float mMaxScale = 0.0f;
    onRange<float> mMinMaxParticleLifetime;
    onRange<float> mMinMaxFadeOutTime;
    onRange<float> mMinMaxFadeInTime;
    onRange<float> mMinMaxSize;
    onVector2 mTargetPoint;
    float mStartupDelay = 0.0f;
};
