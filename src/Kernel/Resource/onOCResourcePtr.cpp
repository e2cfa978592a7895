/*
 * Boxes a handle copied as it stands, without a cache lookup; null gives an empty box.
 */
#include "Kernel/Resource/onOCResourcePtr.h"

ns::Ref<onOCResourcePtr> onOCResourcePtr::resourcePtrWith(onResourcePtr<IResource> const* resource)
{
    auto box = ns::make<onOCResourcePtr>();
    if (resource)
        box->mResource = *resource;
    return box;
}
