#pragma once
// The player character's persistent record: name, class, crystals, experience, resources, a
// level per mastery, owned items with their histories, the best game records and the hint
// state, with the game's progression rules. The local account owns it and saves it inside the
// account.
//
// The game thread (scoring, game over) and the main thread (menus, store, level-up dialog,
// account) both change it, so every operation takes the record's lock. References handed out
// by the getters stay valid, but a caller that walks one while the other thread may change the
// record holds lockRecord() for the walk.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"
#include "Game/BlockGame/BlockGameStats.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/Character/DescriptorReference.h"
#include "Game/Character/ResourceInventory.h"
#include "Game/IInventoryItemAttemptable.h"
#include "Kernel/RecordableCollections/RecordableVector.h"

#include <map>
#include <mutex>
#include <vector>

class Blueprint;
class IInventoryItem;
class ISerializer;
class Magicbook;

class CharacterDescriptor : public onSmartObject
{
public:
    using ReferenceList = RecordableVector<DescriptorReference>;

    CharacterDescriptor(onRetainedPtr<NSString> name, onPointer<CharacterClassification> classification);

    // The record's keys inside the scope the caller has open; drops the change logs.
    void serialize(ISerializer* serializer);
    void discardChangeHistory();
    // Every "<", ">", "[", "]" and "&" of the name becomes a space.
    void validateAndChangeNameIfNecessary();
    static std::string cleanedName(std::string const& name);

    // Holds the record's lock for the caller's walk over a list or inventory reference.
    std::unique_lock<std::recursive_mutex> lockRecord() const { return std::unique_lock(mMutex); }

    // Record ---------------------------------------------------------------------------------
    onRetainedPtr<NSString> getCharacterName() const;
    // Cleaned as every name entering the record is.
    void setCharacterName(onRetainedPtr<NSString> name);
    onPointer<CharacterClassification> getCharacterClassification() const;
    void setCharacterClassification(unsigned int classificationId);
    unsigned int getNumCrystals() const;
    ResourceInventory const& getResourceInventory() const { return mResources; }
    RecordableVector<BlueprintWithHistory>& getBlueprintInventory() { return mBlueprints; }
    RecordableVector<BlueprintWithHistory> const& getBlueprintInventory() const { return mBlueprints; }
    RecordableVector<MagicbookWithHistory>& getMagicbookInventory() { return mMagicbooks; }
    RecordableVector<MagicbookWithHistory> const& getMagicbookInventory() const { return mMagicbooks; }
    // The owned list of exactly Skill, Scroll or Equipment; null for any other class.
    ReferenceList* getInventoryOfType(onRTTI const* type);
    onPointer<BlueprintWithHistory> getBlueprintHistory(onPointer<Blueprint const> const& blueprint) const;
    onPointer<MagicbookWithHistory> getMagicbookHistory(onPointer<Magicbook const> const& magicbook) const;
    std::vector<unsigned int> const& getUnlockableGroupLevels() const { return mUnlockableGroupLevels; }
    BlockGameStats const& getBestBlockGameStats() const { return mBestBlockGameStats; }
    unsigned int getTutorialIndex() const;
    bool isAllHintsCompleted() const;
    void setAllHintsCompleted(bool completed);
    std::vector<int> const& getViewedHints() const { return mViewedHints; }
    void setHintViewed(int hintIndex);
    float getXPTowardsNextUnlockable() const;
    unsigned int getNextUnlockableLevel() const;

    // Progression rules ----------------------------------------------------------------------
    void addXPTowardsNextUnlockable(float amount);
    float getNextUnlockablePercentageComplete() const;
    void increaseUnlockableLevel(unsigned int groupId);
    bool canUnlockNextLevel(unsigned int groupId) const;
    bool hasEnoughLevelsToUpgrade(unsigned int groupId) const;
    bool hasUnlockedAllLevels(unsigned int groupId) const;
    bool canUpgradeAtLeastOneUnlockable() const;
    int getCurrentLevelForGroup(unsigned int groupId) const;
    unsigned int numericLevelBasedOnUnlockableGroupLevels() const;
    float getMaximumPossibleOverallLevel() const { return 100.0f; }
    bool hasCrystals(unsigned int crystals) const;
    void decreaseNumCrystalsBy(unsigned int crystals);
    void updateInventory(ResourceInventory const& delta, int crystalDelta);
    bool hasResources(ResourceInventory const& cost) const;
    bool ownsItem(IInventoryItem const* item) const;
    void addItemToInventory(onPointer<IInventoryItem const> const& item);
    void addBlueprintToInventory(onPointer<Blueprint const> const& blueprint);
    void addMagicbookToInventory(onPointer<Magicbook const> const& magicbook);
    void incrementBlueprintTries(onPointer<Blueprint const> const& blueprint);
    void incrementMagicbookTries(onPointer<Magicbook const> const& magicbook);
    void setBlueprintToSolved(onPointer<Blueprint const> const& blueprint);
    void setMagicbookToSolved(onPointer<Magicbook const> const& magicbook);
    unsigned int getNumCompletedChallenges() const;
    void applyEquipment(std::map<int, float>& multipliers) const;
    void updateBlockGameStatsIfBetter(BlockGameStats const& stats);
    void resetCharacterLevels();

    // Most entries an owned-item list or the hint list takes from a stream.
    static constexpr unsigned int kMaxStoredEntries = 4096;

private:
    unsigned int unlockedLevel(unsigned int groupId) const;
    // The unlockable whose required level gates the next level-up of the group.
    onPointer<IInventoryItem const> gatingItem(unsigned int groupId) const;
    static void markRemoteAccountNotUptodate();
    template <typename T> static void serializeList(ISerializer* serializer, RecordableVector<T>& list);
    template <typename T> static void logUpdate(RecordableVector<T>& list, onPointer<T> const& entry);

    mutable std::recursive_mutex mMutex;
    BlockGameStats mBestBlockGameStats;
    onRetainedPtr<NSString> mName;
    onPointer<CharacterClassification> mClassification;
    float mXPTowardsNextUnlockable = 0.0f;
    unsigned int mNextUnlockableLevel = 1;
    unsigned int mNumCrystals = 0;
    std::map<onRTTI const*, ReferenceList> mReferenceLists;
    RecordableVector<BlueprintWithHistory> mBlueprints{"blueprint_histories", "blueprint_with_history"};
    RecordableVector<MagicbookWithHistory> mMagicbooks{"magicbook_histories", "magicbook_with_history"};
    ResourceInventory mResources;
    std::vector<unsigned int> mUnlockableGroupLevels;
    unsigned int mTutorialIndex = 0;
    bool mAllHintsCompleted = false;
    std::vector<int> mViewedHints;
};
