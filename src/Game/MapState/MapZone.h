#pragma once
// STAND-IN: replaced by the world map.
// A zone of the world map as the menu screens meet it. (Minimal form until the world map
// exists: the active location and what closing a location's screen does to the screen flow.)

#include "Platform/FrontController.h"

class VYUIViewController;

class MapZone
{
public:
    virtual ~MapZone() = default;

    int getActiveLocationIndex() const { return mActiveLocationIndex; }
    void setActiveLocationIndex(int index) { mActiveLocationIndex = index; }

    // The back button of a screen that a location of this zone opened: the zone forgets its
    // active location and the menus over the map go. The controller is not read.
    virtual void onActiveLocationClosing(VYUIViewController*)
    {
        mActiveLocationIndex = -1;
        FrontController::unpauseGameAndPopModalControllers();
    }

private:
    int mActiveLocationIndex = -1;
};
