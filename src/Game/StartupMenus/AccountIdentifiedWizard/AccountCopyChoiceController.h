#pragma once
// "Choose Progress": the account was played on this computer and elsewhere since the two copies
// were last in step, and neither holds all of the other's progress. Shows both (level,
// crystals, games played, when last played) and keeps the one the player clicks; the other is
// written to a file in the data folder. Then the flow goes on as it would have without the
// question. When the service's copy is gone by the time the screen shows or a button is clicked
// (a later download met the two copies again), it says so and offers "Continue"; clicks after
// a choice was taken are ignored.

#include "Game/Menus/VYUIViewController.h"
#include "Host/UIKit/ScrollView.h"

#include <functional>

class AccountRepository;

class AccountCopyChoiceController final : public VYUIViewController
{
public:
    // `then` runs once a copy was kept, with this screen to go on from.
    explicit AccountCopyChoiceController(std::function<void(VYUIViewController&)> then);

    void loadView() override;
    bool canReceiveCallbacksNow() override { return true; }

    void onKeepLocal(ui::Control* sender);
    void onKeepService(ui::Control* sender);

    static constexpr char const* kTitle = "Choose Progress";
    static constexpr char const* kIntro = "This account was played on this computer and elsewhere since they were last "
                                          "in step. Choose the progress to keep. The other is kept as a file in the "
                                          "game's data folder.";
    static constexpr char const* kLocalHeading = "This computer";
    static constexpr char const* kServiceHeading = "Elsewhere";
    static constexpr char const* kKeepLocal = "Keep This Computer's Progress";
    static constexpr char const* kKeepService = "Keep Progress From Elsewhere";
    static constexpr char const* kNothingToChoose =
        "There is nothing to choose any more: the game has met this account's two copies again meanwhile.";
    static constexpr char const* kContinue = "Continue";
    static constexpr char const* kNotKept = "The other copy could not be written to the data folder, so nothing was "
                                            "changed. Free some disk space and choose again.";

    // The screen's "Continue" when there was nothing to choose.
    void onContinue(ui::Control* sender);

private:
    void keep(bool (AccountRepository::*choice)());
    void showNothingToChoose();
    void goOn();

    std::function<void(VYUIViewController&)> mThen;
    ns::Ref<ui::ScrollView> mScroll;
    // Set once the flow went on: later clicks change nothing.
    bool mWentOn = false;
};

// Shows the choice when a download left two copies to choose between (true), with `then` to go
// on; false when there is nothing to choose.
bool pushAccountCopyChoiceIfAny(VYUIViewController& screen, std::function<void(VYUIViewController&)> then);
