/*
 * Carries the map's start options and saves two of them. Reading and writing run the same calls,
 * so their order matters.
 */
#include "Game/MapState/MapParameters.h"

#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI(MapParameters, ObjectFactory::IParameters);

MapParameters::MapParameters(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location, bool enableBackButton,
                             bool enableAllLocations)
    : mZoneName(std::move(zone)), mLocationName(std::move(location)), mEnableBackButton(enableBackButton),
      mEnableAllLocations(enableAllLocations)
{}

void MapParameters::serialize(ISerializer* serializer)
{
    serializer->io("location_to_activate", mLocationName);
    // Without keys the flag is skipped and keeps its value, true in default parameters.
    if (serializer->supportsKeys())
        serializer->io("enable_back_button", mEnableBackButton);
}
