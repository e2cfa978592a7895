#pragma once
// A component holding an ordered list of children: ticks, draws and saves them in order,
// drops those whose tick answers false, and finds them by type record.
//
// Components added while the container ticks wait in a second list and join the children, in
// the order added, when that tick ends (they are drawn by the next render, ticked next pass).
// A container left without children answers false from its tick. serialize() writes the
// children's fields in order, with no key, scope or type of its own: a tree is restored by
// rebuilding the same components and reading into them.

#include "GameComponent/IGameComponent.h"

class ComponentContainer : public IGameComponent
{
public:
    ON_DECLARE_RTTI

    ComponentContainer() = default;
    ~ComponentContainer() override;

    void render() override;
    void addComponent(onPointer<IGameComponent> component) override;
    // The first direct child that is of the type.
    onPointer<IGameComponent> getComponentByType(onRTTI const* type) override;
    ComponentList getComponentsDescendantFrom(onRTTI const* type) override;
    // The first non-empty answer of the children, in order; never the container itself.
    onPointer<IGameComponent> findComponentByTypeRecursively(onRTTI const* type) override;
    void removeComponentsWithType(onRTTI const* type) override;
    void serialize(ISerializer* serializer) override;
    // Every child is still, and none waits to join, start or leave.
    bool isStill() const override;
    // The least of the children's; 0 while one waits to join, start or leave.
    float secondsBetweenFrames() const override;
    FrameArea changedArea() const override;

    // Position of the first direct child that is of the type, or the end of the list.
    ComponentList::const_iterator findComponentByType(onRTTI const* type) const;
    ComponentList::const_iterator endOfComponents() const { return mComponents.end(); }
    bool hasComponents() const { return !mComponents.empty(); }
    ComponentList getAllComponents() const { return mComponents; }
    void mergeWaitingComponents();
    // Empties the waiting list, then the children; children are not told.
    void clearAllComponents();

protected:
    bool nviTick(float dt) override;

private:
    ComponentList mComponents;
    ComponentList mWaitingComponents;
    bool mIsTicking = false;
};
