/*
 * Runs a component's first-tick setup, its per-frame work and its removal, which a mark only
 * requests and a later tick reports.
 */
#include "GameComponent/IGameComponent.h"

ON_IMPLEMENT_RTTI(IGameComponent, onSmartObject);

onPointer<IGameComponent> IGameComponent::findComponentByTypeRecursively(onRTTI const* type)
{
    if (IsA(type))
        return onPointer<IGameComponent>(this);
    return {};
}

void IGameComponent::removeComponentsWithType(onRTTI const* type)
{
    if (GetRTTI() == type)
        mMarkedForRemoval = true;
}

bool IGameComponent::tick(float dt)
{
    if (!mInitialized) {
        initializeWithComponents();
        mInitialized = true;
    }
    // Tested after setup, so a component marked while it initializes never reaches nviTick.
    if (mMarkedForRemoval)
        return false;
    return nviTick(dt);
}

void IGameComponent::addSiblingComponent(onPointer<IGameComponent> component)
{
    assert(mParent);
    mParent->addComponent(std::move(component));
}
