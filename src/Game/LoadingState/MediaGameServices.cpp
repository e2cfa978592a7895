/*
 * Passes the running game's requests on to the asset repository, the loading screen and the EGL
 * wrapper, keeping no state of its own. Unloading does nothing while there is no asset repository.
 */
#include "Game/LoadingState/MediaGameServices.h"

#include "Assets/AssetRepository.h"
#include "Game/LoadingState/LoadingScreen.h"
#include "Graphics/OpenGL/EGLWrapper.h"

void MediaGameServices::unloadUnusedAssets()
{
    if (AssetRepository* repository = AssetRepository::Instance())
        repository->unloadUnusedAssets();
}

onPointer<IGameComponent> MediaGameServices::wrapNewState(onPointer<ComponentContainer> state)
{
    // The loading screen takes over the state and adds it to the container itself later, so
    // callers add the returned component instead.
    return onPointer<IGameComponent>(new LoadingScreen(std::move(state)));
}

void MediaGameServices::beginScene() { EGLWrapper::beginScene(); }

void MediaGameServices::beginSceneIn(FrameArea const& area) { EGLWrapper::beginScene(area); }

void MediaGameServices::endScene() { EGLWrapper::endScene(); }

void MediaGameServices::tryToUnloadOldAssets(double unusedForSeconds)
{
    if (AssetRepository* repository = AssetRepository::Instance())
        repository->tryToUnloadOldAssets(unusedForSeconds);
}
