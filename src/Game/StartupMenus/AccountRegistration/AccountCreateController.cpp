/*
 * Builds the set-up form and runs two requests from it: creating an account, and signing in to the
 * one that already owns the e-mail. Each request shows the loading screen and disables the fields,
 * and each of its callbacks undoes both. A created account launches the game, while a sign-in goes
 * on through FlowAfterCredentials. An unanswered request can be sent again from the connection
 * page. loadView must have run before a request starts, since the form is read without null
 * checks.
 */
#include "Game/StartupMenus/AccountRegistration/AccountCreateController.h"

#include "Game/StartupMenus/AccountIdentifiedWizard/AccountForgotPasswordController.h"

#include "Game/Accounts/AccountReplies.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/AccountFootnote.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/FlowAfterCredentials.h"
#include "Game/StartupMenus/AccountRegistration/CharacterClassificationChoiceView.h"
#include "Game/StartupMenus/AccountScreenParts.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Keyboard.h"
#include "Host/UIKit/NotificationCenter.h"
#include "Host/UIKit/Screen.h"

#include <algorithm>
#include <any>

using namespace AccountScreenParts;

namespace {

// Where the navigation footer begins (its bar is the screen's last 40 points).
constexpr float kFooterTop = 440;

// The service's e-mail status of an account it did not save: its words for a refused creation.
constexpr int kNotSaved = 0;

// Caps the height so that the form stops where the footer begins: a frame 480 high becomes 440,
// while one already shrunk to 264 by a keyboard is left as it is.
ui::Rect formFrame(ui::Rect frame)
{
    frame.size.height = std::min(frame.size.height, kFooterTop);
    return frame;
}

} // namespace

AccountCreateController::AccountCreateController()
    : VYUIViewController("Setup Account", "Account", "BlueForestMenuBackground.png", true)
{
    setForbidBackwardsNavigation(true);
}

AccountCreateController::~AccountCreateController()
{
    // The observers capture a plain `this` and the fields point to it as their delegate. Both
    // links are cut here, since a notification or a field kept alive elsewhere would otherwise
    // call a destroyed screen. The null check covers a screen destroyed before loadView made its
    // fields.
    ui::NotificationCenter::defaultCenter().removeObserver(this);
    for (ui::TextField* field : {mNameField.get(), mEmailField.get(), mPasswordField.get(), mPasswordConfField.get()})
        if (field)
            field->setDelegate(nullptr);
}

void AccountCreateController::loadView()
{
    mOriginalFrame = ui::Screen::mainScreen().bounds();
    ns::Ref<ui::View> view = ui::View::create(mOriginalFrame);
    view->setClipsToBounds(true);
    // The form ends above the navigation footer: whatever does not fit scrolls in sight, never
    // under the footer.
    rootView = ns::make<ui::ScrollView>(formFrame(mOriginalFrame));

    ui::Font const textFont = ui::Font::systemFontOfSize(ui::Font::labelFontSize() - 2);
    float const welcomeHeight = measuredHeight(kWelcomeText, textFont);
    rootView->addSubview(wrappedLabel(ui::Rect(10, 72, 300, welcomeHeight), kWelcomeText, textFont).get());
    // The cast drops the fraction so the rows below start on whole points: a welcome text 50.4
    // high gives 50.4 + 6 + 72 = 128.4, so y is 128.
    float y = static_cast<float>(static_cast<int>(welcomeHeight + 6 + 72));

    mErrorLabel = wrappedLabel(ui::Rect(10, y, 300, 10), "", ui::Font::systemFontOfSize(ui::Font::labelFontSize() - 6));
    rootView->addSubview(mErrorLabel.get());
    y += 14;

    // From here y moves by the height of a row plus its gap: 85 + 5 for this view, then 25 + 10
    // for each row of fields down to the passwords.
    mChoiceView = ns::make<CharacterClassificationChoiceView>(ui::Rect(10, y, 300, 85));
    rootView->addSubview(mChoiceView.get());
    y += 90;

    mNameField = ns::make<ui::TextField>(ui::Rect(10, y, 300, 25));
    mNameField->setPlaceholder("Character Name");
    mNameField->setReturnKeyType(4);
    setupTextField(*mNameField, false, this);
    rootView->addSubview(mNameField.get());
    y += 35;

    mEmailField = ns::make<ui::TextField>(ui::Rect(10, y, 300, 25));
    mEmailField->setReturnKeyType(4);
    mEmailField->setPlaceholder("Email");
    // An e-mail already stored on this device is filled in, and the player can still change it.
    if (AccountRepository* accounts = AccountRepository::Instance(); accounts && accounts->hasLocalEmail())
        mEmailField->setText(accounts->getLocalEmail().str());
    setupTextField(*mEmailField, true, this);
    rootView->addSubview(mEmailField.get());
    y += 35;

    // The two password fields share a row: 10 to 155 and 165 to 310, which together span the 300
    // points of the fields above.
    mPasswordField = ns::make<ui::TextField>(ui::Rect(10, y, 145, 25));
    mPasswordField->setSecureTextEntry(true);
    mPasswordField->setPlaceholder("Password");
    mPasswordField->setReturnKeyType(4);
    setupTextField(*mPasswordField, false, this);
    rootView->addSubview(mPasswordField.get());
    mPasswordConfField = ns::make<ui::TextField>(ui::Rect(165, y, 145, 25));
    mPasswordConfField->setSecureTextEntry(true);
    mPasswordConfField->setPlaceholder("Password");
    mPasswordConfField->setReturnKeyType(9);
    setupTextField(*mPasswordConfField, false, this);
    rootView->addSubview(mPasswordConfField.get());

    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    // y is still the top of the password row here, so the button starts 8 points below the fields
    // (33 - 25) and ends at y + 63, 5 points above the footnote.
    rootView->addSubview(skin->skinnedButton(ui::Rect(10, y + 33, 300, 30), "Submit", this,
                                             [this](ui::Control* sender) { onSubmitButtonHasBeenPressed(sender); })
                             .get());

    ui::Font const footFont = ui::Font::systemFontOfSize(11);
    float const footHeight = measuredHeight(kAccountEmailFootnote, footFont);
    rootView->addSubview(wrappedLabel(ui::Rect(10, y + 68, 300, footHeight), kAccountEmailFootnote, footFont).get());

    // The content ends 6 points below the footnote: y = 300 and a footnote 40.5 high give 414.5,
    // cut to 414. What exceeds the visible frame can be scrolled to.
    rootView->setContentSize(ui::Size{320, static_cast<float>(static_cast<int>(y + 68 + footHeight + 6))});
    view->addSubview(rootView.get());
    setView(view.get());

    ui::NotificationCenter& center = ui::NotificationCenter::defaultCenter();
    // A notification without bounds counts as a keyboard of height 0, which leaves the form at its
    // full size.
    center.addObserver(this, ui::kKeyboardWillShowNotification, [this](ui::Notification const& notice) {
        std::optional<ui::Rect> const bounds = ui::Keyboard::boundsIn(notice);
        keyboardWillShow(bounds ? bounds->height() : 0);
    });
    center.addObserver(this, ui::kKeyboardWillHideNotification,
                       [this](ui::Notification const&) { keyboardWillHide(); });
    bringNavigationElementsToFront();
}

// Starts from the original frame and not from the current one, so repeated notifications do not
// add up: with a screen 480 high, a keyboard of 216 gives 264 however often it is announced. The
// outer view takes the shrunk frame as it is, the scroll view the same frame capped at the footer.
void AccountCreateController::keyboardWillShow(float keyboardHeight)
{
    ui::Rect shrunk = mOriginalFrame;
    shrunk.size.height -= keyboardHeight;
    if (ui::View* view = this->view()) {
        view->setFrame(shrunk);
        view->setNeedsLayout();
        view->setNeedsDisplay();
    }
    rootView->setFrame(formFrame(shrunk));
    rootView->setNeedsLayout();
    rootView->setNeedsDisplay();
}

// A height of 0 brings both views back to their original frames.
void AccountCreateController::keyboardWillHide() { keyboardWillShow(0); }

void AccountCreateController::textFieldDidBeginEditing(ui::TextField& textField)
{
    // The fields are direct subviews of the scroll view, so their frames are already in its
    // coordinates. A field nested in another view would need converting first.
    rootView->scrollRectToVisible(textField.frame(), true);
}

// Return walks through the form in the order name, e-mail, password, confirmation, and sends it
// from the last one. A field added to the form needs its own step here.
bool AccountCreateController::textFieldShouldReturn(ui::TextField& textField)
{
    if (&textField == mPasswordConfField.get())
        processAccountCreate();
    else if (&textField == mEmailField.get())
        mPasswordField->becomeFirstResponder();
    else if (&textField == mPasswordField.get())
        mPasswordConfField->becomeFirstResponder();
    else if (&textField == mNameField.get())
        mEmailField->becomeFirstResponder();
    return true;
}

void AccountCreateController::onSubmitButtonHasBeenPressed(ui::Control*) { processAccountCreate(); }

// Reached from the "Submit" button, from Return in the confirmation field and from "Retry". The
// fields go to the repository as typed, the confirmation included. The repository is checked
// before the loading screen appears, because without a request no callback would take it down
// again.
void AccountCreateController::processAccountCreate()
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts)
        return;
    showLoadingScreen();
    disableFields();
    accounts->createRemoteAccountThenCreateLocalAccount(
        onRetainedPtr<NSString>(mEmailField->text()), onRetainedPtr<NSString>(mPasswordField->text()),
        onRetainedPtr<NSString>(mPasswordConfField->text()),
        static_cast<int>(mChoiceView->getSelectedCharacterClassificationID()),
        onRetainedPtr<NSString>(mNameField->text()), onOCDelegate(this, &AccountCreateController::onRequestProcessed),
        onOCDelegate(this, &AccountCreateController::onNoInternet));
}

// An AccountReplyText means that no account was made and carries the reason. A null message or an
// object of another type fails the cast and counts as success.
void AccountCreateController::onRequestProcessed(ns::Object* message)
{
    hideLoadingScreen();
    enableFields();
    if (auto* text = dynamic_cast<AccountReplyText*>(message)) {
        if (text->isEmailTaken()) {
            // The pair is copied because the fields are usable again by now: the sign-in must use
            // the e-mail that was refused, whatever the form holds later.
            mTakenEmail = mEmailField->text();
            mTypedPassword = mPasswordField->text();
            showConfirmationActionSheet(text->text() + ". " + kSignInQuestion, "Cancel", "Sign In",
                                        &AccountCreateController::onSignInWithTakenEmail);
            return;
        }
        showMessage(text->text());
        return;
    }
    _startGame();
}

// Called from the sheet and again by "Retry", each time with the stored pair and not with the
// form. An empty mTakenEmail means that no sign-in is pending, as after onSignedIn has cleared it.
void AccountCreateController::onSignInWithTakenEmail()
{
    AccountRepository* accounts = AccountRepository::Instance();
    if (!accounts || mTakenEmail.empty())
        return;
    showLoadingScreen();
    disableFields();
    accounts->getPasswordProtectedAccountFromServerForDevice(
        onRetainedPtr<NSString>(mTakenEmail), onRetainedPtr<NSString>(mTypedPassword),
        onOCDelegate(this, &AccountCreateController::onSignedIn),
        onOCDelegate(this, &AccountCreateController::onSignInRefused));
}

// The pair is saved on the device before it is cleared. continueFrom comes last, since it may put
// another screen in place of this one.
void AccountCreateController::onSignedIn(ns::Object*)
{
    hideLoadingScreen();
    enableFields();
    if (AccountRepository* accounts = AccountRepository::Instance())
        accounts->saveLocalEmailAndPassword(onRetainedPtr<NSString>(mTakenEmail),
                                            onRetainedPtr<NSString>(mTypedPassword));
    mTakenEmail.clear();
    mTypedPassword.clear();
    FlowAfterCredentials::continueFrom(*this);
}

void AccountCreateController::onSignInRefused(ns::Object* refusal)
{
    hideLoadingScreen();
    enableFields();
    // Kept while there was no answer, for "Retry" to sign in with it again.
    if (isRefusal(refusal)) {
        // Only the password is dropped: onForgotPassword still needs mTakenEmail. Another attempt
        // goes through the form, which stores both again if the e-mail is refused as taken.
        mTypedPassword.clear();
        // This computer has no other way to a forgotten password: the sheet offers it, for the
        // e-mail just typed.
        showConfirmationActionSheet(kSignInRefusedText, "OK", "Forgot Password",
                                    &AccountCreateController::onForgotPassword);
        return;
    }
    // The callback holds a counted reference, so this screen still exists when "Retry" is pressed.
    ns::Ref<AccountCreateController> self(this);
    reportRequestFailure(*this, refusal, kSignInRefusedText, [self] { self->onSignInWithTakenEmail(); });
}

void AccountCreateController::onForgotPassword()
{
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->pushViewController(ns::make<AccountForgotPasswordController>(mTakenEmail).get(), true);
}

void AccountCreateController::onNoInternet(ns::Object* refusal)
{
    hideLoadingScreen();
    // The fields come back usable, so the player can correct the form after a refusal or after
    // going back from the connection page.
    enableFields();
    // Unlike the retry of a sign-in, this one reads the form again, so it sends what the fields
    // hold when "Retry" is pressed.
    ns::Ref<AccountCreateController> self(this);
    reportRequestFailure(*this, refusal, AccountReplies::emailStatusText(kNotSaved),
                         [self] { self->processAccountCreate(); });
}

void AccountCreateController::_startGame()
{
    launchGame();
    if (VYUINavigationController* navigation = getNavigationController())
        navigation->popToRootViewControllerAnimated(true);
}

void AccountCreateController::enableFields()
{
    for (ui::TextField* field : {mNameField.get(), mEmailField.get(), mPasswordField.get(), mPasswordConfField.get()})
        if (field)
            field->setEnabled(true);
}

// Giving up the focus closes the keyboard, so the form returns to its full height while the
// request runs. enableFields does not give the focus back.
void AccountCreateController::disableFields()
{
    for (ui::TextField* field : {mNameField.get(), mEmailField.get(), mPasswordField.get(), mPasswordConfField.get()})
        if (field) {
            field->resignFirstResponder();
            field->setEnabled(false);
        }
}
