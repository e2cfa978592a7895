#pragma once
// The picture of stopped time: while the timestopper's slow motion lasts, whisps rise all over
// the screen, slowing to a fifth of their speed, hanging there and speeding up again at the
// end. A board-view effect in screen coordinates, saved with the game; it runs on the view's
// unscaled frame time and lasts the slow motion plus one second.

#include "Assets/Asset.h"
#include "Audio/SoundEffect.h"
#include "Game/BlockGame/IViewEffect.h"
#include "Graphics/Particles/onRange.h"
#include "Graphics/Sprite/AnimatedSprite.h"

#include <vector>

class TimestopperEffect : public IViewEffect
{
public:
    ON_DECLARE_RTTI

    struct Streak
    {
        AnimatedSprite sprite;
        onVector2 startPosition;
        float velocity = 0.0f;
        float acceleration = 0.0f;
        float travelled = 0.0f;
        float lifetime = 0.0f;
        float remaining = 0.0f;
        float scaleY = 1.0f;
        float alpha = 0.0f;
        bool alive = false;
    };

    static constexpr int sNumSpawnedPerPulse = 20;
    static constexpr float sTimeBetweenPulses = 0.5f;
    static constexpr float sFastDuration = 2.0f;
    static constexpr float sMaxAlpha = 1.0f;
    static inline onRange<float> const sMinMaxSpawnRangeX{30.0f, 350.0f};
    static inline onRange<float> const sMinMaxSpawnRangeY{-40.0f, 393.6f};
    static inline onRange<float> const sMinMaxVelocity{150.0f, 250.0f};
    static inline onRange<float> const sMinMaxAcceleration{300.0f, 500.0f};
    static inline onRange<float> const sMinMaxLifetime{2.0f, 3.0f};
    static inline onRange<float> const sMinMaxScaleY{1.0f, 2.0f};

    // For a slow motion of `slowMotionDuration` seconds; the effect lasts one second longer.
    explicit TimestopperEffect(float slowMotionDuration);
    explicit TimestopperEffect(ISerializer* serializer);
    ~TimestopperEffect() override;

    void render() override;
    void initializeWithComponents() override;
    bool isSerializable() const override { return true; }
    // The whisps live in screen coordinates: a moving board leaves them where they are.
    void onBoardShifted(onVector2 const&) override {}
    void setView(BlockGameView* view) override { mView = view; }

    float getDuration() const { return mDuration; }
    float getElapsed() const { return mElapsed; }
    float getSpeedFactor() const { return mSpeedFactor; }
    float getPulseTimer() const { return mPulseTimer; }
    std::vector<Streak> const& getStreaks() const { return mStreaks; }
    bool wasRestored() const { return mRestored; }
    // Times this effect played its start and end sounds (the sounds may be silent).
    int getStartSoundCount() const { return mStartSoundCount; }
    int getEndSoundCount() const { return mEndSoundCount; }

protected:
    bool nviTick(float dt) override;
    void nviSerialize(ISerializer* serializer) override;

private:
    void _initSprites();
    void _initStreak(Streak& streak);

    static inline onPointer<AnimationDescriptor const> sWhispDescriptor;

    BlockGameView* mView = nullptr;
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
    std::vector<Streak> mStreaks;
    float mPulseTimer = 0.0f;
    float mSpeedFactor = 1.0f;
    Asset<SoundEffect> mStartSound;
    Asset<SoundEffect> mEndSound;
    bool mRestored = false;
    int mStartSoundCount = 0;
    int mEndSoundCount = 0;
};
