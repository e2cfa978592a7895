#pragma once
// The parameters of the map state: the zone to show, the location to activate (or nil), the
// back button and the all-locations switch.

#include "Common/onRetainedPtr.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

class MapParameters : public ObjectFactory::IParameters
{
public:
    ON_DECLARE_RTTI

    MapParameters() = default;
    MapParameters(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location, bool enableBackButton,
                  bool enableAllLocations);

    void serialize(ISerializer* serializer) override;

    onRetainedPtr<NSString> mZoneName;
    onRetainedPtr<NSString> mLocationName;
    bool mEnableBackButton = false;
    bool mEnableAllLocations = true;
};
