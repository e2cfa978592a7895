#pragma once
// STAND-IN: replaced by the accounts subsystem's AccountRepository and PlayerAccount
// (doesLocalAccountExist, getLocalAccount, getLocalEmail, PlayerAccount::getCharacterSummary,
// getDeviceIdentifier, isLocalCharacter).
// What the community records need of the local account, on top of today's account holder: the
// account's character comes from AccountRepository; the e-mail, the device identifier and the
// handle of the account's own summary are kept here until the real account carries them.
// Safe from any thread.

#include "Common/onPointer.h"
#include "Kernel/Resource/onResourcePtr.h"

#include <string>

class CharacterDescriptor;
class CharacterSummary;

class LocalAccountLink
{
public:
    LocalAccountLink() = delete;

    static bool doesLocalAccountExist();
    // Null without a local account.
    static onPointer<CharacterDescriptor> getLocalCharacter();
    // The e-mail of the local account; empty when none is stored.
    static std::string getLocalEmail();
    static void setLocalEmail(std::string email);
    // This device's identifier; empty until one is set.
    static std::string getDeviceIdentifier();
    static void setDeviceIdentifier(std::string identifier);

    // The handle of the local account's own summary (made with a fresh local id the first time
    // it is asked for while an account exists); an empty handle without an account.
    static onResourcePtr<CharacterSummary> getLocalSummaryHandle();
    // Gives the local account's summary handle this id (the id the server gave the account).
    static void setLocalSummaryId(ResourceId<CharacterSummary> const& id);
    // True when the handle's id (its object's, else its own) is the local summary's id.
    static bool isLocalCharacter(onResourcePtr<CharacterSummary> const& character);
    static bool isLocalSummaryId(IResourceId const& id);

    // Forgets the e-mail, the identifier and the summary handle (tests, shut-down).
    static void reset();
};
