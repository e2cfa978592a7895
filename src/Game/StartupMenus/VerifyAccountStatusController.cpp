/*
 * Asks the service about this installation's account and leads on to the matching start-up screen
 * or the game. `sendStatusCheck` starts the request, and one of two handlers carries on: an answer
 * is turned into a status code and, with the facts of the local account, into a route; without an
 * answer the facts alone decide between the game and the connection page. On the way to the game,
 * a service copy still to be met is downloaded first.
 */
#include "Game/StartupMenus/VerifyAccountStatusController.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/AccountStatusCheck.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountIdentifiedPromptController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/FlowAfterCredentials.h"
#include "Game/StartupMenus/AccountRegistration/AccountBrokenConnectionController.h"
#include "Game/StartupMenus/AccountRegistration/AccountCreateController.h"
#include "Game/StartupMenus/AccountRegistration/AccountInformationController.h"
#include "Game/StartupMenus/AccountScreenParts.h"

VerifyAccountStatusController::VerifyAccountStatusController()
    : VYUIViewController("Startup", "Startup", "BlueForestMenuBackground.png", true)
{
    setDontAddNavigationElements(true);
}

void VerifyAccountStatusController::loadView()
{
    setView(ui::View::create(ui::Rect(0, 0, 320, 480)).get());
    showLoadingScreenWithMessage("Authenticating account using this installation's id");
    // Sent last, so that the view and the loading overlay are in place whenever a handler runs.
    sendStatusCheck();
}

void VerifyAccountStatusController::_onFinishedFindingAccountForDevice(ns::Object* status)
{
    // Taken down before the route is chosen, so it does not cover this screen when the player
    // comes back to it; the download puts it up again with its own message.
    hideLoadingScreen();
    auto* number = dynamic_cast<AccountReplyNumber*>(status);
    // A reply that is null or holds no number becomes status 0, which is routed like any other
    // code.
    mRemoteAccountStatusCode = number ? number->intValue() : 0;
    AccountRepository* accounts = AccountRepository::Instance();
    // Without a repository the route is chosen from default facts, so the switch still runs.
    AccountStatusFacts const facts = accounts ? AccountStatusCheck::factsOf(*accounts) : AccountStatusFacts{};
    switch (AccountStatusCheck::routeForStatus(mRemoteAccountStatusCode, facts)) {
    case AccountStatusRoute::IdentifiedPrompt:
        pushAccountIdentifiedFlow(mRemoteAccountStatusCode);
        break;
    case AccountStatusRoute::LaunchGame:
        if (accounts && accounts->hasServiceCopyToMeet())
            meetServiceCopy();
        else
            launchGame();
        break;
    case AccountStatusRoute::CharacterSetup:
        pushCharacterSetupFlow();
        break;
    case AccountStatusRoute::NeedsAuthentication:
        pushAccountNeedsAuthenticationFlow();
        break;
    // Once the service has answered, both routes open the account creation screen; the connection
    // page is left to the handler for no answer.
    case AccountStatusRoute::CreateAccount:
    case AccountStatusRoute::OfflineWarning:
        pushAccountNotIdentifiedFlow();
        break;
    }
}

void VerifyAccountStatusController::_onNoInternetCannotCheckForDevice(ns::Object*)
{
    // The loading overlay stays under the pushed screen.
    AccountRepository* accounts = AccountRepository::Instance();
    AccountStatusFacts const facts = accounts ? AccountStatusCheck::factsOf(*accounts) : AccountStatusFacts{};
    // Here LaunchGame is the one route told apart; whatever else comes back leads to the
    // connection page.
    if (AccountStatusCheck::routeWithoutAnswer(facts) == AccountStatusRoute::LaunchGame)
        launchGame();
    else
        pushOfflineWarningFlow();
}

// The callers hand over a screen they have just made and keep no reference, so without a
// navigation controller it is released unshown.
void VerifyAccountStatusController::push(ns::Ref<VYUIViewController> const& screen)
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(screen.get(), true);
}

void VerifyAccountStatusController::pushAccountIdentifiedFlow(int status)
{
    push(ns::make<AccountIdentifiedPromptController>(status));
}

void VerifyAccountStatusController::pushAccountNotIdentifiedFlow() { push(ns::make<AccountCreateController>()); }

void VerifyAccountStatusController::pushAccountNeedsAuthenticationFlow()
{
    push(ns::make<AccountEmailPasswordAuthController>());
}

void VerifyAccountStatusController::pushCharacterSetupFlow() { push(ns::make<AccountInformationController>(false)); }

void VerifyAccountStatusController::pushOfflineWarningFlow()
{
    // The retry action holds a counted reference, so this screen still exists when the button runs
    // it.
    ns::Ref<VerifyAccountStatusController> self(this);
    push(ns::make<AccountBrokenConnectionController>(false, [self] { self->retryStatusCheck(); }));
}

void VerifyAccountStatusController::retryStatusCheck()
{
    // The connection page goes before the new check is sent: whatever a handler pushes next lands
    // on this screen, and repeated failures do not pile up connection pages.
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popViewControllerAnimated(true);
    // The loading overlay is still up: it stayed under the connection page.
    showLoadingScreenWithMessage("Authenticating account using this installation's id");
    sendStatusCheck();
}

// The first check and each retry pass through here, so both are answered by the same two handlers.
void VerifyAccountStatusController::sendStatusCheck()
{
    if (AccountRepository* accounts = AccountRepository::Instance())
        accounts->checkAccountForDeviceOnServer(
            onOCDelegate(this, &VerifyAccountStatusController::_onFinishedFindingAccountForDevice),
            onOCDelegate(this, &VerifyAccountStatusController::_onNoInternetCannotCheckForDevice));
}

void VerifyAccountStatusController::launchGame() { AccountScreenParts::launchGame(); }

void VerifyAccountStatusController::meetServiceCopy()
{
    showLoadingScreenWithMessage("Attempting to download your account data");
    // The repository is used without a null test because the one caller has just found it present,
    // with a service copy to meet. A new caller must make the same test first.
    AccountRepository::Instance()->getAccountFromServerForDevice(
        onOCDelegate(this, &VerifyAccountStatusController::_onServiceCopyDownloaded),
        onOCDelegate(this, &VerifyAccountStatusController::_onServiceCopyNotDownloaded));
}

void VerifyAccountStatusController::_onServiceCopyDownloaded(ns::Object*)
{
    hideLoadingScreen();
    // The choice between the two copies when both went on, then the game.
    FlowAfterCredentials::continueFrom(*this);
}

void VerifyAccountStatusController::_onServiceCopyNotDownloaded(ns::Object*)
{
    // Goes straight to the game, not through FlowAfterCredentials, as no downloaded copy has
    // arrived to go on with. A failed download therefore does not keep the player out.
    hideLoadingScreen();
    // The local copy plays on; the next launch meets the service's copy again.
    launchGame();
}
