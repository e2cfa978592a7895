#pragma once
// A platform object boxing one untyped resource handle, for delegate results and collections.

#include "Host/Foundation/Object.h"
#include "Kernel/Resource/onResourcePtr.h"

class onOCResourcePtr final : public ns::Object
{
public:
    // resourcePtrWith:
    static ns::Ref<onOCResourcePtr> resourcePtrWith(onResourcePtr<IResource> const* resource);

    onResourcePtr<IResource> get() const { return mResource; }
    // The held object as a T (checked), converted to a typed handle.
    template <typename T> onResourcePtr<T> getAs() const { return onResourcePtr<T>(mResource); }

private:
    onResourcePtr<IResource> mResource;
};

// The resource an object boxes, as a T; empty when the object is no box.
template <typename T> onResourcePtr<T> unboxed(ns::Object* box)
{
    auto* resource = dynamic_cast<onOCResourcePtr*>(box);
    return resource ? resource->getAs<T>() : onResourcePtr<T>();
}
