#pragma once
// Base of everything that lives in a running game: game states, models, views, HUD widgets,
// touch controllers, timelines, particle systems, transitions and tutorials.
//
// tick() runs initializeWithComponents() once, on the first tick (after the component is in
// its tree), then nviTick(); a tick that answers false asks the container to drop the
// component. Finds by type accept derived classes; removal by type takes the exact class.
// A tree is used by one thread at a time (the game thread, or the main thread under the
// game-ticking lock).

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "GameComponent/FrameArea.h"

#include <cassert>
#include <limits>
#include <vector>

class ISerializer;

class IGameComponent : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    using ComponentList = std::vector<onPointer<IGameComponent>>;

    IGameComponent() = default;
    ~IGameComponent() override = default;

    virtual void render() {}
    // A plain component has no children: the pointer is dropped.
    virtual void addComponent(onPointer<IGameComponent> component) {}
    virtual onPointer<IGameComponent> getComponentByType(onRTTI const* type) { return {}; }
    virtual ComponentList getComponentsDescendantFrom(onRTTI const* type) { return {}; }
    // This component when it is of the type, else empty.
    virtual onPointer<IGameComponent> findComponentByTypeRecursively(onRTTI const* type);
    // Marks this component for removal when its own record is exactly `type`.
    virtual void removeComponentsWithType(onRTTI const* type);
    virtual void serialize(ISerializer* serializer) {}

    // Once per frame: see the header comment.
    bool tick(float dt);
    // Asked after a tick: true when ticking again would change nothing this component draws and
    // start nothing, until a touch or a call from outside changes it (the game thread then rests
    // until one comes). False by default: a component animates until it says otherwise.
    virtual bool isStill() const { return false; }
    // Asked after a tick, like isStill(): how long a frame drawn now stays right, in seconds.
    // 0 while the component needs every display frame (the default while it animates),
    // kNoFrameNeeded while it is still; in between for a slow change that looks the same drawn
    // less often (a glow that brightens over a second). A tree needs what its neediest part does.
    static constexpr float kNoFrameNeeded = std::numeric_limits<float>::infinity();
    virtual float secondsBetweenFrames() const { return isStill() ? kNoFrameNeeded : 0.0f; }
    // Asked after a tick while the tree changes slowly (every part still or slow, and so since the
    // last frame drawn): where a frame drawn now differs from that frame. Nothing while still,
    // the whole screen otherwise, unless the component can tell the part its change touches.
    virtual FrameArea changedArea() const { return isStill() ? FrameArea::none() : FrameArea::whole(); }

    void setParent(IGameComponent* parent) { mParent = parent; }
    IGameComponent* getParent() const { return mParent; }
    bool isInitialized() const { return mInitialized; }
    bool isMarkedForRemoval() const { return mMarkedForRemoval; }

    // Hands the component to the parent's addComponent. Requires a parent.
    void addSiblingComponent(onPointer<IGameComponent> component);

    // Every child of the parent that is a T (this component included when it is one), in the
    // parent's order. Requires a parent.
    template <typename T> std::vector<onPointer<T>> getSiblingsDescendantFrom()
    {
        assert(mParent);
        std::vector<onPointer<T>> siblings;
        for (onPointer<IGameComponent> const& component : mParent->getComponentsDescendantFrom(&T::s_RTTI))
            siblings.push_back(onPointer<T>(component));
        return siblings;
    }

protected:
    // The component's own per-frame work; false removes it from its container.
    virtual bool nviTick(float dt) { return true; }
    // Runs once before the first tick, when the tree is built: find siblings and services here.
    virtual void initializeWithComponents() {}

    void markForRemoval() { mMarkedForRemoval = true; }

private:
    IGameComponent* mParent = nullptr;
    bool mInitialized = false;
    bool mMarkedForRemoval = false;
};
