/*
 * Keeps the zone now shown and passes touches, ticks, the locations switch and saving on to it.
 * The constructor, a change by name and a restore all go through changeZone(int), which replaces
 * the zone and gives the new one the model's settings. Until the map runs in the game, each new
 * zone is also told to hold its screens back; nviTick lifts that hold once. The current zone can
 * be null, so the methods test it before use.
 */
#include "Game/MapState/MapModel.h"

#include "Game/MapState/IMapLocation.h"
#include "Game/MapState/MapView.h"
#include "Game/MapState/MapZone.h"
#include "Game/MapState/MapZoneFactoryWrapper.h"
#include "Game/MapState/MapZones.h"
#include "Host/Foundation/Log.h"
#include "Kernel/IO/ISerializer.h"
#include "Platform/FrontController.h"

MapModel::MapModel(ZoneList const& zones, onRetainedPtr<NSString> const& zoneName) : mZones(zones)
{
    // An unknown name falls back to the world. If that is not in the list either, changeZone gets
    // -1, refuses it and the model starts with no zone.
    int index = getIndexOfZoneNamed(zoneName);
    if (index < 0) {
        ns::logWarning("The map has no zone named \"%s\"; it shows the world", zoneName.str().c_str());
        index = getIndexOfZoneNamed(MapZones::WorldZone);
    }
    changeZone(index);
}

MapModel::~MapModel() = default;

int MapModel::getIndexOfZoneNamed(onRetainedPtr<NSString> const& name) const
{
    // Null entries are skipped but keep their place, so the result is still an index into mZones.
    for (size_t i = 0; i < mZones.size(); ++i)
        if (mZones[i] && mZones[i]->isZone(name))
            return int(i);
    return -1;
}

void MapModel::changeZone(int index)
{
    // The sign is tested before the cast: -1 as size_t would be a huge number.
    if (index < 0 || size_t(index) >= mZones.size() || !mZones[size_t(index)]) {
        ns::logWarning("The map has no zone %d; the zone on screen stays", index);
        return;
    }
    mActiveZoneIndex = index;
    FrontController::setMapZone(mZones[size_t(index)]->getZoneName());
    // The new zone is built while the old one still holds its pictures (the builder forgets
    // every asset nothing refers to).
    onPointer<MapZone> zone = mZones[size_t(index)]->createZone();
    // The old zone is released only here. A builder that returns nothing leaves no current zone,
    // though index and name are already recorded.
    mCurrentZone = zone;
    if (!mCurrentZone)
        return;
    if (!mInGame)
        mCurrentZone->holdScreenActivations();
    // A new zone starts with all its locations enabled, so a switch turned off earlier must be
    // applied again.
    mCurrentZone->enableAllLocations(mLocationsEnabled);
}

void MapModel::changeZone(onRetainedPtr<NSString> const& name)
{
    if (mCurrentZone && mCurrentZone->isMapZone(name))
        return;
    // An unknown name becomes -1, which the index overload refuses.
    changeZone(getIndexOfZoneNamed(name));
}

void MapModel::enableAllLocations(bool enable)
{
    mLocationsEnabled = enable;
    if (mCurrentZone)
        mCurrentZone->enableAllLocations(enable);
}

onPointer<MapView> MapModel::findView() const
{
    // Without a parent the result is null; the zone then changes its highlight without telling a
    // view.
    IGameComponent* parent = getParent();
    return parent ? onPointer<MapView>(parent->getComponentByType(&MapView::s_RTTI)) : onPointer<MapView>();
}

void MapModel::highlightLocationUnderPoint(onVector2 const& point)
{
    if (mCurrentZone)
        mCurrentZone->highlightLocationUnderPoint(point, findView());
}

void MapModel::activateLocationUnderPointIfAlreadyHighlighted(onVector2 const& point)
{
    if (mCurrentZone)
        mCurrentZone->activateLocationUnderPointIfAlreadyHighlighted(point, findView());
}

void MapModel::activateZoneLocationNamed(onRetainedPtr<NSString> const& zone, onRetainedPtr<NSString> const& location,
                                         bool)
{
    // If the zone is unknown, the current one stays and the location name is looked up there.
    if (!mCurrentZone || !mCurrentZone->isMapZone(zone))
        changeZone(zone);
    if (mCurrentZone)
        mCurrentZone->activateLocationNamed(location);
}

void MapModel::serialize(ISerializer* serializer)
{
    // Read into a local, so a bad saved value never reaches mActiveZoneIndex. With three zones, 2
    // is rebuilt and then reads its own data; 3 is refused and no zone data is read.
    int index = mActiveZoneIndex;
    serializer->io("index_of_active_zone", index);
    if (index == -1)
        return;
    if (serializer->isReading()) {
        if (index < 0 || size_t(index) >= mZones.size()) {
            // Damaged saved data: the zone built at the start stays, with nothing reopened.
            ns::logWarning("The saved map zone %d is not one of the map's; the map stays where it is", index);
            return;
        }
        changeZone(index);
    }
    if (mCurrentZone)
        mCurrentZone->serialize(serializer);
}

bool MapModel::isInGame() const
{
    // In the game, the state container sits in the game's container; held by the loading
    // screen, it has no parent yet.
    IGameComponent const* state = getParent();
    return state && state->getParent();
}

bool MapModel::nviTick(float seconds)
{
    if (!mInGame && isInGame()) {
        mInGame = true;
        if (mCurrentZone)
            mCurrentZone->releaseHeldScreenActivation();
    }
    if (mCurrentZone)
        mCurrentZone->tick(seconds);
    return true;
}

bool MapModel::isStill() const { return mInGame && (!mCurrentZone || mCurrentZone->isStill()); }

float MapModel::secondsBetweenFrames() const
{
    if (isStill())
        return kNoFrameNeeded;
    // In the game nothing but the locations' glows moves on the map.
    return mInGame ? IMapLocation::kGlowFrameSeconds : 0.0f;
}

FrameArea MapModel::changedArea() const { return mInGame ? FrameArea::none() : FrameArea::whole(); }
