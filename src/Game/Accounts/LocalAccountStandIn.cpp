// STAND-IN: replaced by the first-launch screens (account creation and character set-up).
#include "Game/Accounts/LocalAccountStandIn.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/BlockGame/Policies/ITurnPolicy.h"
#include "Game/Character/CharacterClassification.h"

#include <mutex>

namespace {

// A plain function, because setAccountSaver is given a function pointer; the result of the save is
// dropped here.
void saveForTurnPolicy() { LocalAccountStandIn::saveLocalAccount(); }

} // namespace

void LocalAccountStandIn::ensureLocalAccount()
{
    // Held across the whole check and creation, so two callers at once cannot both find no account
    // and each adopt one.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts)
        return;
    // Set before the account check, so a launch that already has an account gets the saver as
    // well.
    ITurnPolicy::setAccountSaver(&saveForTurnPolicy);
    if (accounts->doesLocalAccountExist())
        return;
    CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance();
    onPointer<CharacterClassification> male =
        classes ? classes->getCraftingMaleCharacterClassification() : onPointer<CharacterClassification>();
    // Falls back to class id 0 when the class repository or its crafting male class is absent.
    unsigned int const classId = male ? static_cast<unsigned int>(male->getUniqueID()) : 0;
    accounts->adoptLocalAccount(onPointer<PlayerAccount>(new PlayerAccount(classId, "Ravo")));
}

bool LocalAccountStandIn::saveLocalAccount()
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts || !accounts->doesLocalAccountExist())
        return false;
    accounts->saveAccountData();
    return true;
}
