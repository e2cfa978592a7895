#include "Game/Accounts/CharacterSummary/LocalAccountLink.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummary.h"

#include <mutex>

namespace {

struct LinkState
{
    std::mutex lock;
    std::string email;
    std::string deviceIdentifier;
    // The account the summary handle belongs to: a new account gets a new handle.
    PlayerAccount const* owner = nullptr;
    onResourcePtr<CharacterSummary> summary;
};

LinkState& state()
{
    static LinkState s;
    return s;
}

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
    std::lock_guard guard(state().lock);
    return state().email;
}

void LocalAccountLink::setLocalEmail(std::string email)
{
    std::lock_guard guard(state().lock);
    state().email = std::move(email);
}

std::string LocalAccountLink::getDeviceIdentifier()
{
    std::lock_guard guard(state().lock);
    return state().deviceIdentifier;
}

void LocalAccountLink::setDeviceIdentifier(std::string identifier)
{
    std::lock_guard guard(state().lock);
    state().deviceIdentifier = std::move(identifier);
}

onResourcePtr<CharacterSummary> LocalAccountLink::getLocalSummaryHandle()
{
    PlayerAccount* account = localAccount();
    if (!account)
        return onResourcePtr<CharacterSummary>();
    std::lock_guard guard(state().lock);
    LinkState& s = state();
    if (s.owner != account) {
        s.owner = account;
        s.summary = onResourcePtr<CharacterSummary>(onPointer<CharacterSummary>(new CharacterSummary()));
    }
    return s.summary;
}

void LocalAccountLink::setLocalSummaryId(ResourceId<CharacterSummary> const& id)
{
    getLocalSummaryHandle();
    std::lock_guard guard(state().lock);
    if (CharacterSummary* summary = state().summary.getHeldObject())
        summary->__do_not_use_this_forceSetId(&id);
    else
        state().summary = onResourcePtr<CharacterSummary>(id);
}

bool LocalAccountLink::isLocalSummaryId(IResourceId const& id)
{
    if (!doesLocalAccountExist() || !id.isValid())
        return false;
    onResourcePtr<CharacterSummary> local = getLocalSummaryHandle();
    return local.getCurrentId().isEqualTo(id);
}

bool LocalAccountLink::isLocalCharacter(onResourcePtr<CharacterSummary> const& character)
{
    return isLocalSummaryId(character.getCurrentId());
}

void LocalAccountLink::reset()
{
    std::lock_guard guard(state().lock);
    state().email.clear();
    state().deviceIdentifier.clear();
    state().owner = nullptr;
    state().summary = onResourcePtr<CharacterSummary>();
}
