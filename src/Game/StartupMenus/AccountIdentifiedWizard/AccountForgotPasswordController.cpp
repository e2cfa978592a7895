/*
 * Asks for an e-mail address and has the account repository request a mail with a reset link for
 * it. The submit button and the keyboard's return key share one handler, which checks the address,
 * shows the wait and sends the request. Both callbacks hide the overlay and answer with a sheet,
 * but only the one for success goes on to pop the page.
 */
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountForgotPasswordController.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/LoadingMenu/LoadingViewController.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/AccountScreenParts.h"
#include "Host/UIKit/Screen.h"

#include <cmath>

using namespace AccountScreenParts;

AccountForgotPasswordController::AccountForgotPasswordController(std::string email) : mEmail(std::move(email)) {}

AccountForgotPasswordController::~AccountForgotPasswordController()
{
    // The field holds a plain pointer to this controller as its delegate and can outlive it if
    // something else still references the field, so the pointer is cleared. The field is null if
    // loadView never ran.
    if (mEmailField)
        mEmailField->setDelegate(nullptr);
}

void AccountForgotPasswordController::loadView()
{
    setTitle("Forgot Password");
    setShortTitle("Password");
    // Its own loading panel keeps the message of the moment; the base's overlay shows the wait.
    mLoadingScreen = ns::make<LoadingViewController>("Downloading");
    ns::Ref<ui::View> view = ui::View::create(ui::Screen::mainScreen().bounds());
    ui::Font const font = ui::Font::systemFontOfSize(ui::Font::labelFontSize() - 2);
    float const introHeight = measuredHeight(kIntroText, font);
    view->addSubview(wrappedLabel(ui::Rect(10, 72, 300, introHeight), kIntroText, font).get());
    // The parts below the intro are placed from its measured height, cut to whole points. With an
    // intro 40 high, the notice starts at 72 + 40 + 6 = 118, the field at 138 and the button at
    // 183.
    float y = std::trunc(72 + introHeight + 6);
    mNoticeLabel =
        wrappedLabel(ui::Rect(10, y, 300, 10), "", ui::Font::systemFontOfSize(ui::Font::labelFontSize() - 6));
    view->addSubview(mNoticeLabel.get());
    y += 20;
    mEmailField = ns::make<ui::TextField>(ui::Rect(10, y, 300, 25));
    mEmailField->setPlaceholder("Email");
    mEmailField->setReturnKeyType(9);
    AccountRepository* accounts = AccountRepository::Instance();
    // The address given to the constructor wins, then the one stored locally; with neither, the
    // field starts empty.
    mEmailField->setText(!mEmail.empty()                         ? mEmail
                         : accounts && accounts->hasLocalEmail() ? accounts->getLocalEmail().str()
                                                                 : std::string());
    setupTextField(*mEmailField, true, this);
    view->addSubview(mEmailField.get());
    view->addSubview(UISkin::skinWithActiveType()
                         ->skinnedButton(ui::Rect(10, y + 45, 300, 30), "Submit", this,
                                         [this](ui::Control* sender) { onSubmitButtonHasBeenPressed(sender); })
                         .get());
    setView(view.get());
    bringNavigationElementsToFront();
}

bool AccountForgotPasswordController::textFieldShouldReturn(ui::TextField&)
{
    // The handler ignores its sender, so null will do here.
    onSubmitButtonHasBeenPressed(nullptr);
    return true;
}

void AccountForgotPasswordController::onSubmitButtonHasBeenPressed(ui::Control*)
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts)
        return;
    // Before loadView has made the field, the constructor's address stands in for it.
    std::string const email = mEmailField ? mEmailField->text() : mEmail;
    // An empty address never reaches the server: the notice above the field says so, and no
    // overlay is raised that a callback would have to hide.
    if (email.empty()) {
        if (mNoticeLabel)
            mNoticeLabel->setText("Enter your email first.");
        return;
    }
    if (mEmailField)
        mEmailField->resignFirstResponder();
    if (mLoadingScreen)
        mLoadingScreen->setMessage("Transfering Account");
    showLoadingScreen();
    accounts->forgotPasswordForEmail(
        onRetainedPtr<NSString>(email),
        onOCDelegate(this, &AccountForgotPasswordController::_onFinishedSendingEmailPassword),
        onOCDelegate(this, &AccountForgotPasswordController::_onFailedSendingEmailPassword));
}

void AccountForgotPasswordController::_onFinishedSendingEmailPassword(ns::Object*)
{
    hideLoadingScreen();
    showConfirmationActionSheet(kResetLinkSentText, "OK", "", &AccountForgotPasswordController::onSubmittedVerified);
}

void AccountForgotPasswordController::_onFailedSendingEmailPassword(ns::Object* refusal)
{
    hideLoadingScreen();
    // A service without mail is no connection problem: the player is told what it is.
    char const* text = isMailNotSetUp(refusal) ? kMailNotSetUpText : kNotSentText;
    // No handler is passed here, so nothing in this class pops the page and the typed address
    // stays in the field for another try. The cast gives the null the type of a member function
    // pointer.
    showConfirmationActionSheet(text, "OK", "", static_cast<void (AccountForgotPasswordController::*)()>(nullptr));
}

void AccountForgotPasswordController::onSubmittedVerified()
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popViewControllerAnimated(true);
}

void AccountForgotPasswordController::onBack(ui::Control*) { onSubmittedVerified(); }
