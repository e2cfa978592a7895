/*
 * Answers what one block type looks and sounds like and at which level the player has it. The
 * level drives most of the logic: getBlockLevel finds the local player's character,
 * getPlayerLevelForBlockType works out the level, and the result picks a picture file. A pop takes
 * the same level for the character it is given and hands it to each pop behaviour. A level of -1
 * means there is none; the picture lookups turn it into the first entry, while the behaviours
 * receive it unchanged.
 */
#include "Game/Block/BlockData.h"

#include "Assets/AssetPack.h"
#include "Assets/AssetRepository.h"
#include "Audio/SoundEffect.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Block/BlockBehaviors/BlockBehavior.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/UnlockablesRepository.h"
#include "Graphics/OpenGL/Texture2D.h"

const onVector2 BlockData::directionUp(0.0f, -1.0f);
const onVector2 BlockData::directionRight(1.0f, 0.0f);
const onVector2 BlockData::directionDown(0.0f, 1.0f);
const onVector2 BlockData::directionLeft(-1.0f, 0.0f);

// A null sound name becomes the empty string, so the two sound getters have text to pass on.
BlockData::BlockData(int typeId, char const* uniqueName, int baseValue, bool isWild,
                     onPointer<BlockAnimationSet const> animationSet, char const* poppedSound, char const* landedSound,
                     onColor const& color, bool canBeIncludedInMatches, bool canBeMovedByPlayer,
                     bool shouldPopWhenNeighborPops, onPointer<AssetPack> poppingAssetPack)
    : mTypeId(typeId), mIsWild(isWild), mBaseValue(baseValue), mAnimationSet(animationSet), mUniqueName(uniqueName),
      mPoppedSound(poppedSound ? poppedSound : ""), mLandedSound(landedSound ? landedSound : ""),
      mAssociatedColor(color), mCanBeIncludedInMatches(canBeIncludedInMatches), mCanBeMovedByPlayer(canBeMovedByPlayer),
      mShouldPopWhenNeighborPops(shouldPopWhenNeighborPops), mOrbAssetName("tex_generic_orb"),
      mPoppingAssetPack(poppingAssetPack)
{}

BlockData::~BlockData() = default;

// Null when the type has no animation set, as with the other descriptor getters below;
// BlockInstance relies on this to leave out the charge effect.
onPointer<AnimationDescriptor const> BlockData::getIdleDescriptor() const
{
    return mAnimationSet ? mAnimationSet->mIdle : nullptr;
}

onPointer<AnimationDescriptor const> BlockData::getPoppingDescriptor() const
{
    return mAnimationSet ? mAnimationSet->mPopping : nullptr;
}

onPointer<AnimationDescriptor const> BlockData::getResourceIconDescriptor() const
{
    return mAnimationSet ? mAnimationSet->mResourceIcon : nullptr;
}

onPointer<AnimationDescriptor const> BlockData::getChainChargeBuildupDescriptor() const
{
    return mAnimationSet ? mAnimationSet->mChainChargeBuildup : nullptr;
}

onPointer<AnimationDescriptor const> BlockData::getChainChargeLoopDescriptor() const
{
    return mAnimationSet ? mAnimationSet->mChainChargeLoop : nullptr;
}

float BlockData::getIdleDescriptorScale() const { return mAnimationSet->mIdleScale; }

float BlockData::getPoppingDescriptorScale() const { return mAnimationSet->mPoppingScale; }

Asset<Texture2D> BlockData::getGlowTexture() const
{
    if (!mAnimationSet || !mAnimationSet->mGlow)
        return Asset<Texture2D>();
    return mAnimationSet->mGlow->loadImage();
}

Asset<SoundEffect> BlockData::getOnPoppedSound() const { return AssetRepository::get<SoundEffect>(mPoppedSound); }

Asset<SoundEffect> BlockData::getOnLandedSound() const { return AssetRepository::get<SoundEffect>(mLandedSound); }

int BlockData::getPlayerLevelForBlockType(onPointer<CharacterDescriptor> character) const
{
    UnlockablesRepository* unlockables = UnlockablesRepository::Instance();
    if (!unlockables || !character)
        return -1;
    onPointer<UnlockablesGroup const> group = unlockables->getGroupForBlockId(static_cast<unsigned int>(mTypeId));
    if (!group)
        return -1;
    int level = character->getCurrentLevelForGroup(group->getUniqueId());
    // A negative level must leave here, before it is cast to unsigned and used to look up an item.
    if (level < 0)
        return level;
    // Unlocked but not yet forged or learned: the previous level's look and power.
    onPointer<UnlockableInventoryItem const> unlockable = group->getUnlockableItem(static_cast<unsigned int>(level));
    onPointer<IInventoryItem const> item = unlockable ? unlockable->getInventoryItem() : nullptr;
    onPointer<IInventoryItem const> referenced = item ? item->getReferencedItem() : nullptr;
    // With level 3 unlocked but its item not owned the result is 2; level 0 stays 0, so an
    // unlocked type never falls back to the negative "no level" range.
    if (!character->ownsItem(referenced.get()) && level > 0)
        --level;
    return level;
}

int BlockData::getBlockLevel() const
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    if (!account)
        return -1;
    onPointer<CharacterDescriptor> character = account->getCharacter();
    if (!character)
        return -1;
    return getPlayerLevelForBlockType(character);
}

// With three pictures, level 5 gives 2 and level -1 gives 0. An empty list also gives 0, which is
// no valid index, so callers must test for empty first, as fileAtLevel does.
unsigned int BlockData::clampLevelIndex(int level, std::size_t count)
{
    if (level < 0 || count == 0)
        return 0;
    // The cast is sound only because negative levels were sent away above; -1 as size_t would
    // count as past the end.
    return static_cast<std::size_t>(level) < count ? static_cast<unsigned int>(level)
                                                   : static_cast<unsigned int>(count - 1);
}

namespace {

std::string fileAtLevel(std::vector<std::string> const& files, int level)
{
    if (files.empty())
        return std::string();
    return files[BlockData::clampLevelIndex(level, files.size())];
}

} // namespace

// The level is unsigned here, so a -1 passed in wraps to a huge number and takes the last picture,
// whereas fileAtLevel gives the first one for it.
std::string BlockData::getStaticIconFilenameForLevel(unsigned int level) const
{
    std::vector<std::string> const& files = mAnimationSet->iconFilenamePerLevel;
    if (files.empty())
        return std::string();
    return files[level < files.size() ? level : files.size() - 1];
}

std::string BlockData::getStaticIconFilename() const
{
    return fileAtLevel(mAnimationSet->iconFilenamePerLevel, getBlockLevel());
}

std::string BlockData::getStaticBlockFilename() const
{
    return fileAtLevel(mAnimationSet->idleFilenamePerLevel, getBlockLevel());
}

// The order of adding is the order of execution, and a behaviour added twice runs twice.
void BlockData::addPopBehavior(onPointer<BlockBehavior const> const& behavior) const
{
    mPopBehaviors.push_back(behavior);
}

void BlockData::clearBehaviors() const { mPopBehaviors.clear(); }

void BlockData::onBeenPopped(MatchedBlocks& matches, onPointer<BlockGameData> data, onPointer<BlockGameView> view,
                             int column, int row, onPointer<CharacterDescriptor> character) const
{
    // Worked out once before the loop, so every behaviour of this pop sees the same level even if
    // one of them changes what the character owns.
    int level = getPlayerLevelForBlockType(character);
    for (auto const& behavior : mPopBehaviors)
        behavior->execute(matches, data, view, column, row, character, level);
}

// Does nothing for a type built without a popping pack.
void BlockData::queueLoadPoppingAssets(bool onlyPriorityZero) const
{
    if (mPoppingAssetPack)
        mPoppingAssetPack->queueLoadingForAllAssetsNotAlreadyLoaded(onlyPriorityZero);
}
