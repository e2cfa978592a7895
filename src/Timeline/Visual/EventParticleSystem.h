#pragma once
// A particle burst: pulses its system when reached, ticks and draws it until the system has
// died. Restored from a stream it has no system: it does nothing and is finished at its first
// tick.

#include "Common/onPointer.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Timeline/ITimelineEvent.h"

class EventParticleSystem : public ITimelineEvent
{
public:
    ON_DECLARE_RTTI

    explicit EventParticleSystem(onPointer<ParticleSystem> system) : mParticleSystem(std::move(system)) {}
    // Restored from a stream: nothing is stored.
    explicit EventParticleSystem(ISerializer*) {}

    void tick(float dt) override;
    void render() override;

    ParticleSystem* getParticleSystem() const { return mParticleSystem.get(); }

protected:
    void nviOnActivated() override;

private:
    onPointer<ParticleSystem> mParticleSystem;
};
