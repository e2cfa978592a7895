#pragma once
// Holder of the world-level components (the popup tutorials): ticked on every pass of the game
// thread that obtains the game-ticking lock, also while no game runs or the game is paused,
// and drawn only inside a running game's frame. Shared by the application object and every
// Game. It declares no type record of its own.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "GameComponent/ComponentContainer.h"

class CharacterDescriptor;
class ISerializer;

class World : public onSmartObject
{
public:
    World();

    void addComponent(onPointer<IGameComponent> component);
    // Ticks the components with the clock's frame time; the result is ignored.
    void tickOnce();
    // After a tick: none of the world's components animates (see IGameComponent).
    bool isStill() const;
    // After a tick: how long a frame drawn now stays right (see IGameComponent).
    float secondsBetweenFrames() const;
    FrameArea changedArea() const;
    void render();
    // The components' own keys at the level of the world save stream (no scope of its own).
    void serialize(ISerializer* serializer);

    // The local account's character (empty when it has none). Defined with the local account
    // (AccountRepository), which this library does not reach.
    onPointer<CharacterDescriptor> getPlayerCharacter();

    ComponentContainer& getComponents() { return *mComponents; }

private:
    onPointer<ComponentContainer> mComponents;
};
