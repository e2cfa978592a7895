// The record itself: construction, the name, accessors and the saved form.

#include "Game/Character/CharacterDescriptor.h"

#include "Game/Equipment.h"
#include "Game/Scroll.h"
#include "Game/Skill.h"
#include "Game/UnlockablesRepository.h"
#include "Host/Foundation/Log.h"
#include "Kernel/IO/ISerializer.h"

#include <algorithm>
#include <cstdio>

using Lock = std::lock_guard<std::recursive_mutex>;

namespace {
// A series count no stream gives: the series was not in the stream.
constexpr unsigned int kCountNotStored = 0xffffffffu;
} // namespace

// The number of masteries is fixed here: the level table gets one zero per group, so
// UnlockablesRepository must be set up before a record is made. Without it the table stays empty,
// canUnlockNextLevel refuses every group and serialize writes no levels.
CharacterDescriptor::CharacterDescriptor(onRetainedPtr<NSString> name,
                                         onPointer<CharacterClassification> classification)
    : mName(std::move(name)), mClassification(std::move(classification))
{
    validateAndChangeNameIfNecessary();
    mNumCrystals = 0;
    if (UnlockablesRepository* unlockables = UnlockablesRepository::Instance())
        mUnlockableGroupLevels.assign(unlockables->getUnlockableGroups().size(), 0u);
    // The key is the item's runtime type, which ownsItem and addItemToInventory look up through
    // GetRTTI(). serialize fetches these three lists with at(), so all of them must exist from the
    // start.
    mReferenceLists.emplace(&Skill::s_RTTI, ReferenceList("skills", "skill"));
    mReferenceLists.emplace(&Scroll::s_RTTI, ReferenceList("scrolls", "scroll"));
    mReferenceLists.emplace(&Equipment::s_RTTI, ReferenceList("equipments", "equipment"));
}

// Each forbidden character becomes one space, so the length stays the same: "[A&B]" turns into " A
// B ". A name that is already clean comes back unchanged, so cleaning twice does no harm.
std::string CharacterDescriptor::cleanedName(std::string const& name)
{
    std::string cleaned = name;
    for (char forbidden : {'<', '>', '[', ']', '&'})
        std::replace(cleaned.begin(), cleaned.end(), forbidden, ' ');
    return cleaned;
}

// An unset name is left alone, as there is no string to clean. setCharacterName and serialize
// already hold the lock when they call this, which works because the mutex is recursive.
void CharacterDescriptor::validateAndChangeNameIfNecessary()
{
    Lock lock(mMutex);
    if (mName)
        mName = onRetainedPtr<NSString>(cleanedName(*mName));
}

onRetainedPtr<NSString> CharacterDescriptor::getCharacterName() const
{
    Lock lock(mMutex);
    return mName;
}

void CharacterDescriptor::setCharacterName(onRetainedPtr<NSString> name)
{
    // Storing and cleaning share one lock, so another thread cannot read the raw name in between.
    Lock lock(mMutex);
    mName = std::move(name);
    validateAndChangeNameIfNecessary();
}

onPointer<CharacterClassification> CharacterDescriptor::getCharacterClassification() const
{
    Lock lock(mMutex);
    return mClassification;
}

// An unknown id, or a catalogue that is not set up, clears the class, because the empty result
// replaces the old one. The cast turns 4294967295 into -1, the id for a character without a chosen
// class.
void CharacterDescriptor::setCharacterClassification(unsigned int classificationId)
{
    CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance();
    onPointer<CharacterClassification> found =
        classes ? classes->getClassificationWithID(static_cast<int>(classificationId))
                : onPointer<CharacterClassification>();
    Lock lock(mMutex);
    mClassification = found;
}

unsigned int CharacterDescriptor::getNumCrystals() const
{
    Lock lock(mMutex);
    return mNumCrystals;
}

// Null for a type the constructor made no list for. Blueprints and magicbooks are such types, as
// they live in mBlueprints and mMagicbooks.
CharacterDescriptor::ReferenceList* CharacterDescriptor::getInventoryOfType(onRTTI const* type)
{
    Lock lock(mMutex);
    auto found = mReferenceLists.find(type);
    return found == mReferenceLists.end() ? nullptr : &found->second;
}

unsigned int CharacterDescriptor::getTutorialIndex() const
{
    Lock lock(mMutex);
    return mTutorialIndex;
}

bool CharacterDescriptor::isAllHintsCompleted() const
{
    Lock lock(mMutex);
    return mAllHintsCompleted;
}

void CharacterDescriptor::setAllHintsCompleted(bool completed)
{
    Lock lock(mMutex);
    mAllHintsCompleted = completed;
}

// Duplicates are not filtered: a hint viewed twice is listed and saved twice.
void CharacterDescriptor::setHintViewed(int hintIndex)
{
    Lock lock(mMutex);
    mViewedHints.push_back(hintIndex);
}

float CharacterDescriptor::getXPTowardsNextUnlockable() const
{
    Lock lock(mMutex);
    return mXPTowardsNextUnlockable;
}

unsigned int CharacterDescriptor::getNextUnlockableLevel() const
{
    Lock lock(mMutex);
    return mNextUnlockableLevel;
}

void CharacterDescriptor::discardChangeHistory()
{
    Lock lock(mMutex);
    for (auto& [type, list] : mReferenceLists)
        list.discardChangeHistory();
    mBlueprints.discardChangeHistory();
    mMagicbooks.discardChangeHistory();
}

// Handles one list in both directions, with the count ahead of the entries. Reading presets the
// count to kCountNotStored to tell a missing series from a stored count of 0, which does empty the
// list.
template <typename T> void CharacterDescriptor::serializeList(ISerializer* serializer, RecordableVector<T>& list)
{
    ISerializer::Scope series(serializer, list.getSeriesName(), true);
    auto& items = list.getItems();
    bool const reading = serializer->isReading();
    unsigned int count = reading ? kCountNotStored : static_cast<unsigned int>(items.size());
    serializer->serializeNumElementsInScopeSeries(count);
    if (reading) {
        // A stream without the list leaves it as it is.
        if (count == kCountNotStored)
            return;
        // Restoring logs no change; a damaged count cannot claim more entries than any
        // character can own.
        items.clear();
        count = std::min(count, kMaxStoredEntries);
        for (unsigned int i = 0; i < count; ++i) {
            ISerializer::Scope element(serializer, list.getElementName());
            // The entry reads itself in its constructor, while the writing loop below calls
            // serialize on it. Both must pass the same fields in the same order.
            items.push_back(onPointer<T>(new T(serializer)));
        }
        return;
    }
    for (unsigned int i = 0; i < count; ++i) {
        ISerializer::Scope element(serializer, list.getElementName());
        items[i]->serialize(serializer);
    }
}

// One sequence of calls serves reading and writing, so keys and order cannot drift apart; a
// keyless stream depends on that order. The lock is held throughout, so a saved copy cannot mix
// values from before and after a change.
void CharacterDescriptor::serialize(ISerializer* serializer)
{
    Lock lock(mMutex);
    bool const reading = serializer->isReading();
    {
        ISerializer::Scope specification(serializer, "specification");
        serializer->io("name", mName);
        // io fills mName without going through setCharacterName, so the stored name is cleaned
        // here.
        if (reading)
            validateAndChangeNameIfNecessary();
        serializer->io("current_crystal_count", mNumCrystals);
        mResources.serialize(serializer);
        serializer->io("xp_towards_next_unlockable", mXPTowardsNextUnlockable);
        serializer->io("next_unlockable_level", mNextUnlockableLevel);
        // This number is derived from the item lists. When reading, the stored value lands in this
        // local and is dropped, and later calls count the restored entries instead.
        unsigned int completed = getNumCompletedChallenges();
        serializer->io("num_challenges_completed", completed);
        serializer->io("tutorial_index", mTutorialIndex);
        serializer->io("all_hints_completed", mAllHintsCompleted);
        {
            ISerializer::Scope hints(serializer, "viewed_hints", true);
            unsigned int count = reading ? kCountNotStored : static_cast<unsigned int>(mViewedHints.size());
            serializer->serializeNumElementsInScopeSeries(count);
            if (reading && count != kCountNotStored) {
                mViewedHints.clear();
                count = std::min(count, kMaxStoredEntries);
                for (unsigned int i = 0; i < count; ++i) {
                    int hint = 0;
                    serializer->io("hintIndex", hint);
                    mViewedHints.push_back(hint);
                }
            } else if (!reading) {
                for (int hint : mViewedHints)
                    serializer->io("hintIndex", hint);
            }
        }
        // A keyless stream goes straight from the hints to the level count. Reader and writer make
        // the same test, so they agree on the position.
        if (serializer->supportsKeys()) {
            serializer->io("longest_chain", mBestBlockGameStats.mHighestMultiplier);
            serializer->io("largest_combo", mBestBlockGameStats.mLargestCombo);
            serializer->io("most_blocks_popped", mBestBlockGameStats.mMostBlocksPoppedInChain);
        }
        // The loop stops at the smaller of the two counts. With 6 levels here and 4 stored, it
        // reads 4 and leaves the last two as they were; with 8 stored, it reads 6. The comparison
        // is signed, so a negative stored count reads none.
        int storedLevels = static_cast<int>(mUnlockableGroupLevels.size());
        serializer->io("num_unlockable_levels", storedLevels);
        UnlockablesRepository* unlockables = UnlockablesRepository::Instance();
        char key[40];
        for (std::size_t i = 0; i < mUnlockableGroupLevels.size() && static_cast<int>(i) < storedLevels; ++i) {
            std::snprintf(key, sizeof key, "unlockable_level_%zu", i);
            unsigned int level = mUnlockableGroupLevels[i];
            serializer->io(key, level);
            if (!reading)
                continue;
            // A level past the mastery's count (a damaged save or server copy) would ask for
            // unlockables that do not exist.
            onPointer<UnlockablesGroup const> group = unlockables && i < unlockables->getNumUnlockablesGroups()
                                                          ? unlockables->getGroupWithId(static_cast<unsigned int>(i))
                                                          : onPointer<UnlockablesGroup const>();
            // A level equal to the count is allowed, as it means a complete group: with 5
            // unlockables, 5 stays and 9 becomes 5. Without a group the limit is 0, which resets
            // the level.
            unsigned int const most = group ? group->getNumUnlockables() : 0u;
            if (level > most)
                ns::log("Stored mastery %zu level %u is past its %u levels; kept at %u", i, level, most, most);
            mUnlockableGroupLevels[i] = std::min(level, most);
        }
        // A keyless stream holds its values in order only: levels stored for masteries this game
        // does not have are read past, so the item lists after them are read from their own place.
        if (reading && !serializer->supportsKeys()) {
            // The cap keeps a damaged count from driving a very long loop.
            int const stored = std::min(storedLevels, static_cast<int>(kMaxStoredEntries));
            for (int i = static_cast<int>(mUnlockableGroupLevels.size()); i < stored; ++i) {
                unsigned int ignored = 0;
                std::snprintf(key, sizeof key, "unlockable_level_%d", i);
                serializer->io(key, ignored);
            }
        }
    }
    // The order is spelled out because walking mReferenceLists would depend on the addresses of
    // its type keys, and a keyless stream needs the same order in each run.
    for (ReferenceList* list : {&mReferenceLists.at(&Skill::s_RTTI), &mReferenceLists.at(&Scroll::s_RTTI),
                                &mReferenceLists.at(&Equipment::s_RTTI)})
        serializeList(serializer, *list);
    serializeList(serializer, mBlueprints);
    serializeList(serializer, mMagicbooks);
    // After a save the logged changes are part of the written state, and after a load they belong
    // to a state that was replaced, so the histories start afresh either way.
    discardChangeHistory();
}
