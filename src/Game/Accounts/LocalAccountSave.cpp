#include "Game/Accounts/LocalAccountSave.h"

#include "Game/Accounts/AccountRepository.h"

namespace LocalAccountSave {

bool save()
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts || !accounts->doesLocalAccountExist())
        return false;
    accounts->saveAccountData();
    return true;
}

} // namespace LocalAccountSave
