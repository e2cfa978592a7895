/*
 * Keeps the score and the resources of one game. Clearing blocks only queues orbs that carry the
 * amounts; mScore and mCollected change later, through adjustCurrentScore and
 * adjustResourcesCollected, while experience is paid at once. onGameOver turns the totals into a
 * single inventory change for the character. mCollected is indexed by block type identifier, and a
 * false mIsScoreAllowedToChange stops all three kinds of earning.
 */
#include "Game/BlockGame/Policies/ResourcesAndXpScorePolicy.h"
#include "Game/Character/ResourceInventory.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"
#include "Game/BlockGame/Generic/OrbQueuedForPop.h"
#include "Game/BlockGame/Orbs/OrbBehaviors.h"
#include "Game/BlockGame/ScoreCalculator.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Kernel/IO/ISerializer.h"
#include "Math/onMath.h"

#include <cmath>

ON_IMPLEMENT_RTTI(ResourcesAndXpScorePolicy, IScorePolicy);

namespace {

// Upper limit for a slot count read from a save; serialize ignores a larger one and keeps the list
// as it is.
constexpr std::size_t kMostResourceSlots = 256;

unsigned int numBlockTypes()
{
    // Without a catalogue a fixed count serves as the starting size; adjustResourcesCollected
    // grows the list when a higher identifier turns up.
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    return catalogue ? catalogue->getNumBlockTypes() : 18;
}

} // namespace

ResourcesAndXpScorePolicy::ResourcesAndXpScorePolicy(bool awardExperience, bool resourcesToCharacter,
                                                     bool scoreToCrystals, bool queueResourceOrbs,
                                                     CharacterDescriptor* character, BlockGameData* data)
    : mCollected(numBlockTypes(), 0.0f), mAwardExperience(awardExperience), mScoreToCrystals(scoreToCrystals),
      mResourcesToCharacter(resourcesToCharacter), mQueueResourceOrbs(queueResourceOrbs), mCharacter(character),
      mData(data)
{}

// Passes a change on to the board's listeners; without a board it is dropped.
void ResourcesAndXpScorePolicy::notify(char const* key, float oldValue, float newValue)
{
    if (mData)
        mData->notifyDataChanged(key, oldValue, newValue);
}

void ResourcesAndXpScorePolicy::onBlocksCleared(MatchedBlocks const& matched, onPointer<BlockGameData> data,
                                                onPointer<BlockGameView>)
{
    if (!mIsScoreAllowedToChange)
        return;
    // Starts empty and gets one tuple per block in the order of getBlockAcrossMatches, so
    // tuples[i] belongs to block i in the loop below.
    std::vector<ScoreTuple> tuples;
    int const points = ScoreCalculator::adjustResourcesAndGetPoints(matched, data, tuples);
    for (unsigned int i = 0; i < matched.getNumBlocksInAllMatches() && i < tuples.size(); ++i) {
        BlockInstanceDescriptor const& d = matched.getBlockAcrossMatches(i);
        BlockInstance& block = data->getBlockAtLocation(int(d.mColumn), int(d.mRow));
        if (mQueueResourceOrbs && d.mBlockType)
            block.queueOrbForNextPop(BlockGameView::createResourceOrb(d.mBlockType, tuples[i].mResource));
        block.queueOrbForNextPop(BlockGameView::createScoreOrb(tuples[i].mScore, data->getClearedChainLength()));
    }
    if (mAwardExperience && mCharacter) {
        // Read before the experience is added, so that listeners get both the old and the new
        // progress. A step worth 25 points adds 12.5 experience.
        float const before = mCharacter->getNextUnlockablePercentageComplete();
        mCharacter->addXPTowardsNextUnlockable(float(points) * 0.5f);
        notify("experience", before, mCharacter->getNextUnlockablePercentageComplete());
    }
}

void ResourcesAndXpScorePolicy::adjustCurrentScore(float points, float)
{
    if (!mIsScoreAllowedToChange)
        return;
    float const old = mScore;
    mScore += points;
    notify("score", old, mScore);
}

void ResourcesAndXpScorePolicy::adjustResourcesCollected(onPointer<BlockData const> type, float amount)
{
    if (!mIsScoreAllowedToChange || !type)
        return;
    int const id = type->getUniqueBlockTypeIdentifier();
    // A negative identifier would become a huge index in the cast below, so it is refused first.
    if (id < 0)
        return;
    if (static_cast<std::size_t>(id) >= mCollected.size())
        mCollected.resize(static_cast<std::size_t>(id) + 1, 0.0f);
    // Listeners are told whole numbers while the fraction is kept: adding 0.5 to 2.7 reports 2 and
    // 3, and the slot holds 3.2.
    float const before = std::trunc(mCollected[static_cast<std::size_t>(id)]);
    mCollected[static_cast<std::size_t>(id)] += amount;
    notify(type->getUniqueName(), before, std::trunc(mCollected[static_cast<std::size_t>(id)]));
}

void ResourcesAndXpScorePolicy::onGameOver()
{
    // Both hand-over values are set before the character is checked, so their getters describe
    // this game over even when nobody receives anything. A score of zero or less gives no
    // crystals.
    mCrystalsHandedOver = mScoreToCrystals && mScore > 0.0f ? onMath::SATURATED<unsigned int>(mScore) : 0;
    // When the mode withholds resources, zeros of the same length stand in, so the loop below
    // needs no special case.
    mResourcesHandedOver = mResourcesToCharacter ? mCollected : std::vector<float>(mCollected.size(), 0.0f);
    if (!mCharacter)
        return;
    ResourceInventory delta;
    // Bounded by both lists, since the collected list can grow independently of the inventory's
    // size.
    for (size_t type = 0; type < mResourcesHandedOver.size() && type < delta.size(); ++type)
        delta.adjustResource(int(type), mResourcesHandedOver[type]);
    mCharacter->updateInventory(delta, int(mCrystalsHandedOver));
}

void ResourcesAndXpScorePolicy::serialize(ISerializer* s)
{
    {
        ISerializer::Scope scope(s, "collected_resources");
        unsigned int count = static_cast<unsigned int>(mCollected.size());
        s->io("num_resource_types", count);
        // A stream with fewer slots never shrinks the list (every block type keeps its slot, as
        // the character's inventory adds them slot by slot); a huge count from a damaged save
        // is not believed.
        if (s->isReading() && count > mCollected.size() && count <= kMostResourceSlots)
            mCollected.resize(count, 0.0f);
        // The prefix takes 15 characters, a 64-bit index at most 20 and the terminator one, 36 in
        // all, so the key always fits.
        char key[48];
        for (std::size_t i = 0; i < mCollected.size(); ++i) {
            std::snprintf(key, sizeof key, "inventory_item_%zu", i);
            // Whole numbers, truncated towards zero, as the inventory keeps them.
            int whole = onMath::SATURATED<int>(mCollected[i]);
            s->io(key, whole);
            // Only reading writes the whole number back. Saving 3.7 stores 3 but leaves 3.7 in the
            // running game; a negative stored amount is read as 0.
            if (s->isReading())
                mCollected[i] = whole < 0 ? 0.0f : float(whole);
        }
    }
    s->io("current_score", mScore);
    // A NaN or infinite score would survive every later addition, so it is reset before listeners
    // hear of it.
    if (!std::isfinite(mScore))
        mScore = 0.0f;
    s->io("isScoreAllowedToChange", mIsScoreAllowedToChange);
    // Old and new values are the same in these calls: they announce the present state, not a gain.
    // Identifiers the catalogue does not know are passed over.
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    for (std::size_t i = 0; i < mCollected.size(); ++i) {
        onPointer<BlockData const> type = catalogue ? catalogue->getBlockWithID(static_cast<unsigned int>(i)) : nullptr;
        if (type) {
            float const whole = std::trunc(mCollected[i]);
            notify(type->getUniqueName(), whole, whole);
        }
    }
    notify("score", mScore, mScore);
    if (mCharacter) {
        float const progress = mCharacter->getNextUnlockablePercentageComplete();
        notify("experience", progress, progress);
    }
}
