#pragma once
// "How To Update": how to bring a higher character level, kept by the earlier game, to the
// web service.

#include "Game/Menus/VYUIViewController.h"

class AccountIdentifiedSynchronizeInstructionsController final : public VYUIViewController
{
public:
    AccountIdentifiedSynchronizeInstructionsController();
    void loadView() override;

    static constexpr char const* kText =
        "If you believe your character level is higher, your Veyrith: The Norrowin game is probably not synced "
        "with our servers. \n\nIf you've deleted VY: The Norrowin there is no way to retrieve your unsynced "
        "character levels.  Press the back button and proceed with the character level presented on the previous "
        "screen. \n\nIf you still have Veyrith: The Norrowin retrieve your character levels by doing the "
        "following: \n\na. Exit this game\nb. Open VY: The Norrowin\nc. Navigate to Profile page\nd. Press Sync "
        "account while on the net.\ne. Come back to this game, and you should see your character level.";
};
