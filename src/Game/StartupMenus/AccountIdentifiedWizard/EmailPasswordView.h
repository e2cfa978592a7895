#pragma once
// The e-mail and password form of the account screens, in two variants: the set-up form
// (e-mail, password and confirmation, for an account without a password) and the validate form
// (the e-mail on record as text, a password and "Forgot Password", to retrieve an account). The
// owning screen registers what its buttons do.

#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/ScrollView.h"
#include "Host/UIKit/TextField.h"

#include <functional>
#include <string>

class EmailPasswordView final : public ui::ScrollView, public ui::TextFieldDelegate
{
public:
    enum ViewType { kSetup = 0, kValidate = 1 };
    using ButtonEvent = std::function<void(ui::Control*)>;

    static ns::Ref<EmailPasswordView> initSetupWithFrame(ui::Rect const& frame, int statusCode);
    // `savesLost`: the installation's saves are gone (else the service no longer takes its
    // credentials); the message says which.
    static ns::Ref<EmailPasswordView> initValidateWithFrame(ui::Rect const& frame, bool savesLost = true);
    EmailPasswordView(ui::Rect const& frame, int viewType, int statusCode, bool savesLost = true);
    ~EmailPasswordView() override;

    void registerForButtonEventSubmit(ButtonEvent action);
    void registerForButtonEventForgot(ButtonEvent action);

    std::string getEmail() const;
    std::string getPassword() const;
    std::string getPasswordConf() const;
    void enableFields();
    void disableFields();
    void changeFlashNotice(std::string const& text);
    std::string getMessageBasedOnViewType() const;

    bool textFieldShouldReturn(ui::TextField& textField) override;
    void keyboardWillShow(float keyboardHeight);
    void keyboardWillHide();

    ui::TextField* emailField() const { return mEmailField.get(); }
    ui::TextField* passwordField() const { return mPasswordField.get(); }
    ui::TextField* passwordConfField() const { return mPasswordConfField.get(); }
    ui::Label* errorLabel() const { return mErrorLabel.get(); }
    ui::Label* emailLabel() const { return mEmailLabel.get(); }

private:
    void submit();

    int mViewType;
    int mRemoteStatus;
    bool mSavesLost;
    ns::Ref<ui::TextField> mEmailField;
    ns::Ref<ui::TextField> mPasswordField;
    ns::Ref<ui::TextField> mPasswordConfField;
    ns::Ref<ui::Label> mEmailLabel;
    ns::Ref<ui::Button> mSubmitButton;
    ns::Ref<ui::Button> mOtherButton;
    ns::Ref<ui::Label> mErrorLabel;
    ui::Rect mOriginalFrame;
    ButtonEvent mButtonEventSubmit;
    ButtonEvent mButtonEventForgot;
};
