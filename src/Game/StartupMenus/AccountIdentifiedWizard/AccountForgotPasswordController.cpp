#include "Game/StartupMenus/AccountIdentifiedWizard/AccountForgotPasswordController.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/LoadingMenu/LoadingViewController.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/StartupMenus/AccountScreenParts.h"

AccountForgotPasswordController::AccountForgotPasswordController() = default;

void AccountForgotPasswordController::loadView()
{
    setTitle("Forgot Password");
    setShortTitle("Password");
    mLoadingScreen = ns::make<LoadingViewController>("Downloading");
    mLoadingScreen->view()->setBackgroundColor(ui::Color::clearColor());
    setView(mLoadingScreen->view());
}

void AccountForgotPasswordController::onSubmitButtonHasBeenPressed(ui::Control*)
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts)
        return;
    if (mLoadingScreen)
        mLoadingScreen->setMessage("Transfering Account");
    showLoadingScreen();
    accounts->forgotPasswordForDevice(
        onOCDelegate(this, &AccountForgotPasswordController::_onFinishedSendingEmailPassword),
        onOCDelegate(this, &AccountForgotPasswordController::_onFailedSendingEmailPassword));
}

void AccountForgotPasswordController::_onFinishedSendingEmailPassword(ns::Object*)
{
    hideLoadingScreen();
    showConfirmationActionSheet(kSentText, "OK", "", &AccountForgotPasswordController::onSubmittedVerified);
}

void AccountForgotPasswordController::_onFailedSendingEmailPassword(ns::Object* refusal)
{
    hideLoadingScreen();
    if (emailPassView)
        emailPassView->changeFlashNotice("Failed to retrieve Email and Password");
    // A service without mail is no connection problem: the player is told what it is.
    char const* text =
        AccountScreenParts::isMailNotSetUp(refusal) ? AccountScreenParts::kMailNotSetUpText : kNotSentText;
    showConfirmationActionSheet(text, "OK", "", static_cast<void (AccountForgotPasswordController::*)()>(nullptr));
}

void AccountForgotPasswordController::onSubmittedVerified()
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popViewControllerAnimated(true);
}

void AccountForgotPasswordController::onBack(ui::Control*) { onSubmittedVerified(); }
