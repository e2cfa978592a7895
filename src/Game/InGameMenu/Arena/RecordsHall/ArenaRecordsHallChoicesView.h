#pragma once
// The records hall of the arena: "World Leaderboard" under a pulsing glow, "Friends Leaderboard"
// and "My Records", which is built disabled. The map's arena zone makes it once and keeps it
// with its location.

#include "Game/Menus/MapLocationViewExtenstion.h"
#include "Game/Menus/VYUIViewController.h"

namespace ui {
class Button;
class ImageView;
} // namespace ui

class ArenaRecordsHallChoicesView final : public VYUIViewController, public MapLocationViewExtenstion
{
public:
    static constexpr char const* kBackground = "records_hall_background.png";
    static constexpr char const* kGlow = "button_draw_attention_glow.png";

    ArenaRecordsHallChoicesView();

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }

    void onWorldLeaderboardsPressed(ui::Control* sender);
    void onFriendsLeaderboardsPressed(ui::Control* sender);
    void onMyRecordsPressed(ui::Control* sender);

    void setMapZone(MapZone* zone) override { VYUIViewController::setMapZone(zone); }
    void refreshData() override {}
    void onScreenExiting() override {}
    bool shouldGetUsersAttention() override { return true; }
    void _onNavBarBack(ui::Control* sender) override { VYUIViewController::_onNavBarBack(sender); }

    ui::ImageView* glow() const { return mGlow; }
    ui::Button* worldButton() const { return mWorldButton; }
    ui::Button* friendsButton() const { return mFriendsButton; }
    ui::Button* myRecordsButton() const { return mMyRecordsButton; }

private:
    ui::ImageView* mGlow = nullptr;
    ui::Button* mWorldButton = nullptr;
    ui::Button* mFriendsButton = nullptr;
    ui::Button* mMyRecordsButton = nullptr;
};
