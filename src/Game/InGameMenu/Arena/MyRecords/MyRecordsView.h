#pragma once
// The local player's own arena records: "Active Ghost" (usable once the active ghost has been
// downloaded), "Summoned Ghosts" and "Duel History" (each usable only with a local account,
// since both list that account's character).

#include "Game/Arena/Ghost/ArenaGhost.h"
#include "Game/Menus/VYUIViewController.h"

namespace ui {
class Button;
}

class MyRecordsView final : public VYUIViewController
{
public:
    MyRecordsView();

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }

    void onActiveGhostLoaded(ns::Object* ghost);
    void onActiveGhostLoadFailed(ns::Object* reply);
    void onActiveGhostPressed(ui::Control* sender);
    void onGhostHistoryPressed(ui::Control* sender);
    void onDuelHistoryPressed(ui::Control* sender);

    ui::Button* activeGhostButton() const { return mActiveGhostButton.get(); }
    ui::Button* ghostHistoryButton() const { return mGhostHistoryButton; }
    ui::Button* duelHistoryButton() const { return mDuelHistoryButton; }
    onResourcePtr<ArenaGhost> const& activeGhost() const { return mActiveGhost; }

private:
    onResourcePtr<ArenaGhost> mActiveGhost;
    ns::Ref<ui::Button> mActiveGhostButton;
    ui::Button* mGhostHistoryButton = nullptr;
    ui::Button* mDuelHistoryButton = nullptr;
};
