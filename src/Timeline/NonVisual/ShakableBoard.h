#pragma once
// A component of the running game that the timeline's board shake reaches (the board view).

#include "GameComponent/IGameComponent.h"

class ShakableBoard : public IGameComponent
{
public:
    static inline onRTTI s_RTTI{"ShakableBoard", &IGameComponent::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    virtual void shakeBoard(float duration, float intensity, float fadeTime) = 0;
};
