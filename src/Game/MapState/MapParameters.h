#pragma once
// The parameters of the map state: the zone to show (nil: the world), the location to activate
// (or nil), the back-button flag (kept and handed on; it changes nothing) and whether the
// locations start enabled. Only the location ("location_to_activate") and, where the
// serializer has keys, the flag ("enable_back_button") are saved.

#include "Common/onRetainedPtr.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

class MapParameters : public ObjectFactory::IParameters
{
public:
    ON_DECLARE_RTTI

    // The empty parameters a restored map starts from.
    MapParameters() = default;
    MapParameters(onRetainedPtr<NSString> zone, onRetainedPtr<NSString> location, bool enableBackButton,
                  bool enableAllLocations);

    void serialize(ISerializer* serializer) override;

    onRetainedPtr<NSString> mZoneName;
    onRetainedPtr<NSString> mLocationName;
    bool mEnableBackButton = true;
    bool mEnableAllLocations = true;
};
