#pragma once
// A saved visual effect anchored to a block and drawn by the board view; base of particle
// systems and the class-power effects.

#include "GameComponent/IGameComponent.h"
#include "Kernel/IO/ISerializer.h"
#include "Math/onVector2.h"

#include <climits>

class BlockGameData;
class BlockGameView;

class IViewEffect : public IGameComponent
{
public:
    static inline onRTTI s_RTTI{"IViewEffect", &IGameComponent::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    IViewEffect() = default;

    virtual bool isSerializable() const = 0;
    virtual void onBoardShifted(onVector2 const& offset) = 0;
    virtual void setView(BlockGameView*) {}
    virtual void setData(BlockGameData*) {}

    // "anchor_block", then the effect's own fields.
    void serialize(ISerializer* serializer) override
    {
        serializer->io("anchor_block", mAnchorBlock);
        nviSerialize(serializer);
    }

    unsigned int getAnchorBlock() const { return mAnchorBlock; }
    void setAnchorBlock(unsigned int block) { mAnchorBlock = block; }

protected:
    virtual void nviSerialize(ISerializer* serializer) = 0;

    // All bits set: no anchor.
    unsigned int mAnchorBlock = UINT_MAX;
};
