#include "Game/StartupMenus/CopyKeptNotice.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/StartupMenus/AccountScreenParts.h"

namespace CopyKeptNotice {

void install()
{
    if (AccountRepository* accounts = AccountRepository::Instance())
        accounts->setCopyKeptHandler([](std::string const& text) { AccountScreenParts::showMessage(text); });
}

} // namespace CopyKeptNotice
