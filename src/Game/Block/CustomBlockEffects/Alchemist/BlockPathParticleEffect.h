#pragma once
// Two particle systems that follow the board: when the rising board shifts, both move with it.
// Nothing builds one yet; the board view moves any it holds.

#include "GameComponent/IGameComponent.h"
#include "Graphics/Particles/ParticleSystem.h"

class BlockPathParticleEffect : public IGameComponent
{
public:
    static inline onRTTI s_RTTI{"BlockPathParticleEffect", &IGameComponent::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    void onBoardShifted(onVector2 const& offset)
    {
        if (mFirst)
            mFirst->translatePosition(offset);
        if (mSecond)
            mSecond->translatePosition(offset);
    }

protected:
    onPointer<ParticleSystem> mFirst;
    onPointer<ParticleSystem> mSecond;
};
