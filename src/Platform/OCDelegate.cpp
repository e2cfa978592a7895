/*
 * Pairs a target with a callable and forwards one object, doing nothing when the callable is
 * empty.
 */
#include "Platform/OCDelegate.h"

ns::Ref<OCDelegate> OCDelegate::delegateFor(ns::Object* target, Selector selector)
{
    return ns::Ref<OCDelegate>::adopt(new OCDelegate(target, std::move(selector)));
}

void OCDelegate::dispatchWithObject(ns::Object* object)
{
    if (mSelector)
        mSelector(mTarget.get(), object);
}
