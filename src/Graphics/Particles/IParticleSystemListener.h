#pragma once
// Told once when a particle system has finished (the orbs credit their points then); saved
// polymorphically with the system.

#include "Common/onSmartObject.h"

class ISerializer;

class IParticleSystemListener : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    ~IParticleSystemListener() override = default;

    virtual void onParticleSystemDied() = 0;
    virtual void serialize(ISerializer* serializer) = 0;
};
