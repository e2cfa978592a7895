#pragma once
// "Retrieve Account": the web service holds a password-protected account of this device but the
// local data is missing. Shows the e-mail on record and asks for the password; the account is
// downloaded with it, or a new password can be mailed.

#include "Game/Menus/VYUIViewController.h"

class EmailPasswordView;

class AccountEmailPasswordAuthController final : public VYUIViewController
{
public:
    AccountEmailPasswordAuthController();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    bool canReceiveCallbacksNow() override { return true; }

    void onAccountDownloaded(ns::Object* summary);
    void onAccountDownloadedFailed(ns::Object*);
    void onSubmitButtonHasBeenPressed(ui::Control* sender);
    void processAccountInformation();
    void _onAccountSynced(ns::Object*);
    void _onAccountNotSynced(ns::Object* refusal);
    void onForgotButtonHasBeenPressed(ui::Control* sender);
    void onSendPassword();
    void onEmailSent(ns::Object*);
    void onEmailNotSent(ns::Object*);

    EmailPasswordView* form() const { return emailPassView.get(); }

    static constexpr char const* kForgotQuestion = "A new password will be sent to the email above. Send password now?";
    static constexpr char const* kWrongPasswordNotice = "Email/Password not correct for this device's account";

private:
    void loadSummary();
    void showOneButtonSheet(std::string const& title);

    ns::Ref<EmailPasswordView> emailPassView;
    std::string mSubmittedEmail;
    std::string mSubmittedPassword;
    bool mRetryWhenShownAgain = false;
};
