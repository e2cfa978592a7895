#include "Game/MainMenu/Shared/LocalCharacter.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/LocalAccountStandIn.h"

namespace LocalCharacter {

onPointer<CharacterDescriptor> get()
{
    LocalAccountStandIn::ensureLocalAccount();
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    return account ? account->getCharacter() : onPointer<CharacterDescriptor>();
}

bool save() { return LocalAccountStandIn::saveLocalAccount(); }

void countStatistic(unsigned int Statistics::*counter)
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr)
        ++(account->stats().*counter);
}

} // namespace LocalCharacter
