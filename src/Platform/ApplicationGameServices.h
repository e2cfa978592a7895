#pragma once
// What the running game needs of the media engine and the shell, as the application installs
// it at launch: the media engine's part (asset unloading, the loading screen around every new
// state, the OpenGL frame) plus the restored block game's flag and the ticker strip drawn
// inside each frame; and what the loading screen needs of the shell.

#include "Game/LoadingState/LoadingScreenHost.h"
#include "Game/LoadingState/MediaGameServices.h"

class Game;

class ApplicationGameServices final : public MediaGameServices {
public:
    void prepareRestoredState(ComponentContainer& state) override;
    void beginScene() override;
    void endScene() override;
    void renderTicker() override;

    // Whether the game still stands behind the loading screen of its new state.
    static bool isBehindLoadingScreen(Game& game);
};

// The loading screen's view of the shell. No tip panel is offered yet: a new state is handed
// over as soon as its assets are loaded.
class ApplicationLoadingScreenHost final : public LoadingScreenHost {
public:
    bool isMapState(ComponentContainer& state) override;
    bool isLoadingMainMenu() override;
    void unpauseGameAndPopModalController() override;
};
