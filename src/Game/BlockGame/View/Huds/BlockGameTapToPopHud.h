#pragma once
// The sorcerer's tap-to-pop display: behind the board a full-screen picture under a dark veil;
// in front of it a frame, two rows of flames and a time bar that shrinks with the mini-game's
// time. Plays the sorcerer's start sound when built. Not saved: a restored mini-game builds a
// new one.

#include "Assets/Asset.h"
#include "Audio/SoundEffect.h"
#include "Common/onPointer.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Sprite/AnimatedSprite.h"
#include "Math/onColor.h"
#include "Math/onVector2.h"

#include <vector>

class ProgressBarUIWidget;

class BlockGameTapToPopHud : public IBlockGameHud
{
public:
    static inline onRTTI s_RTTI{"BlockGameTapToPopHud", &IBlockGameHud::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    static inline onVector2 const kTopFireStartPos{18.0f, -25.0f};
    static inline onVector2 const kTopFirePositions[2] = {{18.0f, -25.0f}, {160.0f, -25.0f}};
    static constexpr float kTopFireScale = 0.89f;

    BlockGameTapToPopHud(BlockGameBoardView* view, onColor const& tint, Asset<Texture2D> background,
                         Asset<Texture2D> foreground, float startingFraction);
    ~BlockGameTapToPopHud() override;

    void setHudProgress(float fraction);
    void nviRenderBackgroundHud(float alpha) override;
    void nviRenderForegroundHud(float alpha) override;
    void nviTick(float dt) override;

    ProgressBarUIWidget const& getTimeBar() const { return *mTimeBar; }
    std::vector<AnimatedSprite> const& getBottomFlames() const { return mBottomFlames; }
    std::vector<AnimatedSprite> const& getTopFlames() const { return mTopFlames; }
    onColor const& getTint() const { return mTint; }
    // The flame animation shared by every display of the process.
    static onPointer<AnimationDescriptor const> const& getWideFireDescriptor() { return sWideFireDescriptor; }
    // Start sounds played by displays of this kind so far (the sound itself may be silent).
    static int getStartSoundCount() { return sStartSoundCount; }

private:
    static inline onPointer<AnimationDescriptor const> sWideFireDescriptor;
    static inline bool sHasInitializedDescriptors = false;
    static inline int sStartSoundCount = 0;

    onColor mTint;
    Asset<Texture2D> mBackground;
    Asset<Texture2D> mForeground;
    Asset<Texture2D> mBottom;
    onPointer<ProgressBarUIWidget> mTimeBar;
    std::vector<AnimatedSprite> mBottomFlames;
    std::vector<AnimatedSprite> mTopFlames;
};
