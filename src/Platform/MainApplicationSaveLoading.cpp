// The application's save files: the world, the game and the menu file, and the list of every
// registered save file that saving the whole state writes and then commits.

#include "Platform/MainApplication.h"

#include "Config/ApplicationSaveFiles.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/MainMenuTabbed/MainMenuHubViewController.h"
#include "Game/MapState/MapParameters.h"
#include "Game/MapState/MapState.h"
#include "Game/MapState/MapZones.h"
#include "Game/System/ISerializerWrapper.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Game/World/World.h"
#include "Graphics/CurrentGame.h"
#include "Graphics/OpenGL/EGLWrapper.h"
#include "Host/EAGL/Context.h"
#include "Host/EAGL/Layer.h"
#include "Host/Foundation/Log.h"
#include "Host/UIKit/ViewController.h"
#include "Kernel/Game.h"
#include "Kernel/IO/ISerializer.h"
#include "Platform/ArgumentPacks/ArgsStartFullScreenGame.h"
#include "Platform/FrontController.h"
#include "Platform/MainView.h"

bool gIsLoadingMainMenu = false;

namespace {

enum SaveFileIndex { kWorldFile = 0, kGameFile = 1, kMenuFile = 2 };

ISerializer* streamOf(ns::Object* wrapper)
{
    auto* holder = dynamic_cast<ISerializerWrapper*>(wrapper);
    return holder ? holder->stream() : nullptr;
}

onPointer<TransactionalSaveFile> fileAt(size_t index)
{
    std::vector<onPointer<TransactionalSaveFile>> files = ApplicationSaveFiles::getSaveFiles();
    return index < files.size() ? files[index] : onPointer<TransactionalSaveFile>();
}

} // namespace

void MainApplication::registerSaveFile(onPointer<TransactionalSaveFile> const& saveFile)
{
    ApplicationSaveFiles::registerSaveFile(&saveFile);
}

std::vector<onPointer<TransactionalSaveFile>> MainApplication::getSaveFiles() const
{
    return ApplicationSaveFiles::getSaveFiles();
}

void MainApplication::_initSaveContexts()
{
    ApplicationSaveFiles::clear();
    registerSaveFile(onPointer<TransactionalSaveFile>(
        new TransactionalSaveFile("QuelmWorldState.vyml", this, &MainApplication::_onLoadWorldState,
                                  &MainApplication::_onSaveWorldState, &MainApplication::_onFailedPreviousSave)));
    registerSaveFile(onPointer<TransactionalSaveFile>(
        new TransactionalSaveFile("QuelmGameStateHashed.vyml", this, &MainApplication::_onLoadGameState,
                                  &MainApplication::_onSaveGameState, &MainApplication::_onFailedPreviousSave)));
    registerSaveFile(onPointer<TransactionalSaveFile>(
        new TransactionalSaveFile("QuelmMenuState.vyml", this, &MainApplication::_onLoadMenuState,
                                  &MainApplication::_onSaveMenuState, &MainApplication::_onFailedPreviousSave)));
}

void MainApplication::_loadWorldState()
{
    if (auto file = fileAt(kWorldFile))
        file->attemptLoad();
}

void MainApplication::_loadGameState()
{
    if (auto file = fileAt(kGameFile))
        file->attemptLoad();
    mGameStateLoaded = true;
}

void MainApplication::_loadMenuState()
{
    if (auto file = fileAt(kMenuFile))
        file->attemptLoad();
}

void MainApplication::_saveWorldState()
{
    if (auto file = fileAt(kWorldFile))
        file->writeAndCommit();
}

void MainApplication::_saveGameState()
{
    if (auto file = fileAt(kGameFile))
        file->writeAndCommit();
}

void MainApplication::_saveMenuState()
{
    if (auto file = fileAt(kMenuFile))
        file->writeAndCommit();
}

void MainApplication::_saveAll()
{
    // Until the game file was read or a game started, the running program knows nothing of
    // the saved game: writing it would replace the stored one with "no game".
    onPointer<TransactionalSaveFile> gameFile = fileAt(kGameFile);
    // A state started from the command line never replaces the stored game either.
    bool const holdGameFile = !mGameStateLoaded && (!mMainGame || mStartState);
    ApplicationSaveFiles::saveAll(
        [&](TransactionalSaveFile const& file) { return !(holdGameFile && &file == gameFile.get()); });
}

void MainApplication::_onSaveWorldState(ns::Object* wrapper)
{
    if (ISerializer* stream = streamOf(wrapper); stream && mWorld)
        mWorld->serialize(stream);
}

void MainApplication::_onLoadWorldState(ns::Object* wrapper)
{
    mWorld = onPointer<World>(new World);
    if (ISerializer* stream = streamOf(wrapper))
        mWorld->serialize(stream);
}

void MainApplication::_onSaveGameState(ns::Object* wrapper)
{
    ISerializer* stream = streamOf(wrapper);
    if (!stream)
        return;
    bool isMainMenuVisible = mActiveMainMenu != nullptr;
    bool savedGame = mMainGame != nullptr;
    int gameMode = mGameMode;
    stream->io("isMainMenuVisible", isMainMenuVisible);
    stream->io("savedGame", savedGame);
    stream->io("gameMode", gameMode);
    if (mMainGame)
        mMainGame->save(stream);
}

void MainApplication::_onLoadGameState(ns::Object* wrapper)
{
    ISerializer* stream = streamOf(wrapper);
    bool isMainMenuVisible = false;
    bool savedGame = false;
    int gameMode = 0;
    if (stream) {
        stream->io("isMainMenuVisible", isMainMenuVisible);
        stream->io("savedGame", savedGame);
        stream->io("gameMode", gameMode);
    }
    mGameMode = gameMode;
    gIsLoadingMainMenu = isMainMenuVisible;

    if (savedGame && stream) {
        if (!isMainMenuVisible && mEAGLView)
            mMainView->addSubview(mEAGLView.get());
        mMainView->setIsGameRunning(false);
        auto restored = std::make_unique<Game>(mWorld, stream);
        if (restored->hasState()) {
            CurrentGame::set(nullptr);
            mMainGame = std::move(restored);
            CurrentGame::set(mMainGame.get());
            // One tick and one frame of the restored game, drawn here on the main thread,
            // which then hands the GL context back for the game thread.
            _tickGame();
            if (EGLWrapper::getContext())
                eagl::Context::setCurrentContext(nullptr);
        } else {
            // A state this build does not know (a damaged or foreign file): the saved game is
            // dropped and the world map starts as on a first launch.
            ns::logWarning("The saved game's state is not registered; the saved game is dropped");
            if (mEAGLView)
                mEAGLView->removeFromSuperview();
            savedGame = false;
            isMainMenuVisible = false;
        }
    }
    gIsLoadingMainMenu = false;

    if (isMainMenuVisible) {
        ns::Ref<ui::ViewController> summary;
        if (mMainGame) {
            if (onPointer<BlockGameModel> model = mMainGame->findComponentByType<BlockGameModel>())
                summary = model->getSummaryController();
        }
        FrontController::pauseGameAndFadeMainMenu(summary.get());
    } else if (savedGame) {
        _unpauseGame();
    } else {
        onPointer<ObjectFactory::IParameters> parameters(
            new MapParameters(MapZones::WorldZone, nullptr, false, areAllMapLocationsEnabled()));
        _startFullScreenGameWithState(ns::Ref<ArgsStartFullScreenGame>::adopt(
            new ArgsStartFullScreenGame(ObjectFactoryRegistrarcreateMapState::sAutoRegistrar, parameters, 2)));
    }
}

bool MainApplication::areAllMapLocationsEnabledFor(bool hasCharacter, int classUniqueId, std::string const& name)
{
    if (!hasCharacter)
        return true;
    return classUniqueId != -1 && !name.empty();
}

bool MainApplication::areAllMapLocationsEnabled()
{
    // The local account (and so its character) joins here once the account service exists;
    // until then there is no character, which enables every location.
    return areAllMapLocationsEnabledFor(false, -1, std::string());
}

void MainApplication::_onSaveMenuState(ns::Object* wrapper)
{
    if (ISerializer* stream = streamOf(wrapper); stream && mActiveMainMenu)
        mActiveMainMenu->doSerialization(stream);
}

void MainApplication::_onLoadMenuState(ns::Object* wrapper)
{
    if (ISerializer* stream = streamOf(wrapper); stream && mActiveMainMenu)
        mActiveMainMenu->doSerialization(stream);
}
