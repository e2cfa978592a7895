#pragma once
// The two screens that stand where creating a ghost and duelling one would be: a full-screen
// picture with the pulsing button that opens the sales page. "Create Ghosts!" is opened by the
// arena's ghost location and by a ghost profile's "Summon Stronger Ghost"; "Duel Friends!" by the
// duel location and by "Duel Ghost".

#include "Game/Menus/MapLocationViewExtenstion.h"
#include "Game/Menus/VYUIViewController.h"

#include <string>

class ArenaAdvertisementScreen : public VYUIViewController, public MapLocationViewExtenstion
{
public:
    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }
    std::string const& adImageName() const { return mAdImageName; }

    void setMapZone(MapZone* zone) override { VYUIViewController::setMapZone(zone); }
    void refreshData() override {}
    void onScreenExiting() override {}
    bool shouldGetUsersAttention() override { return true; }
    void _onNavBarBack(ui::Control* sender) override { VYUIViewController::_onNavBarBack(sender); }
    void viewDidAppear(bool) override {}

protected:
    ArenaAdvertisementScreen(std::string const& title, std::string const& shortTitle, std::string const& background,
                             std::string const& adImageName);

private:
    std::string mAdImageName;
};

class CreateGhostArenaAdvertisement final : public ArenaAdvertisementScreen
{
public:
    CreateGhostArenaAdvertisement();
};

class DuelArenaAdvertisement final : public ArenaAdvertisementScreen
{
public:
    DuelArenaAdvertisement();
};
