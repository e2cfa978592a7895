#pragma once
// What an orb does when it arrives (its particle system died); saved with the flying orb.

#include "Graphics/Particles/IParticleSystemListener.h"

class BlockGameModel;

class IOrbBehavior : public IParticleSystemListener
{
public:
    static inline onRTTI s_RTTI{"IOrbBehavior", &IParticleSystemListener::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    // Finds the running game's model and arrives there; nothing without one.
    void onParticleSystemDied() override;
    void serialize(ISerializer*) override {}
    // The arrival itself, on a given model (the model calls it directly when no view flies orbs).
    virtual void arriveAt(BlockGameModel& model) = 0;
};
