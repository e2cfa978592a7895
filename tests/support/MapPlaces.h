#pragma once
// Where the map's locations are on screen (their top-left positions and the sizes of their
// pictures in the bundle), and whether the map shows a zone ready for touches, for end-to-end
// runs that walk the map.

#include "Common/onRetainedPtr.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapView.h"
#include "Game/MapState/MapZone.h"
#include "Kernel/Game.h"

namespace MapPlaces {

struct Box
{
    float x, y, width, height;
    bool contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    float centreX() const { return x + width / 2; }
    float centreY() const { return y + height / 2; }
};

// Every zone's main-menu button.
inline constexpr Box kMenuButton{170, 4, 140, 40};
// The world zone.
inline constexpr Box kWorldTown{31, 312, 120, 100};
inline constexpr Box kWorldArena{85, 163, 150, 100};
inline constexpr Box kWorldTavern{158, 371, 110, 90};
// The town zone.
inline constexpr Box kTownStore{218, 142, 96, 100};
inline constexpr Box kTownMine{60, 43, 130, 100};
inline constexpr Box kTownSmith{25, 200, 120, 100};
inline constexpr Box kTownTower{208, 312, 100, 150};
inline constexpr Box kTownBackToWorld{5, 361, 90, 100};
// The arena zone.
inline constexpr Box kArenaGhost{52, 304, 110, 100};
inline constexpr Box kArenaDuel{40, 165, 120, 100};
inline constexpr Box kArenaRecordsHall{169, 58, 130, 110};
inline constexpr Box kArenaBackToWorld{190, 331, 110, 100};
inline constexpr Box kArenaTraining{173, 224, 130, 90};

// The running game is the map, drawn in that zone with its locations enabled (no zone fade
// under way). Read between frames, while the game thread waits for its turn.
inline bool showsZone(Game* game, onRetainedPtr<NSString> const& zone)
{
    if (!game || MapView::framesDrawn() < 3)
        return false;
    onPointer<MapModel> model = game->findComponentByType<MapModel>();
    onPointer<MapZone> shown = model ? model->getCurrentZone() : onPointer<MapZone>();
    return shown && shown->isMapZone(zone) && model->areAllLocationsEnabled();
}

} // namespace MapPlaces
