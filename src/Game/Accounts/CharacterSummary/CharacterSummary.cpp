/*
 * Builds a character summary in one of three ways: with defaults, from a serializer, or as a copy
 * of a live character record. nviSerialize handles both reading and writing, and the summary's id
 * decides whether the owner's e-mail takes part. The id therefore has to be in place before the
 * record is read, which the base constructor sees to. A thread-local flag, raised by
 * OwnerEmailReading, lifts the id condition for reads. The hint setters change the summary and
 * also the local player's character, if there is one.
 */
#include "Game/Accounts/CharacterSummary/CharacterSummary.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/UnlockablesRepository.h"
#include "Kernel/IO/ISerializer.h"
#include "Kernel/Resource/ResourceIdRepository.h"
#include "Network/WireKeys/CharacterSummaryWireKeys.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(CharacterSummary, IResource);

namespace {

ResourceId<CharacterSummary> newLocalId()
{
    if (!ResourceIdRepository::Instance())
        return ResourceId<CharacterSummary>::InvalidId;
    return ResourceIdRepository::createLocalId<CharacterSummary>();
}

// Per thread, so raising it for one reply does not let summaries parsed on other threads keep
// their e-mail.
thread_local bool tKeepOwnerEmail = false;

onPointer<CharacterDescriptor> localCharacter()
{
    PlayerAccount* account = AccountRepository::localAccountIfAny();
    return account ? account->getCharacter() : onPointer<CharacterDescriptor>();
}

unsigned int currentGroupCount()
{
    UnlockablesRepository* catalogue = UnlockablesRepository::Instance();
    // Without a catalogue the count is 0, and resizing to it empties the level list.
    return catalogue ? catalogue->getNumUnlockablesGroups() : 0;
}

} // namespace

CharacterSummary::CharacterSummary() : IResourceBase(newLocalId()) { resizeGroupLevelsToCatalogue(); }

CharacterSummary::CharacterSummary(ISerializer* serializer) : IResourceBase(serializer)
{
    resizeGroupLevelsToCatalogue();
    nviSerialize(serializer);
}

CharacterSummary::CharacterSummary(ResourceId<CharacterSummary> const& id, CharacterDescriptor const& character,
                                   std::string ownerName)
    : IResourceBase(id), mOwnerName(std::move(ownerName))
{
    // Held until the constructor ends, so all the values below are copied under one lock.
    auto lock = character.lockRecord();
    onRetainedPtr<NSString> name = character.getCharacterName();
    if (!name.isNil())
        mName = name.str();
    // A character without a classification leaves mClassificationId at -1.
    if (onPointer<CharacterClassification> classification = character.getCharacterClassification())
        mClassificationId = classification->getUniqueID();
    mDisplayedLevel = character.getNumCompletedChallenges();
    BlockGameStats const& best = character.getBestBlockGameStats();
    mLongestChain = best.mHighestMultiplier;
    mLargestCombo = best.mLargestCombo;
    // Copied at the character's own length; the list is fitted to the catalogue only when
    // nviSerialize runs.
    mUnlockableGroupLevels = character.getUnlockableGroupLevels();
    mTutorialIndex = character.getTutorialIndex();
    mAllHintsCompleted = character.isAllHintsCompleted();
    mViewedHints = character.getViewedHints();
}

onResourcePtr<CharacterSummary> CharacterSummary::__do_not_use_createSummaryForLocalAccount()
{
    PlayerAccount* account = AccountRepository::localAccountIfAny();
    if (!account)
        return onResourcePtr<CharacterSummary>();
    onPointer<CharacterDescriptor> character = account->getCharacter();
    if (!character)
        return onResourcePtr<CharacterSummary>();
    // Taking the id from the account's handle is what lets isLocalAccountsOwnSummary recognise the
    // result, provided the id is valid, so that its e-mail is written.
    ResourceId<CharacterSummary> id = ResourceId<CharacterSummary>::from(account->getCharacterSummary().getCurrentId());
    onRetainedPtr<NSString> email = AccountRepository::Instance()->getLocalEmail();
    onPointer<CharacterSummary> summary(new CharacterSummary(id, *character, email.str()));
    return onResourcePtr<CharacterSummary>(summary);
}

onPointer<CharacterClassification> CharacterSummary::getCharacterClassification() const
{
    CharacterClassificationRepository* catalogue = CharacterClassificationRepository::Instance();
    if (!catalogue)
        return onPointer<CharacterClassification>();
    return catalogue->getClassificationWithID(mClassificationId);
}

bool CharacterSummary::isHintViewed(int hintIndex) const
{
    // The flag overrides the list without filling it: with mViewedHints {1} and the flag set, hint
    // 7 counts as viewed; once the flag is cleared, only hint 1 does.
    if (mAllHintsCompleted)
        return true;
    for (int viewed : mViewedHints)
        if (viewed == hintIndex)
            return true;
    return false;
}

void CharacterSummary::setAllHintsCompleted(bool completed)
{
    mAllHintsCompleted = completed;
    if (onPointer<CharacterDescriptor> character = localCharacter())
        character->setAllHintsCompleted(completed);
}

void CharacterSummary::setHintViewed(int hintIndex)
{
    mViewedHints.push_back(hintIndex);
    if (onPointer<CharacterDescriptor> character = localCharacter())
        character->setHintViewed(hintIndex);
}

// Saving the previous value makes nesting work: the outer object saves false, the inner one saves
// true, and the inner one's end restores true, so reading stays enabled until the outer one ends.
// They must end in reverse order, on the thread that created them.
CharacterSummary::OwnerEmailReading::OwnerEmailReading() : mPrevious(tKeepOwnerEmail) { tKeepOwnerEmail = true; }

CharacterSummary::OwnerEmailReading::~OwnerEmailReading() { tKeepOwnerEmail = mPrevious; }

bool CharacterSummary::isLocalAccountsOwnSummary() const
{
    PlayerAccount* account = AccountRepository::localAccountIfAny();
    // The validity test keeps a summary with an invalid id from matching an account whose handle
    // has no valid id either.
    return account && getId().isValid() && account->getCharacterSummary().getCurrentId().isEqualTo(getId());
}

// Growing adds zeros and shrinking drops the tail: {2, 5} becomes {2, 5, 0} for three groups and
// {2} for one.
void CharacterSummary::resizeGroupLevelsToCatalogue() { mUnlockableGroupLevels.resize(currentGroupCount(), 0); }

void CharacterSummary::nviSerialize(ISerializer* serializer)
{
    serializer->io(CharacterSummaryWireKeys::kName, mName);
    serializer->io(CharacterSummaryWireKeys::kNumChallengesCompleted, mDisplayedLevel);
    serializer->io(CharacterSummaryWireKeys::kLargestCombo, mLargestCombo);
    serializer->io(CharacterSummaryWireKeys::kLongestChain, mLongestChain);
    serializer->io(CharacterSummaryWireKeys::kClassification, mClassificationId);
    serializer->io(CharacterSummaryWireKeys::kTutorialIndex, mTutorialIndex);
    serializer->io(CharacterSummaryWireKeys::kAllHintsCompleted, mAllHintsCompleted);
    serializer->serialize(CharacterSummaryWireKeys::kViewedHints, CharacterSummaryWireKeys::kViewedHintElement,
                          mViewedHints);
    // Only the local account's own summary carries an e-mail (see the class comment).
    if (serializer->isReading()) {
        // Read into a copy, so an e-mail that must not be kept can be dropped while mOwnerName
        // stays as it was.
        std::string email = mOwnerName;
        serializer->io(CharacterSummaryWireKeys::kEmail, email);
        if (tKeepOwnerEmail || isLocalAccountsOwnSummary())
            mOwnerName = std::move(email);
    } else if (isLocalAccountsOwnSummary()) {
        serializer->io(CharacterSummaryWireKeys::kEmail, mOwnerName);
    }
    // Runs when writing too, so the loop handles one key per catalogue group in both directions,
    // and writing can change the length of the list.
    resizeGroupLevelsToCatalogue();
    for (size_t group = 0; group < mUnlockableGroupLevels.size(); ++group) {
        // The group's index is part of the key, so three groups use the prefix followed by 0, 1
        // and 2; a level belongs to its group by catalogue position.
        std::string key = CharacterSummaryWireKeys::kUnlockableLevelPrefix + std::to_string(group);
        serializer->io(key.c_str(), mUnlockableGroupLevels[group]);
    }
}
