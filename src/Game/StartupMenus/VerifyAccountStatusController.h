#pragma once
// The account status check: asks the web service what it knows about this device and, from
// the answer and the local account, launches the game or opens the screen that creates,
// recognises, retrieves or completes the account.

#include "Game/Menus/VYUIViewController.h"

class VerifyAccountStatusController final : public VYUIViewController
{
public:
    VerifyAccountStatusController();

    void loadView() override;
    bool canReceiveCallbacksNow() override { return true; }

    void _onFinishedFindingAccountForDevice(ns::Object* status);
    void _onNoInternetCannotCheckForDevice(ns::Object*);

    void pushAccountIdentifiedFlow(int status);
    void pushAccountNotIdentifiedFlow();
    void pushAccountNeedsAuthenticationFlow();
    void pushCharacterSetupFlow();
    void pushOfflineWarningFlow();
    void launchGame();
    // The connection page's "Retry": back to this screen and ask the service again.
    void retryStatusCheck();
    // The service holds a newer copy of the account than the one this installation's uploads
    // were based on: it is downloaded to meet the local one before the game starts.
    void meetServiceCopy();
    void _onServiceCopyDownloaded(ns::Object*);
    void _onServiceCopyNotDownloaded(ns::Object*);

    int remoteAccountStatusCode() const { return mRemoteAccountStatusCode; }

private:
    void push(ns::Ref<VYUIViewController> const& screen);
    void sendStatusCheck();
    int mRemoteAccountStatusCode = 0;
};
