#pragma once
// Strategy that places and launches the particles of a ParticleSystem. The system calls
// onInitialized once when it is built, getNumParticlesInitializedPerPulse and onBeforePulse
// at every pulse, initializeParticle for every particle it revives (position already at the
// emitter, size -1), and tickControlFunction after every particle update when
// hasSpecialControlFunction answered true at construction.

#include "Assets/Asset.h"
#include "Common/onSmartObject.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Math/onVector2.h"

class ISerializer;
class Particle;

class IParticleInitializer : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    ~IParticleInitializer() override = default;

    virtual bool hasSpecialControlFunction() const { return false; }
    virtual void tickControlFunction(Particle& particle, onVector2 const& emitterPosition) {}
    virtual void initializeParticle(Particle& particle, float timeBetweenPulses, onVector2 const& gravityDirection) = 0;
    virtual unsigned int getNumParticlesInitializedPerPulse() const = 0;
    virtual void onBeforePulse() {}
    virtual void onInitialized(Asset<Texture2D> texture) {}
    virtual void serialize(ISerializer* serializer) {}

    // -1 or 1 from the lowest bit of rand() (odd: -1).
    float randomSign() const;
};
