/*
 * Spreads a circle from one cell and gives each block of the chosen types that it reaches a
 * chain-length buff, once. startOn builds the effect, hands it the view and data and adds it to
 * the board; initializeWithComponents then sizes the circle and builds the particle ring. nviTick
 * waits for the source cell's pop and a short pause, then grows the radius and buffs what lies
 * inside. The ring is only the picture: the reach is computed from elapsed and does not depend on
 * particles.
 */
#include "Game/Block/CustomBlockEffects/Strategist/StrategistEffect.h"

#include "Game/Block/BlockBuffs/BlockBuffAdjustChainLength.h"
#include "Game/Block/BlockInstance.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/Block/CustomBlockEffects/ClassPowerAssets.h"
#include "Game/Block/GameParameterKeys.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Graphics/Particles/ParticleInitializerRing.h"
#include "Graphics/Particles/ParticleSystem.h"
#include "Graphics/Rendering/vygl.h"

#include <algorithm>
#include <cmath>

ON_IMPLEMENT_RTTI_DESERIALIZABLE(StrategistEffect, IViewEffect);

namespace {

// More matched types than the catalogue has block types is not a saved game's.
constexpr unsigned int kMaxSavedBlockTypes = 32;

} // namespace

StrategistEffect::StrategistEffect(int blockLevel, int column, int row, onVector2 const& at,
                                   std::vector<onPointer<BlockData const>> const& types, float life)
    : block_level(blockLevel), blockColumn(column), blockRow(row), duration(life), origin(at), blockTypes(types),
      mImpactSound(assetNamed<SoundEffect>("sfx_strategist_impact")),
      mMarkSound(assetNamed<SoundEffect>("sfx_strategist_mark"))
{
    // This is a scratch list refilled for each type on every tick, so reserving once saves
    // repeated allocation.
    mCandidates.reserve(32);
}

StrategistEffect::StrategistEffect(ISerializer* serializer)
{
    // A restored effect has had its impact: it never shakes the board or plays it again.
    mStarted = true;
    mCandidates.reserve(32);
    serialize(serializer);
    mImpactSound = assetNamed<SoundEffect>("sfx_strategist_impact");
    mMarkSound = assetNamed<SoundEffect>("sfx_strategist_mark");
}

StrategistEffect::~StrategistEffect() = default;

// Returns null without a view, since the origin comes from the view's cell position. Data has to
// be set before initializeWithComponents runs, because that method drops an effect that has none;
// this is why both setters come before the effect is added.
onPointer<StrategistEffect> StrategistEffect::startOn(BlockGameView* view, BlockGameData* data, int level, int column,
                                                      int row, std::vector<onPointer<BlockData const>> const& types)
{
    if (!view)
        return nullptr;
    onPointer<StrategistEffect> effect(
        new StrategistEffect(level, column, row, view->getGridCellStaticPosition(column, row), types, kDuration));
    effect->setView(view);
    effect->setData(data);
    view->addEffectComponent(onPointer<IGameComponent>(effect.get()), BlockGameView::kParticleLayerBoard);
    return effect;
}

void StrategistEffect::initializeWithComponents()
{
    // The negated comparison also catches a NaN duration, and both divisions below need a positive
    // one. The cell is checked here because nviTick later reads it without testing its range.
    if (mDropped || !mData || !mData->isBlockCoordinateInGrid(blockColumn, blockRow) || !(duration > 0.0f)) {
        mDropped = true;
        return;
    }
    mBoardRows = float(mData->getNumBoardRows());
    float const pitch = mView ? mView->getBlockSizeInPixels(true) : BlockGameView::kPitch;
    // The full radius is the height of the board: a pitch of 48 and 10 rows give 480.
    mMaximumRadius = pitch * mBoardRows;
    float const speed = mMaximumRadius / duration;
    // A restored effect picks its ring up where it stood: with a full radius of 480 and a quarter
    // of the duration gone, it starts at 120. The ring is likewise given only the time that is
    // left.
    float const startRadius = (elapsed / duration) * mMaximumRadius;
    auto ring = std::make_unique<ParticleInitializerRing>(
        15u, onVector2(startRadius, startRadius), onVector2(1.25f * speed, 2.0f * speed), onVector2(0.0f, 0.0f),
        duration - elapsed, 1.0f, 20, onColor::WHITE, onColor::WHITE, 0.5f);
    mRing = new ParticleSystem(assetNamed<Texture2D>("tex_fx_pop_strategist_particle"), 45, onVector2(0.0f, 0.0f),
                               0.025f, 3, 0.0f, std::move(ring), true, kVyglBlendingAlpha, true);
    mRing->tick(0.01f);
    // Elapsed stays at zero throughout the wait, so an effect saved while waiting starts the wait
    // again, and one saved later does not wait at all.
    if (elapsed == 0.0f)
        timeToSitAndDoNothing = kWaitAfterPop;
}

float StrategistEffect::getRadius() const { return duration > 0.0f ? (elapsed / duration) * mMaximumRadius : 0.0f; }

bool StrategistEffect::nviTick(float dt)
{
    if (mDropped || !mData)
        return false;
    // The wait starts once the strategist has popped (no pop pending in its cell).
    BlockInstance const& strategist = mData->getBlockAtLocation(blockColumn, blockRow);
    // The pause does not run down while a pop is pending. The second test limits this to the
    // waiting phase, so a new block popping in the same cell cannot stall a circle that is already
    // growing.
    if (strategist.getTimeUntilPopping() > 0.0f && timeToSitAndDoNothing > 0.0f)
        return true;
    // The countdown carries on below zero, which keeps both waiting tests false from then on.
    timeToSitAndDoNothing -= dt;
    if (timeToSitAndDoNothing > 0.0f)
        return true;
    // Reached on the first tick after the wait, so the shake and the impact sound happen once for
    // each new effect.
    if (!mStarted) {
        mStarted = true;
        if (mView)
            mView->shakeBoard(duration * 0.4f, 8.0f, 0.25f);
        ++mImpactSoundCount;
        classpowers::playOnce(mImpactSound);
    }
    elapsed += dt;
    if (mRing)
        mRing->tick(dt);
    // This runs after elapsed has moved on and before the end is tested, so the last tick still
    // buffs blocks at the full radius.
    buffBlocksInReach(getRadius());
    return elapsed < duration;
}

// Compares squared distances, which avoids a square root. A block exactly on the edge counts:
// offsets of 30 and 40 give 2500, which is not greater than a radius of 50 squared.
void StrategistEffect::buffBlocksInReach(float radius)
{
    float const radiusSquared = radius * radius;
    for (onPointer<BlockData const> const& type : blockTypes) {
        // Emptied for each type, because the icon chosen below belongs to that type alone.
        mCandidates.clear();
        mData->collectBlocksOfType(type, mCandidates);
        int const typeId = type->getUniqueBlockTypeIdentifier();
        // Only ids 0 to 4 may index sGlowAssets; the test keeps other ids from reading outside it.
        char const* icon = typeId >= 0 && typeId < 5 ? sGlowAssets[typeId] : "";
        for (BlockInstanceDescriptor const& candidate : mCandidates) {
            int const c = int(candidate.mColumn);
            int const r = int(candidate.mRow);
            // A falling block counts where it is drawn.
            onVector2 const p = mView ? mView->getBlockCurrentPosition(c, r) : BlockGameView::restCentreOfCell(c, r);
            float const dx = p.x - origin.x;
            float const dy = p.y - origin.y;
            if (dx * dx + dy * dy > radiusSquared)
                continue;
            BlockInstance& block = mData->getBlockAtLocation(c, r);
            int const id = block.getUniqueInstanceId();
            // Blocks are remembered by instance id, not by cell, so one that falls after being
            // marked is not marked again, while a different block arriving in that cell still can
            // be.
            if (std::find(mBuffed.begin(), mBuffed.end(), id) != mBuffed.end())
                continue;
            // Each block gets a buff object of its own, at the level the effect was started with.
            onPointer<BlockBuffAdjustChainLength> buff(new BlockBuffAdjustChainLength(
                GameParameterKeys::sStrategistChainParams, block_level, icon, false, nullptr));
            buff->setInstanceTypeHash(onSdbmHashedString("strategist_buff"));
            block.getBuffs().addBuff(onPointer<IBlockGameBuff>(buff.get()), mData, c, r);
            mBuffed.push_back(id);
            ++mMarkSoundCount;
            classpowers::playOnce(mMarkSound);
        }
    }
}

void StrategistEffect::render()
{
    // The ring is missing until initializeWithComponents has built it, and nothing is shown during
    // the wait.
    if (mDropped || timeToSitAndDoNothing > 0.0f || !mRing)
        return;
    vyglPushMatrix();
    // The ring was built around (0, 0), so the translation is what places it on the source cell.
    vyglTranslatef(origin.x, origin.y, 0.0f);
    mRing->render();
    vyglPopMatrix();
}

void StrategistEffect::nviSerialize(ISerializer* serializer)
{
    serializer->io("duration", duration);
    serializer->io("block_level", block_level);
    serializer->io("elapsed", elapsed);
    serializer->io("origin", origin);
    serializer->io("timeToSitAndDoNothing", timeToSitAndDoNothing);
    serializer->io("blockColumn", blockColumn);
    serializer->io("blockRow", blockRow);
    // The matched types as their ids; written and read by hand so that a count read from a save
    // cannot make the reader run on for ever.
    ISerializer::Scope series(serializer, "blockTypes", true);
    // The same variable serves both ways: the list's size when writing, replaced by the stored
    // count when reading.
    unsigned int count = unsigned(blockTypes.size());
    serializer->serializeNumElementsInScopeSeries(count);
    if (!serializer->isReading()) {
        for (onPointer<BlockData const> const& type : blockTypes) {
            // A null type is written as -1, which no lookup accepts, so reading it back drops the
            // effect.
            int id = type ? type->getUniqueBlockTypeIdentifier() : -1;
            serializer->io("blockType", id);
        }
        classpowers::queuePoppingAssetsOf("strategist");
        return;
    }
    classpowers::queuePoppingAssetsOf("strategist");
    blockTypes.clear();
    // Tested before the loop, so an oversized count costs no reads at all.
    if (count > kMaxSavedBlockTypes) {
        mDropped = true;
        return;
    }
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    for (unsigned int i = 0; i < count; ++i) {
        int id = -1;
        serializer->io("blockType", id);
        // The sign is tested before the cast, since -1 as unsigned would turn into a very large
        // id.
        onPointer<BlockData const> type = catalogue && id >= 0 ? catalogue->getBlockWithID(unsigned(id)) : nullptr;
        // An id no block type has drops the effect.
        if (!type) {
            mDropped = true;
            return;
        }
        blockTypes.push_back(type);
    }
    // Only non-finite numbers are caught here. A zero or negative duration and a cell outside the
    // grid are caught in initializeWithComponents, where the board is known.
    if (!std::isfinite(duration) || !std::isfinite(elapsed) || !std::isfinite(timeToSitAndDoNothing) ||
        !std::isfinite(origin.x) || !std::isfinite(origin.y))
        mDropped = true;
}
