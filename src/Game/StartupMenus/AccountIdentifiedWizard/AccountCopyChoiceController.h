#pragma once
// "Choose Progress": the account was played on this computer and elsewhere since the two copies
// were last in step, and neither holds all of the other's progress. Shows both (level,
// crystals, games played, when last played) and keeps the one the player clicks; the other is
// written to a file in the data folder. Then the flow goes on as it would have without the
// question.

#include "Game/Menus/VYUIViewController.h"

#include <functional>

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
    static constexpr char const* kNotKept = "The other copy could not be written to the data folder, so nothing was "
                                            "changed. Free some disk space and choose again.";

private:
    void chosen(bool kept);

    std::function<void(VYUIViewController&)> mThen;
};

// Shows the choice when a download left two copies to choose between (true), with `then` to go
// on; false when there is nothing to choose.
bool pushAccountCopyChoiceIfAny(VYUIViewController& screen, std::function<void(VYUIViewController&)> then);
