/*
 * Ends an object's life when its last reference is dropped.
 */
#include "Common/onSmartObject.h"

#include "Common/onDeleter.h"

onRTTI onSmartObject::s_RTTI("onSmartObject", nullptr, nullptr);

onSmartObject::~onSmartObject() { mRefCount.store(0, std::memory_order_relaxed); }

void onSmartObject::Release(onDeleter*& deleter) const
{
    // fetch_sub returns the count before the drop, so 1 means this call removed the last
    // reference.
    if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (deleter) {
        deleter->dispose(this);
        delete deleter;
        deleter = nullptr;
        return;
    }
    delete this;
}

void onSmartObject::Release(onDeleter*& deleter) { static_cast<onSmartObject const*>(this)->Release(deleter); }
