/*
 * Holds a zone's locations and turns touches, names and saved indexes into activations. A touch
 * takes two steps: one call highlights an enabled location, a later one activates it if the point
 * still hits the same location. Names and saved data skip the highlight. All three ways meet in
 * activateLocation, which notes the index to save and then activates the location or holds its
 * screen back for releaseHeldScreenActivation. onActiveLocationClosing forgets the index and lets
 * the map run again.
 */
#include "Game/MapState/MapZone.h"

#include "Assets/AssetRepository.h"
#include "Audio/AQWrapper.h"
#include "Audio/SoundEffect.h"
#include "Game/MapState/IMapLocation.h"
#include "Game/MapState/MapLocationLaunchView.h"
#include "Game/MapState/MapView.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Host/Foundation/Log.h"
#include "Kernel/IO/ISerializer.h"
#include "Platform/FrontController.h"

#include <utility>

// mLocationEnabled runs parallel to mLocations, one entry per location, and starts all enabled.
// Music and sound may be null: closing a location then starts no stream, and playActivateSound
// does nothing.
MapZone::MapZone(LocationList const& locations, Asset<Texture2D> background, onRetainedPtr<NSString> name,
                 char const* music, char const* activateSound)
    : mLocations(locations), mLocationEnabled(locations.size(), 1), mBackground(std::move(background)),
      mName(std::move(name)), mMusic(music), mActivateSound(activateSound ? AssetRepository::get<SoundEffect>(activateSound) : Asset<SoundEffect>())
{}

MapZone::~MapZone() = default;

Asset<Texture2D> MapZone::getBackground() const { return mBackground; }

bool MapZone::isMapZone(onRetainedPtr<NSString> const& name) const { return name && name == mName; }

// The first match in list order wins where locations overlap.
onPointer<IMapLocation> MapZone::getLocationUnderPoint(onVector2 const& point) const
{
    for (onPointer<IMapLocation> const& location : mLocations)
        if (location->respondsToPoint(point))
            return location;
    return {};
}

int MapZone::getIndexOfLocation(onPointer<IMapLocation> const& location) const
{
    for (size_t i = 0; i < mLocations.size(); ++i)
        if (mLocations[i].get() == location.get())
            return int(i);
    // A location not in the list, or null, gives 0 and not -1 as the lookup by name does, so the
    // result does not prove that it was found.
    return 0;
}

int MapZone::getIndexOfLocationNamed(onRetainedPtr<NSString> const& name) const
{
    for (size_t i = 0; i < mLocations.size(); ++i)
        if (mLocations[i]->isMapLocation(name))
            return int(i);
    return -1;
}

bool MapZone::isLocationEnabled(int index) const
{
    // An index out of range counts as disabled.
    return index >= 0 && size_t(index) < mLocationEnabled.size() && mLocationEnabled[size_t(index)] == 1;
}

// Reports the old highlight as off before the new one as on. A null location clears the highlight;
// the same location again is reported off and then on. Without a view only the reports are left
// out.
void MapZone::setHighlightedLocation(onPointer<IMapLocation> location, onPointer<MapView> const& view)
{
    if (mHighlightedLocation && view)
        view->onLocationStateChanged(mHighlightedLocation, false);
    if (location.get() != mHighlightedLocation.get())
        mHighlightedLocation = std::move(location);
    if (mHighlightedLocation && view)
        view->onLocationStateChanged(mHighlightedLocation, true);
}

void MapZone::highlightLocationUnderPoint(onVector2 const& point, onPointer<MapView> const& view)
{
    onPointer<IMapLocation> location = getLocationUnderPoint(point);
    // Empty ground reads as location 0: it clears the highlight only while that one is enabled.
    if (isLocationEnabled(getIndexOfLocation(location)))
        setHighlightedLocation(std::move(location), view);
}

void MapZone::activateLocationUnderPointIfAlreadyHighlighted(onVector2 const& point, onPointer<MapView> const& view)
{
    onPointer<IMapLocation> location = getLocationUnderPoint(point);
    if (!location || location.get() != mHighlightedLocation.get())
        return;
    // Cleared first, so a second touch on the same spot does nothing until the location is
    // highlighted again.
    setHighlightedLocation(nullptr, view);
    activateLocation(getIndexOfLocation(location));
}

void MapZone::activateLocation(int index)
{
    if (index < 0 || size_t(index) >= mLocations.size())
        return;
    onPointer<IMapLocation> location = mLocations[size_t(index)];
    // Noted even if the screen is held back below, so data saved in the meantime still names it. A
    // location that is not to be restored gives -1, which also drops an earlier index.
    mActiveLocationIndex = location->shouldBeRestored() ? index : -1;
    // Only launch views wait; other locations activate at once. A second held request replaces the
    // first, so one screen opens at most.
    if (mHoldsScreenActivations && dynamic_cast<MapLocationLaunchView*>(location.get())) {
        mHeldScreenActivation = index;
        return;
    }
    location->activate(onPointer<MapZone>(this));
}

void MapZone::releaseHeldScreenActivation()
{
    mHoldsScreenActivations = false;
    // Emptied before the activation, so calling this again opens nothing.
    int const index = std::exchange(mHeldScreenActivation, -1);
    if (index >= 0)
        mLocations[size_t(index)]->activate(onPointer<MapZone>(this));
}

void MapZone::activateLocationNamed(onRetainedPtr<NSString> const& name)
{
    int const index = getIndexOfLocationNamed(name);
    if (index >= 0)
        activateLocation(index);
}

void MapZone::enableAllLocations(bool enabled)
{
    for (size_t i = 0; i < mLocations.size(); ++i) {
        mLocationEnabled[i] = enabled ? 1 : 0;
        mLocations[i]->setIsEnabled(enabled);
    }
}

void MapZone::tick(float seconds)
{
    for (onPointer<IMapLocation> const& location : mLocations)
        location->tick(seconds);
}

bool MapZone::isStill() const
{
    for (onPointer<IMapLocation> const& location : mLocations)
        if (!location->isStill())
            return false;
    return true;
}

void MapZone::playActivateSound() const
{
    if (mActivateSound.isEmpty())
        return;
    if (ns::Ref<SoundEffect> sound = mActivateSound.get())
        sound->play();
}

void MapZone::onActiveLocationClosing(VYUIViewController*)
{
    // This reference keeps the zone alive until the method ends, even if popping the screens drops
    // the others; mMusic is still read after that.
    onPointer<MapZone> keep(this);
    mActiveLocationIndex = -1;
    // The screens are brought up to date before the map runs again: the game thread asks them
    // whether their locations should glow from its next tick on.
    for (onPointer<IMapLocation> const& location : mLocations)
        location->refreshStatus();
    FrontController::unpauseGameAndPopModalControllers();
    // Music that is already playing is left alone, so it does not start over when a screen closes.
    if (AQWrapper* audio = AQWrapper::Instance(); audio && mMusic && !audio->isCurrentlyPlaying(mMusic))
        audio->playStream(mMusic);
}

void MapZone::serialize(ISerializer* serializer)
{
    serializer->io("index_of_active_location", mActiveLocationIndex);
    // The size is cast to int to keep the comparison signed; against a size_t, -1 would count as
    // out of range. With three locations, -1 to 2 pass, while 3 and -2 become -1.
    if (serializer->isReading() && (mActiveLocationIndex < -1 || mActiveLocationIndex >= int(mLocations.size()))) {
        // Damaged saved data: the zone opens nothing and stays usable.
        ns::logWarning("The saved map location %d is not one of the zone's; none is reopened", mActiveLocationIndex);
        mActiveLocationIndex = -1;
    }
    if (mActiveLocationIndex == -1)
        return;
    onPointer<IMapLocation> location = mLocations[size_t(mActiveLocationIndex)];
    // The same test when writing and reading decides whether the location's data follows the
    // index, which keeps the two in step.
    if (!location->shouldBeRestored())
        return;
    location->serialize(serializer);
    // Activated only after its data is read, so the location starts from its restored state.
    if (serializer->isReading())
        activateLocation(mActiveLocationIndex);
}
