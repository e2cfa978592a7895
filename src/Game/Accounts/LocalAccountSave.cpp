#include "Game/Accounts/LocalAccountSave.h"

#include "Game/Accounts/AccountRepository.h"
#include "Host/Foundation/Time.h"

namespace LocalAccountSave {

bool save()
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts || !accounts->doesLocalAccountExist())
        return false;
    // The statistics of the game just played are news to the service too. When it was played is
    // shown when two copies of the account meet and the player chooses one.
    double const now = ns::unixTime();
    accounts->changeAccount([accounts, now] {
        if (PlayerAccount* account = accounts->getLocalAccount())
            account->notePlayedAt(now);
    });
    accounts->saveAccountData();
    return true;
}

} // namespace LocalAccountSave
