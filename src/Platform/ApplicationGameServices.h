#pragma once
// What the running game needs of the media engine and the shell, as the application installs
// it at launch: the media engine's part (asset unloading, the loading screen around every new
// state, the OpenGL frame) plus the restored block game's flag and the ticker strip drawn
// inside each frame; and what the loading screen needs of the shell.

#include "Game/LoadingState/LoadingScreenHost.h"
#include "Game/LoadingState/MediaGameServices.h"

class Game;

class ApplicationGameServices final : public MediaGameServices
{
public:
    void prepareRestoredState(ComponentContainer& state) override;
    void beginScene() override;
    void beginSceneIn(FrameArea const& area) override;
    void endScene() override;
    void renderTicker() override;

    // Whether the game still stands behind the loading screen of its new state.
    static bool isBehindLoadingScreen(Game& game);
};

// The loading screen's view of the shell: the map state and the restore under the main menu
// are recognised here, and the tip panel is built by LoadingPanel.
class ApplicationLoadingScreenHost final : public LoadingScreenHost
{
public:
    bool isMapState(ComponentContainer& state) override;
    bool isLoadingMainMenu() override;
    bool showPanel(LoadingScreen& screen) override;
    void onLoaded(LoadingScreen& screen) override;
    void releasePanel(LoadingScreen& screen) override;
    void unpauseGameAndPopModalController() override;
    bool loadsWithinOneTick() override;
};
