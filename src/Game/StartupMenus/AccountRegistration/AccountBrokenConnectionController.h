#pragma once
// The "Connection" page: shown when an account request of the first-launch flow gets no
// answer. Its text says whether the game server could be reached (read once, when the view is
// built). Opened without a back button only by the status check; the player then relaunches.

#include "Game/Menus/VYUIViewController.h"

#include <functional>

class AccountBrokenConnectionController final : public VYUIViewController
{
public:
    // `retry`, when given, adds a "Retry" button (the page without a back button is not a
    // dead end: the status check asks again).
    explicit AccountBrokenConnectionController(bool backButton, std::function<void()> retry = {});

    void loadView() override;

    static constexpr char const* kReachableText =
        "The Veyrith servers are experiencing difficulty with this computer.  If you have Veyrith II: The "
        "Skarrow you do not need this game.  If you have never played Veyrith II: The Skarrow with this device "
        "please try again later.";
    // Said to new and returning players alike; connecting this computer cannot help when the
    // service itself does not answer.
    static constexpr char const* kUnreachableText =
        "The game's service cannot be reached. Please try again later, or relaunch the game.";

private:
    std::function<void()> mRetry;
};
