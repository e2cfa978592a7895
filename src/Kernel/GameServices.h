#pragma once
// What the running game needs of the subsystems above the engine: the asset repository's
// unloading, the loading screen that wraps every new state, the block game's restore flag,
// the OpenGL frame and the ticker strip. Those subsystems install their implementation at
// launch (install); until then, and in engine tests, the defaults do nothing and a new
// state is used unwrapped.

#include "Common/onPointer.h"
#include "GameComponent/FrameArea.h"

class ComponentContainer;
class IGameComponent;

class GameServices
{
public:
    virtual ~GameServices() = default;

    // AssetRepository::unloadUnusedAssets, before a state is built.
    virtual void unloadUnusedAssets() {}
    // Wraps a newly built state (a LoadingScreen around it).
    virtual onPointer<IGameComponent> wrapNewState(onPointer<ComponentContainer> state);
    // A restored state, before its first tick: the block game model learns it is starting
    // an in-progress game.
    virtual void prepareRestoredState(ComponentContainer& state) {}
    // EGLWrapper::beginScene / endScene around the frame's drawing.
    virtual void beginScene() {}
    // A scene that draws only `area` of the screen (the rest keeps the last frame's pixels);
    // services that cannot draw part of a frame draw it whole.
    virtual void beginSceneIn(FrameArea const& area) { beginScene(); }
    virtual void endScene() {}
    // The ticker strip drawn inside the frame (the application's renderTicker).
    virtual void renderTicker() {}
    // AssetRepository::tryToUnloadOldAssets, every 10 s of frame time.
    virtual void tryToUnloadOldAssets(double unusedForSeconds) {}

    // The installed services (the do-nothing defaults when none is installed).
    static GameServices& current();
    // Installs `services` (not owned; null restores the defaults). Call before the game
    // thread starts.
    static void install(GameServices* services);
};
