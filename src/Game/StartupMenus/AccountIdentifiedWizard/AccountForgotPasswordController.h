#pragma once
// "Forgot Password": a page that asks the web service to mail a link for a new password to the
// account with the e-mail typed in its field, whichever installation asks (a new computer whose
// sign-in was refused opens it from the account creation screen). The service answers alike
// whether or not an account has the e-mail.

#include "Game/Menus/VYUIViewController.h"
#include "Host/UIKit/TextField.h"

class LoadingViewController;

class AccountForgotPasswordController final : public VYUIViewController, public ui::TextFieldDelegate
{
public:
    // `email` fills the field in (the one whose sign-in was refused).
    explicit AccountForgotPasswordController(std::string email = {});
    ~AccountForgotPasswordController() override;

    void loadView() override;
    bool canReceiveCallbacksNow() override { return true; }
    bool textFieldShouldReturn(ui::TextField& textField) override;

    void onSubmitButtonHasBeenPressed(ui::Control* sender);
    void _onFinishedSendingEmailPassword(ns::Object*);
    void _onFailedSendingEmailPassword(ns::Object* refusal);
    void onSubmittedVerified();
    void onBack(ui::Control* sender);

    LoadingViewController* ownLoadingScreen() const { return mLoadingScreen.get(); }
    ui::TextField* emailField() const { return mEmailField.get(); }

    static constexpr char const* kIntroText =
        "Enter the email of your account. A link to choose a new password will be sent to it, if an account "
        "with that email exists.";
    static constexpr char const* kNotSentText =
        "The link to choose a new password could not be sent. Verify your internet connection and try again.";

private:
    std::string mEmail;
    ns::Ref<LoadingViewController> mLoadingScreen;
    ns::Ref<ui::TextField> mEmailField;
    ns::Ref<ui::Label> mNoticeLabel;
};
