/*
 * Opens the choice between account copies as a modal over the paused game when the account
 * repository calls the installed handler. The choice's callback pops the modal and lets the game
 * go on.
 */
#include "Game/StartupMenus/CopyChoiceOverGame.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountCopyChoiceController.h"
#include "Platform/FrontController.h"

namespace CopyChoiceOverGame {

void show()
{
    AccountRepository* accounts = AccountRepository::Instance();
    // Tested before anything is paused, so a call with nothing to choose leaves the game running.
    if (!accounts || !accounts->hasCopiesToChoose())
        return;
    ns::Ref<AccountCopyChoiceController> choice = ns::make<AccountCopyChoiceController>(
        [](VYUIViewController&) { FrontController::unpauseGameAndPopModalController(); });
    FrontController::pauseGameAndDisplayModalController(choice.get());
}

void install()
{
    if (AccountRepository* accounts = AccountRepository::Instance())
        accounts->setCopiesToChooseHandler([] { show(); });
}

} // namespace CopyChoiceOverGame
