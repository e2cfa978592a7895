#pragma once
// "Forgot Password": a page that asks the web service to mail this device's account a link for a
// new password, under its own loading panel. It has no form. No screen of the first-launch flow
// opens it ("Retrieve Account" asks for the mail itself).

#include "Game/Menus/VYUIViewController.h"

class EmailPasswordView;
class LoadingViewController;

class AccountForgotPasswordController final : public VYUIViewController
{
public:
    AccountForgotPasswordController();

    void loadView() override;
    bool canReceiveCallbacksNow() override { return true; }

    void onSubmitButtonHasBeenPressed(ui::Control* sender);
    void _onFinishedSendingEmailPassword(ns::Object*);
    void _onFailedSendingEmailPassword(ns::Object* refusal);
    void onSubmittedVerified();
    void onBack(ui::Control* sender);

    LoadingViewController* ownLoadingScreen() const { return mLoadingScreen.get(); }

    static constexpr char const* kSentText = "Email and Password has been sent to your e-mail.";
    static constexpr char const* kNotSentText =
        "Failed to send information. Verify your internet connection and try again.";

private:
    ns::Ref<EmailPasswordView> emailPassView; // never made: the page has no form
    ns::Ref<LoadingViewController> mLoadingScreen;
};
