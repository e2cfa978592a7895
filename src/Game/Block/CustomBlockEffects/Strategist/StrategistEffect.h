#pragma once
// The strategist's charge: waits until the strategist block has popped and a moment more, then
// shakes the board, plays an impact and sends a ring out from the strategist's cell; every block
// of the matched colours the growing ring reaches gets one chain-length buff ("strategist_buff")
// with a marking sound. Drawn with the board (layer 0) and saved with the game; a restored
// effect never shakes or plays the impact again.

#include "Assets/Asset.h"
#include "Audio/SoundEffect.h"
#include "Common/onPointer.h"
#include "Game/Block/BlockInstanceDescriptor.h"
#include "Game/BlockGame/IViewEffect.h"

#include <vector>

class BlockData;
class ParticleSystem;

class StrategistEffect : public IViewEffect
{
public:
    ON_DECLARE_RTTI

    // The wait after the strategist's pop before the ring goes out.
    static constexpr float kWaitAfterPop = 0.4496f;
    // Icons of the buff by resource block type id (fire, water, earth, wind, shadow).
    static constexpr char const* sGlowAssets[5] = {"tex_fx_strategist_fire_glow", "tex_fx_strategist_water_glow",
                                                   "tex_fx_strategist_earth_glow", "tex_fx_strategist_wind_glow",
                                                   "tex_fx_strategist_shadow_glow"};

    StrategistEffect(int blockLevel, int column, int row, onVector2 const& origin,
                     std::vector<onPointer<BlockData const>> const& blockTypes, float duration);
    explicit StrategistEffect(ISerializer* serializer);
    ~StrategistEffect() override;

    void render() override;
    void initializeWithComponents() override;
    bool isSerializable() const override { return true; }
    void onBoardShifted(onVector2 const& offset) override { origin += offset; }
    void setView(BlockGameView* view) override { mView = view; }
    void setData(BlockGameData* data) override { mData = data; }

    float getRadius() const;
    float getMaximumRadius() const { return mMaximumRadius; }
    bool hasStarted() const { return mStarted; }
    bool isDropped() const { return mDropped; }
    std::vector<int> const& getBuffedBlocks() const { return mBuffed; }
    ParticleSystem const* getRing() const { return mRing.get(); }
    int getImpactSoundCount() const { return mImpactSoundCount; }
    int getMarkSoundCount() const { return mMarkSoundCount; }

    int block_level = 0;
    float timeToSitAndDoNothing = 0.0f;
    int blockColumn = -1;
    int blockRow = -1;
    float duration = 0.0f;
    float elapsed = 0.0f;
    onVector2 origin;
    std::vector<onPointer<BlockData const>> blockTypes;

protected:
    bool nviTick(float dt) override;
    void nviSerialize(ISerializer* serializer) override;

private:
    void buffBlocksInReach(float radius);

    BlockGameView* mView = nullptr;
    BlockGameData* mData = nullptr;
    onPointer<ParticleSystem> mRing;
    float mBoardRows = 0.0f;
    float mMaximumRadius = 0.0f;
    bool mStarted = false;
    std::vector<BlockInstanceDescriptor> mCandidates;
    std::vector<int> mBuffed;
    Asset<SoundEffect> mImpactSound;
    Asset<SoundEffect> mMarkSound;
    int mImpactSoundCount = 0;
    int mMarkSoundCount = 0;
    // Read back naming a cell or a block type no board has: leaves at its first tick.
    bool mDropped = false;
};
