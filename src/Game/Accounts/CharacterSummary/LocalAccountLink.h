#pragma once
// STAND-IN: replaced by direct calls to AccountRepository, PlayerAccount and DeviceIdentifier
// once the community records' tests set up a real local account.
// What the community records need of the local account: its character and its own summary
// handle come from AccountRepository; the e-mail and the device identifier come from the
// account's keychain entry and the stored identifier unless a test sets them here.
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
