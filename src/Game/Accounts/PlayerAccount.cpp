/*
 * Holds the local player's identity, statistics, class and character, and moves them through one
 * serialize routine whose direction the serializer decides. The class is kept twice, as an id here
 * and inside the character, so the methods that change it update both. Changes to class and reset
 * state run through AccountRepository::changeAccount when a repository exists and directly
 * otherwise. The constructors each make sure that a character exists, if need be a nameless one
 * without a class.
 */
#include "Game/Accounts/PlayerAccount.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/DeviceIdentifier.h"
#include "Game/Character/CharacterClassification.h"
#include "Kernel/IO/ISerializer.h"

namespace {

// Gives an empty pointer when the class repository does not exist, so callers cannot tell that
// case from an unknown id by the result alone.
onPointer<CharacterClassification> classWithId(int classId)
{
    CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance();
    return classes ? classes->getClassificationWithID(classId) : onPointer<CharacterClassification>();
}

} // namespace

// A new specification starts with this installation's identifier; reading a stored one passes the
// same field through io afterwards.
PlayerAccount::Specification::Specification() : mDeviceIdentifier(PlayerAccount::getDeviceIdentifier()) {}

void PlayerAccount::Specification::serialize(ISerializer* s)
{
    s->io("device_identifier", mDeviceIdentifier);
    s->io("id", mId);
    s->io("phone_number", mPhoneNumber);
    s->io("email_address", mEmailAddress);
    // The unkeyed form ends after the e-mail address. Reading it leaves these two at their
    // defaults, false and 0.
    if (s->supportsKeys()) {
        s->io("isAwaitingReset", mIsAwaitingReset);
        s->io("last_played_at", mLastPlayedAt);
    }
}

// The id is stored as given even when the catalogue has no such class; the character then starts
// with an empty classification.
PlayerAccount::PlayerAccount(unsigned int classId, onRetainedPtr<NSString> characterName)
    : mCharacterClassificationId(static_cast<int>(classId)),
      mCharacter(new CharacterDescriptor(std::move(characterName), classWithId(static_cast<int>(classId)))),
      mCharacterSummary(new CharacterSummary())
{}

PlayerAccount::PlayerAccount(InputSerializer* reader) : mCharacterSummary(new CharacterSummary())
{
    serialize(reader);
    // Reached when serialize returned early, before it made a character.
    if (!mCharacter) {
        // An older file without a class holds no character; the screens and the game modes
        // read one, so it gets a character without a class (set up later).
        mCharacter = onPointer<CharacterDescriptor>(new CharacterDescriptor("", classWithId(-1)));
    }
}

// Takes the class id from the character before the null check replaces it, so a null character
// ends as class -1 with an empty name.
PlayerAccount::PlayerAccount(onPointer<CharacterDescriptor> character)
    : mCharacter(std::move(character)), mCharacterSummary(new CharacterSummary())
{
    onPointer<CharacterClassification> classification = mCharacter ? mCharacter->getCharacterClassification() : nullptr;
    mCharacterClassificationId = classification ? classification->getUniqueID() : -1;
    if (!mCharacter)
        mCharacter = onPointer<CharacterDescriptor>(new CharacterDescriptor("", classWithId(-1)));
}

// Compares ids and not handles, so two separate handles to one summary count as the same
// character.
bool PlayerAccount::isLocalCharacter(onResourcePtr<CharacterSummary>& other) const
{
    return other.getCurrentId().isEqualTo(mCharacterSummary.getCurrentId());
}

bool PlayerAccount::isCharacterSetup() const
{
    if (!mCharacter)
        return false;
    onPointer<CharacterClassification> classification = mCharacter->getCharacterClassification();
    return classification && classification->getUniqueID() != -1 && !mCharacter->getCharacterName().str().empty();
}

// When the catalogue does not know the id, the raw number is passed on to the character, so both
// copies of the class still agree.
void PlayerAccount::changeCharacterClassification(int classId)
{
    auto const change = [this, classId] {
        mCharacterClassificationId = classId;
        onPointer<CharacterClassification> classification = classWithId(classId);
        if (mCharacter)
            mCharacter->setCharacterClassification(
                static_cast<unsigned int>(classification ? classification->getUniqueID() : classId));
    };
    if (AccountRepository* accounts = AccountRepository::Instance())
        accounts->changeAccount(change);
    else
        change();
}

void PlayerAccount::setCharacterSummaryByRemoteId(ResourceId<CharacterSummary> const& id)
{
    mCharacterSummary = onResourcePtr<CharacterSummary>(id);
}

// The three changes are made in one changeAccount call. The waiting flag then stays set until
// onResetCompleted clears it.
void PlayerAccount::onResetRequested()
{
    auto const change = [this] {
        mStatistics.mTutorials.mHasCompletedIntroductoryTutorials = true;
        if (mCharacter)
            mCharacter->resetCharacterLevels();
        mSpecification.mIsAwaitingReset = true;
    };
    if (AccountRepository* accounts = AccountRepository::Instance())
        accounts->changeAccount(change);
    else
        change();
}

// Either id is enough, because an account may hold its specification id without a summary handle
// that has a valid remote id, or the reverse.
bool PlayerAccount::isRegistered() const
{
    return mSpecification.mId != 0 || mCharacterSummary.getCurrentId().hasValidRemoteId();
}

// The summary's id wins when both exist. With no valid remote id there and a specification id of
// 12, the result is 12.
unsigned int PlayerAccount::remoteCharacterId() const
{
    IResourceId const& id = mCharacterSummary.getCurrentId();
    return id.hasValidRemoteId() ? id.getRemoteId() : mSpecification.mId;
}

void PlayerAccount::takeOverUnregisteredProgress(PlayerAccount const& older)
{
    if (older.isRegistered() || !older.mCharacter)
        return;
    // Read before mCharacter is replaced; afterwards only the older character's name could be
    // reached. The class id needs no such copy, since it is a member of this account.
    onRetainedPtr<NSString> const name = mCharacter ? mCharacter->getCharacterName() : onRetainedPtr<NSString>();
    mCharacter = older.mCharacter;
    mCharacter->setCharacterName(name);
    onPointer<CharacterClassification> classification = classWithId(mCharacterClassificationId);
    mCharacter->setCharacterClassification(
        static_cast<unsigned int>(classification ? classification->getUniqueID() : mCharacterClassificationId));
    mStatistics = older.mStatistics;
}

std::string PlayerAccount::getDeviceIdentifier() { return DeviceIdentifier::current(); }

// The order of the steps is part of the unkeyed format, and the class id has to come before the
// character, because reading uses it to build the character that the record is then read into.
void PlayerAccount::serialize(ISerializer* s)
{
    {
        ISerializer::Scope scope(s, "specification");
        mSpecification.serialize(s);
    }
    {
        ISerializer::Scope scope(s, "statistic");
        mStatistics.serialize(s);
    }
    s->io("character_classification_id", mCharacterClassificationId);
    // An unkeyed record without a class ends here, so neither summary nor character follows. A
    // keyed one goes on and holds both scopes even for class -1.
    if (mCharacterClassificationId == -1 && !s->supportsKeys())
        return;
    // An id such as -5 becomes -1 in any case, but an unknown 900 does so only when the class
    // repository exists; without it nothing can be checked and the id is kept.
    if (s->isReading()) {
        // A class the catalogue does not know (a damaged or newer file) is no class.
        if (mCharacterClassificationId < -1 ||
            (CharacterClassificationRepository::Instance() && !classWithId(mCharacterClassificationId)))
            mCharacterClassificationId = -1;
        mCharacter =
            onPointer<CharacterDescriptor>(new CharacterDescriptor("Default", classWithId(mCharacterClassificationId)));
    }
    {
        ISerializer::Scope scope(s, "character_summary");
        mCharacterSummary.serializeAsReference(s);
    }
    {
        ISerializer::Scope scope(s, "character");
        if (mCharacter) {
            // Keeps the record locked while it is read or written; the lock ends with this block,
            // before the history is discarded below.
            auto lock = mCharacter->lockRecord();
            mCharacter->serialize(s);
        }
    }
    if (s->isReading() && mCharacter)
        mCharacter->discardChangeHistory();
}

void PlayerAccount::save(OutputSerializer* writer) { serialize(writer); }
