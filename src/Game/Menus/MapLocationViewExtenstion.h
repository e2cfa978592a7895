#pragma once
// What a screen opened by a map location offers the map: the zone it was opened from, a
// refresh of its content, its exit, whether the location should draw the player's attention,
// and its back button. VYUIViewController implements the zone and the back button for all.

class MapZone;

namespace ui {
class Control;
}

class MapLocationViewExtenstion
{
public:
    virtual ~MapLocationViewExtenstion() = default;
    virtual void setMapZone(MapZone* zone) = 0;
    virtual void refreshData() = 0;
    virtual void onScreenExiting() = 0;
    virtual bool shouldGetUsersAttention() = 0;
    virtual void _onNavBarBack(ui::Control* sender) = 0;
};
