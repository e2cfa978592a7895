/*
 * Picks what follows a sign-in by trying three steps in order: the choice between account copies,
 * the game, then character set-up. The callback given to the choice step runs the same function
 * again with the screen it receives, so the later steps are reached once no choice is left open.
 */
#include "Game/StartupMenus/AccountIdentifiedWizard/FlowAfterCredentials.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountCopyChoiceController.h"
#include "Game/StartupMenus/AccountRegistration/AccountInformationController.h"
#include "Game/StartupMenus/AccountScreenParts.h"

namespace FlowAfterCredentials {

void continueFrom(VYUIViewController& screen)
{
    // Two copies of the account to choose between come first.
    if (pushAccountCopyChoiceIfAny(screen, [](VYUIViewController& choice) { continueFrom(choice); }))
        return;
    AccountRepository* accounts = AccountRepository::Instance();
    // Without a repository the account is null and the flow falls through to character set-up, as
    // it does for an account whose character is not set up.
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    VYUINavigationController* navigation = screen.getNavigationController();
    if (account && account->isCharacterSetup()) {
        if (navigation)
            navigation->popToRootViewControllerAnimated(true);
        AccountScreenParts::launchGame();
        return;
    }
    if (navigation)
        navigation->pushViewController(ns::make<AccountInformationController>(false).get(), true);
}

} // namespace FlowAfterCredentials
