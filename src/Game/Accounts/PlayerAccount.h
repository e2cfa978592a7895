#pragma once
// The one local player: who this device's player is to the web service (device identifier,
// server id, e-mail and phone number on record), whether a reset of the character waits to be
// sent, the play statistics, the chosen class, the handle of the player's own character summary
// and the character itself. One serialize defines the tree of the account save file, of the
// upload (XML) and of the download (XML); the keyed forms hold a few values the older unkeyed
// form does not.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"
#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Accounts/Statistics.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Kernel/Resource/onResourcePtr.h"

class ISerializer;
class InputSerializer;
class OutputSerializer;

class PlayerAccount : public onSmartObject
{
public:
    class Specification
    {
    public:
        Specification();
        void serialize(ISerializer* serializer);

        onRetainedPtr<NSString> mPhoneNumber;
        onRetainedPtr<NSString> mEmailAddress;
        onRetainedPtr<NSString> mDeviceIdentifier;
        bool mIsAwaitingReset = false;
        unsigned int mId = 0;
        // When the player last played with this copy (seconds since 1970; 0 when not recorded).
        double mLastPlayedAt = 0;
    };

    // A new account the server has just created.
    PlayerAccount(unsigned int classId, onRetainedPtr<NSString> characterName);
    // An account restored from the save file or read from a downloaded account.
    explicit PlayerAccount(InputSerializer* reader);
    // An account around a character kept before accounts existed (never on the server yet).
    explicit PlayerAccount(onPointer<CharacterDescriptor> character);

    onPointer<CharacterDescriptor> getCharacter() const { return mCharacter; }
    onResourcePtr<CharacterSummary>& getCharacterSummary() { return mCharacterSummary; }
    Statistics& stats() { return mStatistics; }
    Specification const& getSpecification() const { return mSpecification; }
    int getCharacterClassificationId() const { return mCharacterClassificationId; }

    bool isLocalCharacter(onResourcePtr<CharacterSummary>& other) const;
    // A class other than none and a name that is not empty.
    bool isCharacterSetup() const;
    void changeCharacterClassification(int classId);
    void setCharacterSummaryByRemoteId(ResourceId<CharacterSummary> const& id);
    void onResetRequested();
    bool isAwaitingReset() const { return mSpecification.mIsAwaitingReset; }
    double lastPlayedAt() const { return mSpecification.mLastPlayedAt; }
    void notePlayedAt(double secondsSince1970) { mSpecification.mLastPlayedAt = secondsSince1970; }
    void onResetCompleted() { mSpecification.mIsAwaitingReset = false; }

    // Whether the service knows this account (it came from the service or was created there).
    bool isRegistered() const;
    // A new account created on the service takes over the progress of the local account it
    // replaces when that one was never registered (a character kept from before accounts
    // existed): its character, with the chosen name and class, and its statistics.
    void takeOverUnregisteredProgress(PlayerAccount const& older);
    // The service's id of the account's character (0 when the service does not know it).
    unsigned int remoteCharacterId() const;

    // This installation's identifier (a random UUID made at the first launch); every account
    // request that names the device uses it, not the stored one.
    static std::string getDeviceIdentifier();

    void serialize(ISerializer* serializer);
    void save(OutputSerializer* writer);

private:
    int mCharacterClassificationId = -1;
    onPointer<CharacterDescriptor> mCharacter;
    Specification mSpecification;
    Statistics mStatistics;
    onResourcePtr<CharacterSummary> mCharacterSummary;
};
