#pragma once
// The illusionist's drag-to-swap display: behind the board a full-screen picture; in front of it
// a swarm of at most seven fireflies flying the resource blocks' curves around the middle of the
// screen, a foreground picture, a time bar and a stream of motes trailing the dragged block.
// Also makes the ripple that marks a dropped block. Not saved: a restored mini-game builds a new
// one. Its two particle systems belong to it alone (ticked and drawn only here).

#include "Assets/Asset.h"
#include "Common/onPointer.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Math/onVector2.h"

#include <vector>

class AnimationDescriptor;
class BlockGameView;
class onBezierPath;
class ParticleSystem;
class ProgressBarUIWidget;

class BlockGameDragToSwapHud : public IBlockGameHud
{
public:
    static inline onRTTI s_RTTI{"BlockGameDragToSwapHud", &IBlockGameHud::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    // Scale of the curves the fireflies fly (their points are in 1/256 of ~23 points).
    static constexpr float kFireflyPathScale = 0.08984375f;

    BlockGameDragToSwapHud(BlockGameBoardView* view, float startingFraction);
    ~BlockGameDragToSwapHud() override;

    void setHudProgress(float fraction);
    // Plays the ripple once on the cell (x column, y row) of the view, with its sound.
    static void createRippleEffect(BlockGameBoardView* view, onVector2 const& cell);

    void nviRenderBackgroundHud(float alpha) override;
    void nviRenderForegroundHud(float alpha) override;
    void nviTick(float dt) override;

    ParticleSystem const& getFireflies() const { return *mFireflies; }
    ParticleSystem const& getMotes() const { return *mMotes; }
    ProgressBarUIWidget const& getTimeBar() const { return *mTimeBar; }
    // The curve of each resource block type, in the catalogue's order fire, water, earth, wind,
    // shadow (the block types carry no curve of their own here; these are this display's).
    static std::vector<onPointer<onBezierPath const>> const& getResourceFlightPaths();
    static int getRippleSoundCount() { return sRippleSoundCount; }

private:
    onPointer<ParticleSystem> _createFireflyParticles() const;
    onPointer<ParticleSystem> _createMoteParticles() const;

    static inline int sRippleSoundCount = 0;

    onPointer<ParticleSystem> mFireflies;
    onPointer<ParticleSystem> mMotes;
    onPointer<ProgressBarUIWidget> mTimeBar;
    Asset<Texture2D> mForeground;
    Asset<Texture2D> mBackground;
};
