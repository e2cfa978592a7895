#include "Game/StartupMenus/PasswordPromptOverGame.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Platform/FrontController.h"

namespace PasswordPromptOverGame {

namespace {

// Never destroyed: a screen must not outlive the application's views at exit.
ns::Ref<AccountEmailPasswordAuthController>& current()
{
    static auto* prompt = new ns::Ref<AccountEmailPasswordAuthController>();
    return *prompt;
}

} // namespace

void show()
{
    ns::Ref<AccountEmailPasswordAuthController>& prompt = current();
    // Still to be shown (its view not built yet), or shown: no second one.
    if (prompt && (!prompt->isViewLoaded() || prompt->view()->window()))
        return;
    prompt = ns::make<AccountEmailPasswordAuthController>(AccountEmailPasswordAuthController::Opened::OverGame);
    FrontController::pauseGameAndDisplayModalController(prompt.get());
}

void install()
{
    if (AccountRepository* accounts = AccountRepository::Instance())
        accounts->setPasswordNeededHandler([] { show(); });
}

} // namespace PasswordPromptOverGame
