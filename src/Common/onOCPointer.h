#pragma once
// A platform object boxing an engine counted pointer, so engine objects can travel in platform
// collections, user-info dictionaries and selector arguments. The box holds one reference to
// the object until it is deallocated.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"

#include "Host/Foundation/Object.h"

class onOCPointer final : public ns::Object
{
public:
    // ocPtrWith:
    static ns::Ref<onOCPointer> ocPtrWith(onPointer<onSmartObject> pointer);
    onOCPointer() = default;

    // initWith:
    void initWith(onPointer<onSmartObject> pointer) { mPointer = std::move(pointer); }
    onPointer<onSmartObject> get() const { return mPointer; }
    // The held object as a T (checked by type record), or empty.
    template <typename T> onPointer<T> getAs() const { return onPointer<T>(mPointer); }

private:
    onPointer<onSmartObject> mPointer;
};
