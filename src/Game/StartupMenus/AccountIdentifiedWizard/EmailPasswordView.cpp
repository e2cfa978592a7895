/*
 * Builds the scrolling e-mail and password form in two kinds: set-up, where the password is typed
 * twice, and retrieve, with one password and a "Forgot Password" button. The constructor stacks
 * the parts downwards with a running y, and mViewType decides which of them exist, so the pointers
 * a kind does not use stay null. The owner registers its handlers after construction and reads the
 * typed values through the getters. Keyboard notices change the frame's height so that the covered
 * part can be scrolled into view.
 */
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Game/StartupMenus/AccountFootnote.h"
#include "Game/StartupMenus/AccountScreenParts.h"
#include "Host/UIKit/Keyboard.h"
#include "Host/UIKit/NotificationCenter.h"

#include <any>
#include <cmath>

using namespace AccountScreenParts;

namespace {
// Empty both without a repository and without a stored address, so callers need to test only for
// an empty string.
std::string keychainEmail()
{
    AccountRepository* accounts = AccountRepository::Instance();
    return accounts && accounts->hasLocalEmail() ? accounts->getLocalEmail().str() : std::string();
}
} // namespace

ns::Ref<EmailPasswordView> EmailPasswordView::initSetupWithFrame(ui::Rect const& frame, int statusCode)
{
    return ns::make<EmailPasswordView>(frame, kSetup, statusCode);
}

ns::Ref<EmailPasswordView> EmailPasswordView::initValidateWithFrame(ui::Rect const& frame, bool savesLost)
{
    // The 5 has no effect on the text shown: getMessageBasedOnViewType returns for kValidate
    // before it looks at the status.
    return ns::make<EmailPasswordView>(frame, kValidate, 5, savesLost);
}

EmailPasswordView::EmailPasswordView(ui::Rect const& frame, int viewType, int statusCode, bool savesLost)
    : ui::ScrollView(frame), mViewType(viewType), mRemoteStatus(statusCode), mSavesLost(savesLost),
      mOriginalFrame(frame)
{
    setMultipleTouchEnabled(false);
    setClipsToBounds(true);
    setScrollEnabled(true);

    std::string const message = getMessageBasedOnViewType();
    ui::Font const messageFont = ui::Font::systemFontOfSize(ui::Font::labelFontSize() - 2);
    float const messageHeight = measuredHeight(message, messageFont);
    addSubview(wrappedLabel(ui::Rect(10, 72, 300, messageHeight), message, messageFont).get());
    float y = std::trunc(72 + messageHeight + 6);

    mErrorLabel = wrappedLabel(ui::Rect(10, y, 300, 10), "", ui::Font::systemFontOfSize(ui::Font::labelFontSize() - 6));
    addSubview(mErrorLabel.get());
    y += 20;

    float passwordWidth = 300;
    // With no e-mail on record here (no keyring, or the saves and their keychain values gone)
    // the retrieve form asks for it too: a password alone could never sign the player in.
    if (mViewType == kValidate && keychainEmail().empty()) {
        mEmailField = ns::make<ui::TextField>(ui::Rect(10, y, 300, 25));
        mEmailField->setReturnKeyType(4);
        mEmailField->setPlaceholder("Email");
        setupTextField(*mEmailField, true, this);
        addSubview(mEmailField.get());
        y += 35;
    } else if (mViewType == kSetup) {
        mEmailField = ns::make<ui::TextField>(ui::Rect(10, y, 300, 25));
        mEmailField->setReturnKeyType(4);
        mEmailField->setPlaceholder("Email");
        mEmailField->setText(keychainEmail());
        setupTextField(*mEmailField, true, this);
        addSubview(mEmailField.get());
        y += 35;
        // Leaves room for the repeated password on the same row: the two fields span 10 to 155 and
        // 165 to 310, which ends level with the e-mail field above.
        passwordWidth = 145;
    } else {
        // Retrieve form with a stored address: it is shown but cannot be edited. mEmailField stays
        // null, and getEmail relies on that to read the address from the repository.
        mEmailLabel = ui::Label::create(ui::Rect(18, y, 284, 20));
        mEmailLabel->setText(keychainEmail());
        mEmailLabel->setFont(ui::Font::boldSystemFontOfSize(ui::Font::labelFontSize()));
        mEmailLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
        mEmailLabel->setNumberOfLines(0);
        mEmailLabel->setTextAlignment(ui::TextAlignment::Left);
        mEmailLabel->setTextColor(ui::Color::whiteColor());
        mEmailLabel->setShadowColor(ui::Color::blackColor());
        mEmailLabel->setBackgroundColor(ui::Color::clearColor());
        addSubview(mEmailLabel.get());
        y += 30;
    }

    mPasswordField = ns::make<ui::TextField>(ui::Rect(10, y, passwordWidth, 25));
    mPasswordField->setSecureTextEntry(true);
    mPasswordField->setPlaceholder("Password");
    mPasswordField->setReturnKeyType(9);
    setupTextField(*mPasswordField, false, this);
    addSubview(mPasswordField.get());
    if (mViewType == kSetup) {
        // The repeat field is now the last one, so it takes the 9, and this field gets the 4 that
        // the fields with another one after them carry.
        mPasswordField->setReturnKeyType(4);
        mPasswordConfField = ns::make<ui::TextField>(ui::Rect(165, y, 145, 25));
        mPasswordConfField->setSecureTextEntry(true);
        mPasswordConfField->setPlaceholder("Password");
        mPasswordConfField->setReturnKeyType(9);
        setupTextField(*mPasswordConfField, false, this);
        addSubview(mPasswordConfField.get());
    }

    ns::Ref<UISkin> skin = UISkin::skinWithActiveType();
    mSubmitButton = skin->skinnedButton(ui::Rect(10, y + 45, mViewType == kValidate ? 145 : 300, 30), "Submit", this,
                                        [this](ui::Control* sender) {
                                            // Looked up at the moment of the press, since the
                                            // handler is registered only after the constructor has
                                            // finished; until then a press does nothing.
                                            if (mButtonEventSubmit)
                                                mButtonEventSubmit(sender);
                                        });
    addSubview(mSubmitButton.get());
    if (mViewType == kValidate) {
        mOtherButton =
            skin->skinnedButton(ui::Rect(165, y + 45, 145, 30), "Forgot Password", this, [this](ui::Control* sender) {
                if (mButtonEventForgot)
                    mButtonEventForgot(sender);
            });
        addSubview(mOtherButton.get());
    }

    // 45 down to the buttons, 30 for their height and 10 spare. On a set-up form with a message 40
    // high, the e-mail field is at 138, the passwords at 173, the button at 218, and bottom is 258
    // before the footnote is added.
    float bottom = y + 85;
    if (mViewType == kSetup) {
        ui::Font const footFont = ui::Font::systemFontOfSize(11);
        float const footHeight = measuredHeight(kAccountEmailFootnote, footFont);
        addSubview(wrappedLabel(ui::Rect(10, bottom, 300, footHeight), kAccountEmailFootnote, footFont).get());
        bottom = std::trunc(bottom + footHeight);
    }
    setContentSize(ui::Size{320, bottom});

    ui::NotificationCenter& center = ui::NotificationCenter::defaultCenter();
    // A notice without bounds counts as height 0, which leaves the form at its full size.
    center.addObserver(this, ui::kKeyboardWillShowNotification, [this](ui::Notification const& notice) {
        std::optional<ui::Rect> const bounds = ui::Keyboard::boundsIn(notice);
        keyboardWillShow(bounds ? bounds->height() : 0);
    });
    center.addObserver(this, ui::kKeyboardWillHideNotification,
                       [this](ui::Notification const&) { keyboardWillHide(); });
}

EmailPasswordView::~EmailPasswordView()
{
    // The observers capture this as a plain pointer, so they must be gone before the view is; a
    // later keyboard notice would otherwise call into a destroyed object.
    ui::NotificationCenter::defaultCenter().removeObserver(this);
    for (ui::TextField* field : {mEmailField.get(), mPasswordField.get(), mPasswordConfField.get()})
        if (field)
            field->setDelegate(nullptr);
}

void EmailPasswordView::registerForButtonEventSubmit(ButtonEvent action) { mButtonEventSubmit = std::move(action); }

void EmailPasswordView::registerForButtonEventForgot(ButtonEvent action)
{
    // The set-up form has no such button, so a handler given to it is dropped.
    if (mViewType == kValidate)
        mButtonEventForgot = std::move(action);
}

std::string EmailPasswordView::getEmail() const
{
    // Only a retrieve form can lack the field, and it then asks the repository at the time of the
    // call. The set-up form always creates one, which makes the dereference below valid.
    if (mViewType == kValidate && !mEmailField) {
        AccountRepository* accounts = AccountRepository::Instance();
        return accounts ? accounts->getLocalEmail().str() : std::string();
    }
    return mEmailField->text();
}

std::string EmailPasswordView::getPassword() const { return mPasswordField->text(); }

std::string EmailPasswordView::getPasswordConf() const
{
    // The retrieve form never creates the repeat field, so it must not be read there.
    return mViewType == kValidate ? std::string() : mPasswordConfField->text();
}

void EmailPasswordView::enableFields()
{
    for (ui::TextField* field : {mEmailField.get(), mPasswordField.get(), mPasswordConfField.get()})
        if (field)
            field->setEnabled(true);
}

void EmailPasswordView::disableFields()
{
    for (ui::TextField* field : {mEmailField.get(), mPasswordField.get(), mPasswordConfField.get()})
        if (field) {
            // Focus is given up first, so that a field being edited is not left as first responder
            // while disabled.
            field->resignFirstResponder();
            field->setEnabled(false);
        }
}

void EmailPasswordView::changeFlashNotice(std::string const& text) { mErrorLabel->setText(text); }

// The order of the tests matters: both retrieve texts come first, so the remote status chooses
// only among the set-up texts. Any status other than 1 or 2 gets the plain last line.
std::string EmailPasswordView::getMessageBasedOnViewType() const
{
    if (mViewType == kValidate && mSavesLost)
        return "Your Veyrith save files have been corrupted or deleted.  Enter your password below to retrieve your "
               "account.";
    if (mViewType == kValidate)
        return std::string(AccountNotices::passwordNeededText()) + " Enter your password below to continue.";
    if (mRemoteStatus == 1)
        return "Veyrith II now offers online community features. To take advantage of these please set up your "
               "email* and password.";
    // The wording follows the prefilled field: with a stored address the player is asked to check
    // it, without one to enter it.
    if (mRemoteStatus == 2)
        return keychainEmail().empty()
                   ? "We have changed account setup.  Please enter your email and setup a new password."
                   : "Veyrith II has the following email on record for this computer. Please make sure the "
                     "email* is correct and enter a password.";
    return "Enter email and password";
}

void EmailPasswordView::submit()
{
    // Used by the return key. The button is passed as sender, so the handler sees the same as
    // after a real press.
    if (mButtonEventSubmit)
        mButtonEventSubmit(mSubmitButton.get());
}

bool EmailPasswordView::textFieldShouldReturn(ui::TextField& textField)
{
    // Return walks through the fields in order and submits from the last: e-mail, password, repeat
    // on the set-up form; e-mail, if it has a field, then password on the retrieve form.
    if (mViewType == kValidate && &textField == mPasswordField.get())
        submit();
    else if (mViewType == kValidate && &textField == mEmailField.get())
        mPasswordField->becomeFirstResponder();
    else if (mViewType == kSetup && &textField == mPasswordConfField.get())
        submit();
    else if (mViewType == kSetup && &textField == mEmailField.get())
        mPasswordField->becomeFirstResponder();
    else if (mViewType == kSetup && &textField == mPasswordField.get())
        mPasswordConfField->becomeFirstResponder();
    return true;
}

void EmailPasswordView::keyboardWillShow(float keyboardHeight)
{
    // Starts from the original frame and not the current one, so repeated notices do not add up. A
    // frame 480 high with a keyboard of 216 becomes 264, and a second notice of 216 gives 264
    // again.
    ui::Rect shrunk = mOriginalFrame;
    shrunk.size.height -= keyboardHeight;
    setFrame(shrunk);
    setNeedsLayout();
    setNeedsDisplay();
}

// A height of 0 subtracts nothing and so restores the original frame.
void EmailPasswordView::keyboardWillHide() { keyboardWillShow(0); }
