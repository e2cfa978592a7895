#pragma once
// The world map's state inside the map game state: the zone builders, the zone now shown and
// its index, and the switch that enables or disables every location. It changes zone by index
// or by name (building the zone afresh each time), passes the controller's touches to the zone,
// activates a location named from outside the map, ticks the zone and saves the zone's index
// ("index_of_active_zone") followed by the zone's own data.
//
// Every zone change records the zone's name with the front controller, also the first one and
// the one a restore makes, so the recorded name is always the zone on screen. A zone name or
// saved index that no builder has leaves the zone on screen as it is (the world zone when
// there is none yet).
//
// Built on the main thread by the state factory; then ticked and touched on the game thread.
// A location's screen is opened only once the map runs in the game: a screen asked for while
// the loading screen still holds the map (its start or its restore) opens at the map's first
// tick in the game.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Game/MapState/MapZone.h"
#include "Graphics/LocationSwitch.h"
#include "Math/onVector2.h"

#include <vector>

class MapView;
class MapZoneFactoryWrapper;

class MapModel : public LocationSwitch
{
public:
    static inline onRTTI s_RTTI{"MapModel", &LocationSwitch::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    using ZoneList = std::vector<onPointer<MapZoneFactoryWrapper>>;

    MapModel(ZoneList const& zones, onRetainedPtr<NSString> const& zoneName);
    ~MapModel() override;

    onPointer<MapZone> getCurrentZone() const { return mCurrentZone; }
    int getActiveZoneIndex() const { return mActiveZoneIndex; }
    int getIndexOfZoneNamed(onRetainedPtr<NSString> const& name) const;
    // Builds the zone at the index afresh (also the zone already shown).
    void changeZone(int index);
    // Nothing when the zone is already shown.
    void changeZone(onRetainedPtr<NSString> const& name);

    void enableAllLocations(bool enable) override;
    bool areAllLocationsEnabled() const { return mLocationsEnabled; }

    void highlightLocationUnderPoint(onVector2 const& point);
    void activateLocationUnderPointIfAlreadyHighlighted(onVector2 const& point);
    // Shows the zone at once (no fade) and activates the named location in it; the flag
    // changes nothing.
    void activateZoneLocationNamed(onRetainedPtr<NSString> const& zone, onRetainedPtr<NSString> const& location,
                                   bool backButtonEnabled);

    void serialize(ISerializer* serializer) override;
    bool isStill() const override;
    // While only glows change (in the game), the glow's frame spacing; 0 before.
    float secondsBetweenFrames() const override;
    // The model draws nothing: in the game, the view tells where the picture changes.
    FrameArea changedArea() const override;

protected:
    bool nviTick(float seconds) override;

private:
    onPointer<MapView> findView() const;
    bool isInGame() const;

    ZoneList mZones;
    onPointer<MapZone> mCurrentZone;
    int mActiveZoneIndex = -1;
    bool mLocationsEnabled = true;
    // False until the model ticks inside the running game (see the header comment).
    bool mInGame = false;
};
