#pragma once
// Ready-made effects and the game's one TrueType font: text rendered into a texture with a
// dark outline, the particle system that breaks a block into flying pieces, and the orbs that
// fly from a popped block to a HUD anchor. Used on the game thread; the font handle also on
// the main thread.

#include "Assets/Asset.h"
#include "Common/onPointer.h"
#include "Graphics/Font/QuartzFont.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Particles/IParticleSystemListener.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Graphics/Particles/onRange.h"
#include "Graphics/Rendering/QuartzOffscreenBuffer.h"
#include "Graphics/Rendering/VyglBlendingMode.h"
#include "Math/onColor.h"
#include "Math/onVector2.h"

#include <string>

class AnimationDescriptor;

class EffectFactory
{
public:
    // Loads the font at once on the calling thread (the 512 x 64 scratch buffer is made for the
    // first text).
    static void Initialize();
    static void Shutdown();
    static EffectFactory* Instance() { return s_UniqueInstance; }

    static std::string getTrueTypeFontAssetName();
    Asset<QuartzFont> getTrueTypeFontAsset() const { return mFont; }

    void setupScratchContext();
    // White text with a dark outline, centred in a 512 x 64 texture (the scratch buffer is
    // cleared and reused for every text).
    ns::Ref<Texture2D> createFancyTextTexture(float size, onVector2 const& offset, std::string const& text,
                                              Asset<QuartzFont> font);
    // Nine pieces of a block's idle sheet, already launched.
    onPointer<ParticleSystem> createShatterEffect(onVector2 const& baseSpeed, onVector2 const& position,
                                                  onPointer<AnimationDescriptor const> idle,
                                                  onVector2 const& gravityDirection);
    // One orb that waits, flies away from its target, turns and homes on it; saved with the board.
    onPointer<ParticleSystem> createOrb(onVector2 const& start, onVector2 const& target, onColor const& colour,
                                        onRange<float> const& startAngle, Asset<Texture2D> orbTexture,
                                        VyglBlendingMode orbBlending, onColor const& glowColour,
                                        Asset<Texture2D> glowTexture, VyglBlendingMode glowBlending,
                                        onColor const& motionBlurColour, Asset<Texture2D> motionBlurTexture,
                                        VyglBlendingMode motionBlurBlending,
                                        onPointer<IParticleSystemListener> listener);

    // The outline width for a text size.
    static float lineWidthForSize(float size) { return size > 45.0f ? 5.0f : 4.0f; }

    ~EffectFactory();

private:
    EffectFactory();

    Asset<QuartzFont> mFont;
    onPointer<QuartzOffscreenBuffer> mScratchBuffer;

    static EffectFactory* s_UniqueInstance;
};
