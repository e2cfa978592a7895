#pragma once
// "Authenticated!": the web service knows a character of this device. Shows that character's
// card and asks whether to go on with it; "Yes" downloads the account and continues to the
// e-mail and password set-up, "No" explains how to bring a higher level to the service.

#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Menus/VYUIViewController.h"
#include "Kernel/Resource/onResourcePtr.h"

class AccountIdentifiedPromptController final : public VYUIViewController
{
public:
    explicit AccountIdentifiedPromptController(int statusCode);

    void loadView() override;
    void viewDidAppear(bool animated) override;
    bool canReceiveCallbacksNow() override { return true; }

    void onAccountDownloaded(ns::Object* summary);
    void onAccountDownloadedFailed(ns::Object*);
    void _onClickedYes(ui::Control* sender);
    void _onClickedNo(ui::Control* sender);
    void onAccountSynced(ns::Object*);
    void onAccountFailedSyncing(ns::Object*);
    void _startGame();
    void pushRetrieveAccount();

    static constexpr char const* kNamelessIntro = "Based on this installation we have detected that you played Veyrith "
                                                  "before and will retrieve your character levels.";
    static constexpr char const* kIntro = "Based on this computer we have detected:";
    static constexpr char const* kFootnote = "*Character name may have digits added for uniqueness. In game you can "
                                             "change the name and reset the level.";

private:
    // Asks the service for the character of this device.
    void loadSummary();

    onResourcePtr<CharacterSummary> mCharacter;
    int mRemoteStatus;
    // The character's card and the question, once the summary has arrived.
    ns::Ref<ui::View> mContent;
    // The summary got no answer: it is asked for again when the screen is back on top.
    bool mRetryWhenShownAgain = false;
};
