/*
 * Runs a list of child components as if they were one. Each tick walks the children in order,
 * erases those that answer false, then lets in the components that were added meanwhile. The frame
 * queries combine the children's answers and fall back to the most demanding one while a child is
 * waiting, uninitialized or marked for removal. Since a container is itself a component, ticks,
 * searches and removals by type can pass down a whole tree.
 */
#include "GameComponent/ComponentContainer.h"

#include <algorithm>

ON_IMPLEMENT_RTTI(ComponentContainer, IGameComponent);

ComponentContainer::~ComponentContainer() { clearAllComponents(); }

void ComponentContainer::render()
{
    for (std::size_t i = 0; i < mComponents.size(); ++i)
        mComponents[i]->render();
}

void ComponentContainer::addComponent(onPointer<IGameComponent> component)
{
    if (!component)
        return;
    // Until the tick ends a newcomer stays out of the list being walked, and its parent is set
    // only when it joins.
    if (mIsTicking) {
        mWaitingComponents.push_back(std::move(component));
        return;
    }
    component->setParent(this);
    mComponents.push_back(std::move(component));
}

onPointer<IGameComponent> ComponentContainer::getComponentByType(onRTTI const* type)
{
    auto const found = findComponentByType(type);
    if (found == mComponents.end())
        return {};
    return *found;
}

IGameComponent::ComponentList ComponentContainer::getComponentsDescendantFrom(onRTTI const* type)
{
    // Looks at direct children only, and returns its own list of handles, so later changes to the
    // container do not disturb it.
    ComponentList matches;
    for (onPointer<IGameComponent> const& component : mComponents)
        if (component->IsA(type))
            matches.push_back(component);
    return matches;
}

onPointer<IGameComponent> ComponentContainer::findComponentByTypeRecursively(onRTTI const* type)
{
    for (std::size_t i = 0; i < mComponents.size(); ++i) {
        // Each child searches its own subtree before the next child is asked, so a deep match
        // under the first child wins over the second child itself.
        onPointer<IGameComponent> found = mComponents[i]->findComponentByTypeRecursively(type);
        if (found)
            return found;
    }
    return {};
}

void ComponentContainer::removeComponentsWithType(onRTTI const* type)
{
    for (std::size_t i = 0; i < mComponents.size(); ++i)
        mComponents[i]->removeComponentsWithType(type);
    IGameComponent::removeComponentsWithType(type);
}

void ComponentContainer::serialize(ISerializer* serializer)
{
    for (std::size_t i = 0; i < mComponents.size(); ++i)
        mComponents[i]->serialize(serializer);
}

IGameComponent::ComponentList::const_iterator ComponentContainer::findComponentByType(onRTTI const* type) const
{
    for (auto it = mComponents.begin(); it != mComponents.end(); ++it)
        if ((*it)->IsA(type))
            return it;
    return mComponents.end();
}

void ComponentContainer::mergeWaitingComponents()
{
    ComponentList waiting;
    // Emptying the member list first means addComponent never appends to the list this loop is
    // walking.
    waiting.swap(mWaitingComponents);
    for (onPointer<IGameComponent>& component : waiting)
        addComponent(std::move(component));
}

void ComponentContainer::clearAllComponents()
{
    // Take the lists out first: a child's destructor may reach back into this container.
    ComponentList waiting;
    waiting.swap(mWaitingComponents);
    for (onPointer<IGameComponent>& component : waiting)
        component.reset();
    ComponentList children;
    children.swap(mComponents);
    for (onPointer<IGameComponent>& component : children)
        component.reset();
}

bool ComponentContainer::isStill() const
{
    if (!mWaitingComponents.empty())
        return false;
    for (onPointer<IGameComponent> const& child : mComponents)
        if (!child->isInitialized() || child->isMarkedForRemoval() || !child->isStill())
            return false;
    return true;
}

float ComponentContainer::secondsBetweenFrames() const
{
    if (!mWaitingComponents.empty())
        return 0.0f;
    // The starting value is also the answer of a container without children. With children asking
    // for 0.5 and 0.1 seconds the result is 0.1.
    float seconds = kNoFrameNeeded;
    for (onPointer<IGameComponent> const& child : mComponents) {
        if (!child->isInitialized() || child->isMarkedForRemoval())
            return 0.0f;
        seconds = std::min(seconds, child->secondsBetweenFrames());
    }
    return seconds;
}

FrameArea ComponentContainer::changedArea() const
{
    if (!mWaitingComponents.empty())
        return FrameArea::whole();
    FrameArea area;
    for (onPointer<IGameComponent> const& child : mComponents) {
        if (!child->isInitialized() || child->isMarkedForRemoval())
            return FrameArea::whole();
        area.add(child->changedArea());
        // Once the area is the whole screen no further child can enlarge it.
        if (area.isWhole())
            break;
    }
    return area;
}

bool ComponentContainer::nviTick(float dt)
{
    mIsTicking = true;
    // Index-based walk: a child may add components (they wait) while it ticks.
    for (std::size_t i = 0; i < mComponents.size();) {
        // Hold the child for the call: its tick may lead to its own erasure elsewhere.
        onPointer<IGameComponent> child = mComponents[i];
        // The index advances only past a child that stays. With A, B, C and B answering false, C
        // slides into position 1 and is ticked next instead of being skipped. The comparison
        // prevents erasing a neighbour when the child has already left that position during its
        // tick.
        if (child->tick(dt))
            ++i;
        else if (i < mComponents.size() && mComponents[i] == child)
            mComponents.erase(mComponents.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The flag has to fall before the merge, or addComponent would send every component back to
    // the waiting list.
    mIsTicking = false;
    mergeWaitingComponents();
    // Checked after the merge, so a container whose last child just left stays alive if a newcomer
    // joined.
    return !mComponents.empty();
}
