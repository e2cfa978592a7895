/*
 * Wraps a counted engine pointer in a new platform object.
 */
#include "Common/onOCPointer.h"

ns::Ref<onOCPointer> onOCPointer::ocPtrWith(onPointer<onSmartObject> pointer)
{
    ns::Ref<onOCPointer> box = ns::make<onOCPointer>();
    box->initWith(std::move(pointer));
    return box;
}
