#pragma once
// "Retrieve Account": the web service holds a password-protected account of this device but this
// installation cannot sign in to it: its saves are gone, or the service no longer takes its
// credentials (the password was changed, or the account was used on another computer). Shows
// the e-mail on record and asks for the password; the account is downloaded with it, or a link
// to choose a new password can be mailed. Opened by the first-launch flow, or over the running
// game when the service refuses the stored credentials (it then goes back to the game, after the
// choice between two copies of the account when the download left one).

#include "Game/Menus/VYUIViewController.h"
#include "Game/StartupMenus/AccountScreenParts.h"

class EmailPasswordView;
class PlayerAccount;

class AccountEmailPasswordAuthController final : public VYUIViewController
{
public:
    // Where it was opened: in the first-launch flow (success continues the flow) or over the
    // running game (success goes back to the game).
    enum class Opened { InFlow, OverGame };
    explicit AccountEmailPasswordAuthController(Opened opened = Opened::InFlow);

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

    static constexpr char const* kForgotQuestion =
        "A link to choose a new password will be sent to the email above, if an account with that email "
        "exists. Send it now?";
    static constexpr char const* kEmailFirstNotice = "Enter your email above first.";
    // Over the game: back to it without the password.
    static constexpr char const* kLaterTitle = "Later";
    static constexpr char const* kWrongPasswordNotice = AccountScreenParts::kRefusedCredentialsNotice;

private:
    void loadSummary();
    void showOneButtonSheet(std::string const& title);

    ns::Ref<EmailPasswordView> emailPassView;
    std::string mSubmittedEmail;
    std::string mSubmittedPassword;
    std::string mForgotEmail;
    bool mRetryWhenShownAgain = false;
    Opened mOpened;
    // Whether this installation's saves are gone (no local account), as against credentials
    // the service no longer takes: the form tells which.
    bool mSavesLost;
    // Over the game: the account the game was running with (retired accounts stay allocated,
    // so the address names it alone).
    PlayerAccount const* mAccountInGame;
};
