#pragma once
// STAND-IN: replaced by the puzzle engine's popping and matching.
// How a block pops; shared through counted pointers and saved polymorphically with the block.
// Stand-in until the board engine is built: only the saved form and the shared default exist.
// IPoppingBehavior::getDefault() is defined in DefaultPoppingBehavior.h.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"

class ISerializer;

class IPoppingBehavior : public onSmartObject
{
public:
    static inline onRTTI s_RTTI{"IPoppingBehavior", &onSmartObject::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    virtual bool popsInstantly() const { return false; }
    virtual void serialize(ISerializer*) {}

    // The one shared default behaviour, made on first use.
    static onPointer<IPoppingBehavior> getDefault();
};
