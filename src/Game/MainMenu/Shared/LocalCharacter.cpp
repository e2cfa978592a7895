/*
 * Finds the local account through the account repository on each call and keeps nothing itself; a
 * missing repository or account gives an empty pointer or no effect.
 */
#include "Game/MainMenu/Shared/LocalCharacter.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/LocalAccountSave.h"

namespace LocalCharacter {

onPointer<CharacterDescriptor> get()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    return account ? account->getCharacter() : onPointer<CharacterDescriptor>();
}

bool save() { return LocalAccountSave::save(); }

// Nothing is written here; the raised counter waits for a later save.
void countStatistic(unsigned int Statistics::*counter)
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr)
        ++(account->stats().*counter);
}

} // namespace LocalCharacter
