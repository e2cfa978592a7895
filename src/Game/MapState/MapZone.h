#pragma once
// One page of the world map: a background with a fixed list of tappable locations, the music
// the zone brings back when a location's screen closes and the sound played when the map
// arrives in it. The zone highlights a location when a touch begins on it and activates it when
// the touch ends on the same location; it remembers the location whose screen is open (the
// only thing saved) and takes control back when that screen closes.
//
// Driven by the map model on the game thread; a screen's back button reaches it on the main
// thread while the map is paused. Screens hold it as a plain pointer (setMapZone), so closing
// a screen is a virtual call that the menu kit makes without linking the map.

#include "Assets/Asset.h"
#include "Audio/SoundEffect.h"
#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Math/onVector2.h"

#include <vector>

class IMapLocation;
class ISerializer;
class MapView;
class VYUIViewController;

class MapZone : public onSmartObject
{
public:
    using LocationList = std::vector<onPointer<IMapLocation>>;

    MapZone(LocationList const& locations, Asset<Texture2D> background, onRetainedPtr<NSString> name, char const* music,
            char const* activateSound);
    ~MapZone() override;

    LocationList const& getLocations() const { return mLocations; }
    Asset<Texture2D> getBackground() const;
    onRetainedPtr<NSString> const& getName() const { return mName; }
    char const* getMusic() const { return mMusic; }
    // The name equals the zone's as text; never for nil.
    bool isMapZone(onRetainedPtr<NSString> const& name) const;

    // The first location in list order that answers the point (disabled ones never do).
    onPointer<IMapLocation> getLocationUnderPoint(onVector2 const& point) const;
    // The index of that very object; 0 when it is not in the list (also for an empty one).
    int getIndexOfLocation(onPointer<IMapLocation> const& location) const;
    // The first location of that name; -1 when none (also for nil).
    int getIndexOfLocationNamed(onRetainedPtr<NSString> const& name) const;

    void setHighlightedLocation(onPointer<IMapLocation> location, onPointer<MapView> const& view);
    onPointer<IMapLocation> const& getHighlightedLocation() const { return mHighlightedLocation; }
    void highlightLocationUnderPoint(onVector2 const& point, onPointer<MapView> const& view);
    void activateLocationUnderPointIfAlreadyHighlighted(onVector2 const& point, onPointer<MapView> const& view);
    // An index outside the list does nothing.
    void activateLocation(int index);
    void activateLocationNamed(onRetainedPtr<NSString> const& name);
    int getActiveLocationIndex() const { return mActiveLocationIndex; }
    // While held, a location that opens a screen is recorded as active but opens nothing until
    // the hold is released (the map is not in the game yet); other kinds act at once.
    void holdScreenActivations() { mHoldsScreenActivations = true; }
    void releaseHeldScreenActivation();

    void enableAllLocations(bool enabled);
    bool isLocationEnabled(int index) const;
    void tick(float seconds);
    // True when a tick changes nothing the zone draws.
    bool isStill() const;
    void playActivateSound() const;

    // The back button of a screen opened by a location of this zone: the zone forgets its
    // active location, brings the locations up to date and hands the screen flow back to the
    // map. The screen is not read.
    virtual void onActiveLocationClosing(VYUIViewController* screen);

    // "index_of_active_location", then (reading) the restorable location is activated again.
    void serialize(ISerializer* serializer);

private:
    LocationList mLocations;
    onPointer<IMapLocation> mHighlightedLocation;
    int mActiveLocationIndex = -1;
    std::vector<int> mLocationEnabled;
    Asset<Texture2D> mBackground;
    onRetainedPtr<NSString> mName;
    char const* mMusic;
    Asset<SoundEffect> mActivateSound;
    bool mHoldsScreenActivations = false;
    int mHeldScreenActivation = -1;
};
