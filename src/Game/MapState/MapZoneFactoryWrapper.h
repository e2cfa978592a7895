#pragma once
// Pairs a zone name with the builder that makes that zone afresh at every call.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"

class MapZone;

class MapZoneFactoryWrapper : public onSmartObject
{
public:
    using Builder = onPointer<MapZone> (*)();

    MapZoneFactoryWrapper(Builder builder, onRetainedPtr<NSString> zoneName)
        : mBuilder(builder), mZoneName(std::move(zoneName))
    {}

    // The name equals the wrapper's as text; never for nil.
    bool isZone(onRetainedPtr<NSString> const& name) const { return name && name == mZoneName; }
    onPointer<MapZone> createZone() const { return mBuilder ? mBuilder() : onPointer<MapZone>(); }
    onRetainedPtr<NSString> const& getZoneName() const { return mZoneName; }

private:
    Builder mBuilder;
    onRetainedPtr<NSString> mZoneName;
};
