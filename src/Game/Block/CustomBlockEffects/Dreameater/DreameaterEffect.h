#pragma once
// The dreameater's line: a beam spreads from the dreameater's cell along its row or column at
// four cells a second, turns into a stasis strip and stays until ten seconds have passed,
// fading from nine. Drawn with the board (layer 0) and saved with the game; a restored effect
// shows the strip at once and plays no sound.

#include "Assets/Asset.h"
#include "Audio/SoundEffect.h"
#include "Game/BlockGame/IViewEffect.h"
#include "Graphics/Sprite/AnimatedSprite.h"
#include "Graphics/Sprite/IAnimationObserver.h"

class DreameaterEffect : public IViewEffect, public IAnimationObserver
{
public:
    ON_DECLARE_RTTI

    enum EffectDirection : int { kVertical = 0, kHorizontal = 1 };
    enum State : int { kExtending = 0, kTransition = 1, kHolding = 2, kFading = 3 };

    // Beams spread at this many cells a second; the strip fades from this time on.
    static constexpr float kCellsPerSecond = 4.0f;
    static constexpr float kFadeStart = 9.0f;
    // The upward beam never reaches above this screen line.
    static constexpr float kTopLine = 110.0f;

    // `position` the centre of the dreameater's cell; the view is read for the block pitch only.
    DreameaterEffect(onVector2 const& position, onPointer<BlockGameView> view, EffectDirection direction,
                     float leftExtent, float rightExtent, float duration);
    explicit DreameaterEffect(ISerializer* serializer);
    ~DreameaterEffect() override;

    void render() override;
    void initializeWithComponents() override {}
    bool isSerializable() const override { return true; }
    void onBoardShifted(onVector2 const& offset) override { position += offset; }
    void onAnimationHasLooped(AnimatedSprite& sprite, AnimationDescriptor const& descriptor, void* userData) override;

    int getState() const { return mState; }
    float getCurrentExtent() const { return mCurrentExtent; }
    bool isStasisShown() const { return mStasisShown; }
    bool isDropped() const { return mDropped; }
    // Times this effect played its beam sound (the sound may be silent).
    int getBeamSoundCount() const { return mBeamSoundCount; }
    // The lengths drawn this frame on the two sides, in cells (the upward beam cut at the top line).
    void getDrawnLengths(float& lengthA, float& lengthB) const;

    EffectDirection direction = kVertical;
    float duration = 0.0f;
    float leftExtent = 0.0f;
    float rightExtent = 0.0f;
    float maxExtent = 0.0f;
    float elapsed = 0.0f;
    float stasisAlpha = 1.0f;
    onVector2 position;
    float blockWidth = 48.0f;

protected:
    bool nviTick(float dt) override;
    void nviSerialize(ISerializer* serializer) override;

private:
    void _initSprites();
    void _drawBeamAndTransition(float length, float angle);

    static inline onPointer<AnimationDescriptor const> sBeamDescriptor;
    static inline onPointer<AnimationDescriptor const> sCapDescriptor;
    static inline onPointer<AnimationDescriptor const> sTransitionDescriptor;
    static inline onPointer<AnimationDescriptor const> sStasisDescriptor;
    static inline bool sHasInitializedDescriptors = false;

    int mState = kExtending;
    bool mTransitionLooped = false;
    int mNextState = kExtending;
    float mCurrentExtent = 0.0f;
    AnimatedSprite mBeam;
    AnimatedSprite mCap;
    AnimatedSprite mTransition;
    bool mStasisShown = false;
    AnimatedSprite mStasis;
    Asset<SoundEffect> mBeamSound;
    int mBeamSoundCount = 0;
    // Read back with values no board can have: leaves at its first tick, never drawn.
    bool mDropped = false;
};
