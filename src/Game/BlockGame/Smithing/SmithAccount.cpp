/*
 * Looks up the local account through the account repository on each call, and falls back to a null
 * account, an empty character pointer or one shared spare record when there is none.
 */
#include "Game/BlockGame/Smithing/SmithAccount.h"

#include "Game/Accounts/AccountRepository.h"

namespace SmithAccount {

PlayerAccount* account()
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts)
        return nullptr;
    return accounts->getLocalAccount();
}

onPointer<CharacterDescriptor> character()
{
    PlayerAccount* local = account();
    return local ? local->getCharacter() : onPointer<CharacterDescriptor>();
}

Statistics::Game& smithingStatistics()
{
    if (PlayerAccount* local = account())
        return local->stats().mSmithing;
    static Statistics::Game sNoAccount;
    return sNoAccount;
}

} // namespace SmithAccount
