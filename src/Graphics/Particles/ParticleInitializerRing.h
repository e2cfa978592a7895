/*
 * Shares out the particles of a pulse evenly by angle, with optional jitter. The same count sets
 * both the size of a pulse and the spacing of the slots, so a complete pulse closes the ring.
 */
#pragma once
// Places a ring of particles about the emitter each pulse and sends them outwards.

#include "Graphics/Particles/IParticleInitializer.h"
#include "Math/onColor.h"

class ParticleInitializerRing : public IParticleInitializer
{
public:
    ParticleInitializerRing(unsigned int particlesPerPulse, onVector2 const& radii, onVector2 const& baseSpeed,
                            onVector2 const& randomExtraSpeed, float lifetime, float maxScale, int angleJitterDegrees,
                            onColor const& colour, onColor const& targetColour, float fadeOutTime);

    void initializeParticle(Particle& particle, float timeBetweenPulses, onVector2 const& gravityDirection) override;
    unsigned int getNumParticlesInitializedPerPulse() const override { return mParticlesPerPulse; }

private:
    unsigned int mParticlesPerPulse;
    // Separate horizontal and vertical radii; unequal values give an ellipse.
    onVector2 mRadii;
    onVector2 mBaseSpeed;
    onVector2 mRandomExtraSpeed;
    float mLifetime;
    float mMaxScale;
    int mAngleJitter;
    onColor mColor;
    onColor mTargetColor;
    float mFadeOutTime;
    // Next slot, from 0 up to one less than the count.
    unsigned int mK = 0;
};
