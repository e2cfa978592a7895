/*
 * Answers questions about the local account by asking AccountRepository afresh on each call, so no
 * account pointer is kept here. The e-mail and device identifier can be overridden by values held
 * in one shared, mutex-guarded state; an empty override means that the real source is asked. The
 * summary id tests build on the account's own handle.
 */
#include "Game/Accounts/CharacterSummary/LocalAccountLink.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Accounts/DeviceIdentifier.h"
#include "Game/Accounts/PlayerAccount.h"

#include <mutex>

namespace {

struct LinkState
{
    std::mutex lock;
    std::string email;
    std::string deviceIdentifier;
};

// Built on first use, which C++ makes thread-safe, so it does not depend on the order of static
// initialisation.
LinkState& state()
{
    static LinkState s;
    return s;
}

// Null both when the repository does not exist and when it has no account; callers need only one
// test.
PlayerAccount* localAccount()
{
    AccountRepository* repository = AccountRepository::Instance();
    return repository ? repository->getLocalAccount() : nullptr;
}

} // namespace

bool LocalAccountLink::doesLocalAccountExist() { return localAccount() != nullptr; }

onPointer<CharacterDescriptor> LocalAccountLink::getLocalCharacter()
{
    PlayerAccount* account = localAccount();
    return account ? account->getCharacter() : onPointer<CharacterDescriptor>();
}

std::string LocalAccountLink::getLocalEmail()
{
    {
        // The inner block releases the lock before the repository is called, so the mutex is not
        // held while other code runs.
        std::lock_guard guard(state().lock);
        if (!state().email.empty())
            return state().email;
    }
    AccountRepository* repository = AccountRepository::Instance();
    onRetainedPtr<NSString> email = repository ? repository->getLocalEmail() : onRetainedPtr<NSString>();
    return email.str();
}

// Setting an empty string removes the override.
void LocalAccountLink::setLocalEmail(std::string email)
{
    std::lock_guard guard(state().lock);
    state().email = std::move(email);
}

std::string LocalAccountLink::getDeviceIdentifier()
{
    {
        std::lock_guard guard(state().lock);
        if (!state().deviceIdentifier.empty())
            return state().deviceIdentifier;
    }
    return DeviceIdentifier::current();
}

void LocalAccountLink::setDeviceIdentifier(std::string identifier)
{
    std::lock_guard guard(state().lock);
    state().deviceIdentifier = std::move(identifier);
}

onResourcePtr<CharacterSummary> LocalAccountLink::getLocalSummaryHandle()
{
    // The account's own handle: the one its save file and its replies give the server id to.
    PlayerAccount* account = localAccount();
    return account ? account->getCharacterSummary() : onResourcePtr<CharacterSummary>();
}

void LocalAccountLink::setLocalSummaryId(ResourceId<CharacterSummary> const& id)
{
    if (PlayerAccount* account = localAccount())
        account->setCharacterSummaryByRemoteId(id);
}

bool LocalAccountLink::isLocalSummaryId(IResourceId const& id)
{
    // Rejects these cases before comparing, since without an account the handle below would be an
    // empty one.
    if (!doesLocalAccountExist() || !id.isValid())
        return false;
    onResourcePtr<CharacterSummary> local = getLocalSummaryHandle();
    return local.getCurrentId().isEqualTo(id);
}

bool LocalAccountLink::isLocalCharacter(onResourcePtr<CharacterSummary> const& character)
{
    return isLocalSummaryId(character.getCurrentId());
}

// After this the getters fall back to the repository and to DeviceIdentifier again.
void LocalAccountLink::reset()
{
    std::lock_guard guard(state().lock);
    state().email.clear();
    state().deviceIdentifier.clear();
}
