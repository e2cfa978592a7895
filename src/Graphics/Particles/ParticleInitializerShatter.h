#pragma once
// Breaks the particle texture into a grid of pieces, one particle per cell, each flying away
// from the image centre and falling with the system's gravity.

#include "Graphics/Particles/IParticleInitializer.h"
#include "Math/onColor.h"

class ParticleInitializerShatter : public IParticleInitializer
{
public:
    ParticleInitializerShatter(onVector2 const& grid, onColor const& colour, onVector2 const& baseSpeed,
                               onVector2 const& randomExtraSpeed, onVector2 const& gravity, float lifetime);

    void initializeParticle(Particle& particle, float timeBetweenPulses, onVector2 const& gravityDirection) override;
    unsigned int getNumParticlesInitializedPerPulse() const override;
    void onBeforePulse() override { mCellCounter = 0; }
    void onInitialized(Asset<Texture2D> texture) override;

private:
    onVector2 mGrid;
    onColor mColor;
    onVector2 mBaseSpeed;
    onVector2 mRandomExtraSpeed;
    onVector2 mGravity;
    float mLifetime;
    unsigned int mCellCounter = 0;
    // One cell in texture coordinates and in content pixels.
    onVector2 mCellTextureSize;
    onVector2 mCellPixelSize;
    onVector2 mContentSize;
};
