#pragma once
// How the components of the prototype states find each other: the first component of their
// common parent whose type record descends from T's (and which really is a T), or null when
// the component has no parent or the parent holds none.

#include "Common/onPointer.h"
#include "GameComponent/IGameComponent.h"

template <typename T> T* findSibling(IGameComponent const& component)
{
    IGameComponent* parent = component.getParent();
    if (!parent)
        return nullptr;
    onPointer<IGameComponent> const found = parent->getComponentByType(&T::s_RTTI);
    // The parent keeps the component alive; the caller uses it within the call.
    return onCheckedCast<T>(found.get());
}
