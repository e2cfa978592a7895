#include "Game/MapState/MapParameters.h"

#include "Game/MapState/MapZones.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI(MapParameters, ObjectFactory::IParameters);

MapParameters::MapParameters(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location, bool enableBackButton,
                             bool enableAllLocations)
    : mZoneName(std::move(zone)), mLocationName(std::move(location)), mEnableBackButton(enableBackButton),
      mEnableAllLocations(enableAllLocations)
{}

void MapParameters::serialize(ISerializer* serializer)
{
    serializer->io("zone_name", mZoneName);
    serializer->io("location_name", mLocationName);
    serializer->io("enable_back_button", mEnableBackButton);
    serializer->io("enable_all_locations", mEnableAllLocations);
    if (serializer->isReading()) {
        // Zones are compared by identity: point a restored name at its constant.
        for (onRetainedPtr<NSString> const* zone : {&MapZones::WorldZone, &MapZones::TownZone, &MapZones::ArenaZone})
            if (mZoneName == *zone)
                mZoneName = *zone;
    }
}
