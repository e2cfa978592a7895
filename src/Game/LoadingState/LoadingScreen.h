#pragma once
// Stands in for a newly built game state: ticks it once (its initialization queues its asset
// packs), then holds it back, neither ticked nor drawn, until both loading queues are empty;
// then, unless it is the map state or a game restored under the main menu, until the player
// taps the panel. Then the state joins the container in its place.

#include "GameComponent/ComponentContainer.h"
#include "GameComponent/IGameComponent.h"

#include <atomic>
#include <memory>

class LoadingScreenObserver;

class LoadingScreen : public IGameComponent
{
public:
    ON_DECLARE_RTTI

    enum State { kBuilt = 0, kLoading = 1, kWaitingForTap = 2, kDismissed = 3 };

    explicit LoadingScreen(onPointer<ComponentContainer> gameState);
    ~LoadingScreen() override;

    onPointer<IGameComponent> findComponentByTypeRecursively(onRTTI const* type) override;
    void serialize(ISerializer* serializer) override;

    int getState() const { return mState.load(); }
    bool getSkipTapToContinue() const { return mSkipTapToContinue; }
    onPointer<ComponentContainer> const& getGameState() const { return mGameState; }
    // The receiver the panel's tap button calls (main thread).
    std::shared_ptr<LoadingScreenObserver> const& getObserver() const { return mObserver; }

    // The tap: hands the state over at the next tick. Taps before loading is over do nothing.
    void dismiss();

    // Whether a game is loading now (any thread): a loading screen was made and the state it
    // stands in for has not yet drawn its first frame (its panel, then its first picture, are
    // what the game shows first).
    static bool isLoadingAState();

protected:
    void initializeWithComponents() override;
    bool nviTick(float dt) override;

private:
    onPointer<ComponentContainer> mGameState;
    // Counted among the states loading until the hand-over, which passes the count on to the
    // state's first frame.
    bool mCountedLoading = true;
    std::atomic<int> mState{kBuilt};
    bool mSkipTapToContinue = false;
    bool mHasPanel = false;
    std::shared_ptr<LoadingScreenObserver> mObserver;
};
