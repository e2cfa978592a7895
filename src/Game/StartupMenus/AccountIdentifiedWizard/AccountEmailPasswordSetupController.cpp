/*
 * Puts a set-up form for e-mail and password on screen and has the account repository send what
 * was typed to the server. A press of the submit button ends in processAccountInformation, which
 * raises the loading overlay and locks the fields before the request goes out. One of two
 * callbacks then takes the overlay down: it either leaves the player on the form or lets
 * FlowAfterCredentials carry on from this screen.
 */
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordSetupController.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/FlowAfterCredentials.h"
#include "Game/StartupMenus/AccountScreenParts.h"
#include "Host/UIKit/Screen.h"

using namespace AccountScreenParts;

AccountEmailPasswordSetupController::AccountEmailPasswordSetupController(int status)
    : VYUIViewController("Setup Account", "Account", "BlueForestMenuBackground.png", true), mRemoteAccountStatus(status)
{
    setForbidBackwardsNavigation(true);
}

void AccountEmailPasswordSetupController::loadView()
{
    ui::Rect const bounds = ui::Screen::mainScreen().bounds();
    ns::Ref<ui::View> view = ui::View::create(bounds);
    view->setClipsToBounds(true);
    emailPassView = EmailPasswordView::initSetupWithFrame(bounds, mRemoteAccountStatus);
    emailPassView->registerForButtonEventSubmit([this](ui::Control* sender) { onSubmitButtonHasBeenPressed(sender); });
    view->addSubview(emailPassView.get());
    setView(view.get());
    // The form fills the whole screen, so the navigation elements are raised only after it is in
    // place.
    bringNavigationElementsToFront();
}

void AccountEmailPasswordSetupController::onSubmitButtonHasBeenPressed(ui::Control*) { processAccountInformation(); }

void AccountEmailPasswordSetupController::processAccountInformation()
{
    AccountRepository* accounts = AccountRepository::Instance();
    // Returns before the overlay and the field lock, because it takes a reply to the request to
    // undo those.
    if (!accounts)
        return;
    showLoadingScreen();
    emailPassView->disableFields();
    accounts->setEmailPasswordOnServer(
        onRetainedPtr<NSString>(emailPassView->getEmail()), onRetainedPtr<NSString>(emailPassView->getPassword()),
        onRetainedPtr<NSString>(emailPassView->getPasswordConf()),
        onOCDelegate(this, &AccountEmailPasswordSetupController::_onSetEmailPasswordAndEmailFinished),
        onOCDelegate(this, &AccountEmailPasswordSetupController::_onNoInternet));
}

void AccountEmailPasswordSetupController::_onSetEmailPasswordAndEmailFinished(ns::Object* message)
{
    hideLoadingScreen();
    // The type of the reply decides the outcome. An AccountReplyText is a message for the player,
    // who gets the form back; any other object, or null, fails the cast and counts as success.
    if (auto* text = dynamic_cast<AccountReplyText*>(message)) {
        showMessage(text->text());
        emailPassView->enableFields();
        return;
    }
    FlowAfterCredentials::continueFrom(*this);
}

void AccountEmailPasswordSetupController::_onNoInternet(ns::Object* refusal)
{
    hideLoadingScreen();
    // The fields come back usable, so the player can retry after going back.
    emailPassView->enableFields();
    reportRequestFailure(*this, refusal);
}
