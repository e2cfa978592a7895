#pragma once
// "Setup Account": for a device the web service does not know. The player chooses the male or
// female class, names the character and gives an e-mail, a password and its confirmation; one
// request creates the account on the service and then the local account, and the game starts.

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
    void onNoInternet(ns::Object*);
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

    static constexpr char const* kWelcomeText =
        "Welcome! Your Apple device is new to Veyrith. To take advantage of our community features please setup "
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
};
