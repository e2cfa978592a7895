#pragma once
// The media engine's part of what the running game needs: unloading assets, wrapping every
// new state in a LoadingScreen and the OpenGL frame. The application derives from it to add
// its own parts (the restored block game, the ticker strip) and installs it.

#include "Kernel/GameServices.h"

class MediaGameServices : public GameServices
{
public:
    void unloadUnusedAssets() override;
    onPointer<IGameComponent> wrapNewState(onPointer<ComponentContainer> state) override;
    void beginScene() override;
    void beginSceneIn(FrameArea const& area) override;
    void endScene() override;
    void tryToUnloadOldAssets(double unusedForSeconds) override;
};
