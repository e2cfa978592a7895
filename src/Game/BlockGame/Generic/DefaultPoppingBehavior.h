#pragma once
// STAND-IN: replaced by the puzzle engine's popping and matching.
// The ordinary pop. Stand-in until the board engine is built.

#include "Game/BlockGame/Generic/IPoppingBehavior.h"

class DefaultPoppingBehavior : public IPoppingBehavior
{
public:
    static inline onRTTI s_RTTI{"DefaultPoppingBehavior", &IPoppingBehavior::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }
};

inline onPointer<IPoppingBehavior> IPoppingBehavior::getDefault()
{
    static onPointer<IPoppingBehavior> const sDefault(new DefaultPoppingBehavior());
    return sDefault;
}
