#pragma once
// The ordinary pop: a spiral of wisps gathers into the block while it readies (its size and
// look follow the chain), then the block shatters with its type's pop animation and sound.
// Process-wide switches (game thread only): the wisps on or off, and an override of the pop
// animation for every block (the tap-to-pop mini-game sets both while it runs).
// Header-only, since every new block takes the shared default.

#include "Game/Block/BlockAnimationSet.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Generic/IPoppingBehavior.h"

// The wisp spiral of one starting pop, as the board view builds it: arms x rings wisps on a
// circle of `radius` about the cell's rest centre that close in on it over `life` seconds
// (start colour white, fading to clear; each ring further in at half the last one's colour).
struct PopWispSpiral
{
    unsigned int arms = 0;
    unsigned int rings = 0;
    float radius = 0.0f;
    // Handed to the spiral as its third value (c x 0.25 + 1), which it keeps but never reads.
    float chainValue = 0.0f;
    int blending = 1; // additive (1) outside a chain, reverse-subtract (3) in one
    float life = 0.0f;
};

class DefaultPoppingBehavior : public IPoppingBehavior
{
public:
    static inline onRTTI s_RTTI{"DefaultPoppingBehavior", &IPoppingBehavior::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    // The spiral for a chain multiplier m, chain length c, block size b and time until the pop.
    static PopWispSpiral wispSpiralFor(unsigned int m, unsigned int c, float b, float timeUntilPop)
    {
        PopWispSpiral spiral;
        unsigned int const k = m / 4 < 6 ? m / 4 : 6;
        spiral.radius = 0.025f * b * float(k) + 0.65f * b;
        unsigned int arms = static_cast<unsigned int>(float(c) * 0.25f + 2.0f);
        spiral.arms = arms >= 6 ? 5 : arms;
        spiral.rings = (c % 4) + 2;
        spiral.chainValue = float(c) * 0.25f + 1.0f;
        spiral.blending = c == 0 ? 1 : 3;
        spiral.life = timeUntilPop;
        return spiral;
    }

    void onStartPopping(onVector2 const& cell, BlockGameView* view, BlockGameData* data) const override
    {
        if (!sDisplayWisps || !view || !data)
            return;
        int const x = int(cell.x);
        int const y = int(cell.y);
        view->addPopWisps(cell, wispSpiralFor(data->getChainMultiplier(), data->getChainLength(),
                                              view->getBlockSizeInPixels(false),
                                              data->getBlockAtLocation(x, y).getTimeUntilPopping()));
    }

    void onPop(onVector2 const& cell, BlockGameView* view, BlockGameData* data) const override
    {
        if (!view || !data)
            return;
        int const x = int(cell.x);
        int const y = int(cell.y);
        onPointer<BlockData const> type = data->getBlockTypeAtLocation(x, y);
        if (!type)
            return;
        onPointer<AnimationDescriptor const> animation = sOverride ? sOverride : type->getPoppingDescriptor();
        view->shatterBlock(x, y, getDefaultPopImpulse());
        view->addPopAnimation(cell, animation, type->getPoppingDescriptorScale());
        view->playBlockPopSound(x, y);
    }

    bool shouldPopInstantly() const override { return false; }

    static void setDisplayWisps(bool display) { sDisplayWisps = display; }
    static bool isDisplayingWisps() { return sDisplayWisps; }
    static void overridePoppingDescriptor(onPointer<AnimationDescriptor const> descriptor)
    {
        if (sOverride.get() != descriptor.get())
            sOverride = descriptor;
    }
    static void clearPoppingDescriptorOverride() { sOverride = nullptr; }
    static onPointer<AnimationDescriptor const> const& getPoppingDescriptorOverride() { return sOverride; }
    static onVector2 const& getDefaultPopImpulse()
    {
        static onVector2 const impulse(100.0f, 200.0f);
        return impulse;
    }

private:
    static inline bool sDisplayWisps = true;
    static inline onPointer<AnimationDescriptor const> sOverride;
};

inline onPointer<IPoppingBehavior> IPoppingBehavior::getDefault()
{
    static onPointer<IPoppingBehavior> const sDefault(new DefaultPoppingBehavior());
    return sDefault;
}
