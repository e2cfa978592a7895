#pragma once
// STAND-IN: replaced by the arena pages (CreateGhostArenaAdvertisement, DuelArenaAdvertisement,
// ArenaRecordsHallChoicesView); one factory each below, swapped for the real screen as it lands.
// A titled menu page over the map with a short notice and the navigation bar's back button,
// which hands control back to the zone that opened it. Its location always glows.

#include "Game/Menus/MapLocationViewExtenstion.h"
#include "Game/Menus/VYUIViewController.h"

#include <string>

class MapLocationStandInPage final : public VYUIViewController, public MapLocationViewExtenstion
{
public:
    MapLocationStandInPage(std::string const& title, std::string const& shortTitle, std::string const& background,
                           std::string const& notice);

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }
    std::string const& notice() const { return mNotice; }

    void setMapZone(MapZone* zone) override { VYUIViewController::setMapZone(zone); }
    void refreshData() override {}
    void onScreenExiting() override {}
    bool shouldGetUsersAttention() override { return true; }
    void _onNavBarBack(ui::Control* sender) override { VYUIViewController::_onNavBarBack(sender); }

private:
    std::string mNotice;
};

// The screens of the locations whose pages are not built yet.
ns::Ref<VYUIViewController> makeCreateGhostScreen();
ns::Ref<VYUIViewController> makeDuelScreen();
ns::Ref<VYUIViewController> makeRecordsHallScreen();
