/*
 * Forwards the game's per-frame calls to the media engine and answers the loading screen's
 * questions from the state's components and the application. The three scene calls reach the base
 * class only while a GL context exists, so ticking goes on without one. The loading screen host
 * keeps no state of its own: panel requests go on to LoadingPanel, keyed by the screen's address.
 */
#include "Platform/ApplicationGameServices.h"

#include "Host/UIKit/Application.h"

#include "Game/BlockGame/BlockGameModel.h"
#include "Game/LoadingState/LoadingScreen.h"
#include "Game/MapState/MapModel.h"
#include "Graphics/OpenGL/EGLWrapper.h"
#include "Kernel/Game.h"
#include "Platform/FrontController.h"
#include "Platform/LoadingPanel.h"
#include "Platform/MainApplication.h"

void ApplicationGameServices::prepareRestoredState(ComponentContainer& state)
{
    // The search covers nested components as well; a state without a block game model is left as
    // it is.
    if (onPointer<BlockGameModel> model =
            onPointer<BlockGameModel>(state.findComponentByTypeRecursively(&BlockGameModel::s_RTTI)))
        model->setIsStartingInProgressGame(true);
}

void ApplicationGameServices::beginScene()
{
    // Without a GL context (no driver) the game still ticks; nothing is drawn.
    if (EGLWrapper::getContext())
        MediaGameServices::beginScene();
}

void ApplicationGameServices::beginSceneIn(FrameArea const& area)
{
    // Same test as in beginScene and endScene, so with no context the opening and the closing of a
    // frame are skipped alike.
    if (EGLWrapper::getContext())
        MediaGameServices::beginSceneIn(area);
}

void ApplicationGameServices::endScene()
{
    if (EGLWrapper::getContext())
        MediaGameServices::endScene();
}

void ApplicationGameServices::renderTicker()
{
    if (MainApplication* application = MainApplication::shared())
        application->renderTicker();
}

bool ApplicationGameServices::isBehindLoadingScreen(Game& game)
{
    // The answer is the mere presence of the component, so it turns false as soon as the loading
    // screen is removed from the game.
    return bool(game.findComponentByType<LoadingScreen>());
}

bool ApplicationLoadingScreenHost::isMapState(ComponentContainer& state)
{
    return bool(state.findComponentByTypeRecursively(&MapModel::s_RTTI));
}

bool ApplicationLoadingScreenHost::isLoadingMainMenu() { return gIsLoadingMainMenu; }

bool ApplicationLoadingScreenHost::loadsWithinOneTick()
{
    ui::Application* application = ui::Application::sharedApplication();
    // With no application object yet this is false, so loading is not taken to fit in one tick.
    return application && application->frameGate().isLockstep();
}

bool ApplicationLoadingScreenHost::showPanel(LoadingScreen& screen)
{
    LoadingPanel::show(&screen, screen.getObserver());
    return true;
}

void ApplicationLoadingScreenHost::onLoaded(LoadingScreen& screen) { LoadingPanel::loaded(&screen); }

void ApplicationLoadingScreenHost::releasePanel(LoadingScreen& screen) { LoadingPanel::release(&screen); }

void ApplicationLoadingScreenHost::unpauseGameAndPopModalController()
{
    FrontController::unpauseGameAndPopModalController();
}
