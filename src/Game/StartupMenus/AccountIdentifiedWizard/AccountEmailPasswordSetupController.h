#pragma once
// "Setup Account" after the recognised-account prompt: attaches an e-mail and a password to the
// account on the web service, then launches the game or completes the character first.

#include "Game/Menus/VYUIViewController.h"

class EmailPasswordView;

class AccountEmailPasswordSetupController final : public VYUIViewController
{
public:
    explicit AccountEmailPasswordSetupController(int status);

    void loadView() override;
    bool canReceiveCallbacksNow() override { return true; }

    void onSubmitButtonHasBeenPressed(ui::Control* sender);
    void processAccountInformation();
    void _onSetEmailPasswordAndEmailFinished(ns::Object* message);
    void _onNoInternet(ns::Object*);

    EmailPasswordView* form() const { return emailPassView.get(); }

private:
    ns::Ref<EmailPasswordView> emailPassView;
    int mRemoteAccountStatus;
};
