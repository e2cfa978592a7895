#pragma once
// How a block looks while it readies to pop and when it pops, and whether it pops at once.
// Shared through counted pointers and saved polymorphically with the block (only when it is not
// the default). IPoppingBehavior::getDefault() is defined in DefaultPoppingBehavior.h.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Math/onVector2.h"

class BlockGameData;
class BlockGameView;
class ISerializer;

class IPoppingBehavior : public onSmartObject
{
public:
    static inline onRTTI s_RTTI{"IPoppingBehavior", &onSmartObject::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    // The block in the cell (column, row as floats) started popping / pops now.
    virtual void onStartPopping(onVector2 const&, BlockGameView*, BlockGameData*) const {}
    virtual void onPop(onVector2 const&, BlockGameView*, BlockGameData*) const {}
    virtual bool shouldPopInstantly() const { return false; }
    virtual void serialize(ISerializer*) {}

    // The one shared default behaviour, made on first use.
    static onPointer<IPoppingBehavior> getDefault();
};
