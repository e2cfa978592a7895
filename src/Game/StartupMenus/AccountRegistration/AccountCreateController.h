#pragma once
// "Setup Account": for a device the web service does not know. The player chooses the male or
// female class, names the character and gives an e-mail, a password and its confirmation; one
// request creates the account on the service and then the local account, and the game starts.
// Where the e-mail is taken, the refusal offers to sign in to that account instead.

#include "Game/Menus/VYUIViewController.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/ScrollView.h"
#include "Host/UIKit/TextField.h"

class CharacterClassificationChoiceView;

class AccountCreateController final : public VYUIViewController, public ui::TextFieldDelegate
{
public:
    AccountCreateController();
    ~AccountCreateController() override;

    void loadView() override;
    bool canReceiveCallbacksNow() override { return true; }

    void processAccountCreate();
    void onSubmitButtonHasBeenPressed(ui::Control* sender);
    void onRequestProcessed(ns::Object* message);
    // The creation got no answer ("Connection" page, whose "Retry" sends it again) or was refused
    // by the service (a pop-up; the form stays).
    void onNoInternet(ns::Object* refusal);
    // The e-mail belongs to an account already: the player may sign in to it with the e-mail and
    // the password just typed (the download a recognised installation makes), then go on as
    // after any sign-in.
    void onSignInWithTakenEmail();
    void onSignedIn(ns::Object*);
    void onSignInRefused(ns::Object* refusal);
    // "Forgot Password" of a refused sign-in: the page that mails a link for the e-mail typed.
    void onForgotPassword();
    void _startGame();
    void enableFields();
    void disableFields();

    void textFieldDidBeginEditing(ui::TextField& textField) override;
    bool textFieldShouldReturn(ui::TextField& textField) override;
    void keyboardWillShow(float keyboardHeight);
    void keyboardWillHide();

    ui::TextField* nameField() const { return mNameField.get(); }
    ui::TextField* emailField() const { return mEmailField.get(); }
    ui::TextField* passwordField() const { return mPasswordField.get(); }
    ui::TextField* passwordConfField() const { return mPasswordConfField.get(); }
    CharacterClassificationChoiceView* choiceView() const { return mChoiceView.get(); }

    static constexpr char const* kSignInQuestion = "Sign in to the account with this email and password?";
    static constexpr char const* kSignInRefusedText = "Email/Password not correct for this account";

    static constexpr char const* kWelcomeText =
        "Welcome! This computer is new to Veyrith. To take advantage of our community features please setup "
        "your character, email* and password.";

private:
    ns::Ref<ui::TextField> mNameField;
    ns::Ref<ui::TextField> mEmailField;
    ns::Ref<ui::TextField> mPasswordField;
    ns::Ref<ui::TextField> mPasswordConfField;
    ui::Rect mOriginalFrame;
    ns::Ref<ui::Label> mErrorLabel;
    ns::Ref<CharacterClassificationChoiceView> mChoiceView;
    ns::Ref<ui::ScrollView> rootView;
    // The e-mail and password of the creation the service refused for a taken e-mail.
    std::string mTakenEmail;
    std::string mTypedPassword;
};
