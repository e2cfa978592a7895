/*
 * Holds a new game state back while its assets load, then adds it to the container and leaves.
 * Initialization ticks the state once and decides whether a tap is needed; later ticks move the
 * phase from loading to dismissed, with a wait for the tap in between if needed. Taps come from
 * the main thread through the observer, hence the atomic phase and the observer's lock. A shared
 * counter rises with each screen made and falls once for it, in the destructor or through the
 * watch added behind the state.
 */
#include "Game/LoadingState/LoadingScreen.h"

#include "Host/Foundation/Log.h"

#include "Assets/AssetRepository.h"
#include "Game/LoadingState/LoadingScreenHost.h"
#include "Game/LoadingState/LoadingScreenObserver.h"

#include <utility>

namespace {

constexpr float cgFirstTickSeconds = 0.001f;

// Loading screens made whose state has not drawn its first frame yet.
std::atomic<int> cgStatesLoading{0};

// Put behind the state a loading screen hands over: the state's loading ends with the first frame
// drawn after the state's first tick (a frame drawn on the hand-over's own pass shows nothing of
// it yet). It leaves on the next tick.
class FirstFrameWatch final : public IGameComponent
{
public:
    // Covers a state that is torn down before it was ever drawn; otherwise the counter would stay
    // above zero.
    ~FirstFrameWatch() override { end(); }
    void render() override
    {
        if (mTicked)
            end();
    }

protected:
    bool nviTick(float) override
    {
        mTicked = true;
        return !mEnded;
    }

private:
    void end()
    {
        // Both render and the destructor can get here; the exchange lets only the first call lower
        // the counter.
        if (!std::exchange(mEnded, true))
            cgStatesLoading.fetch_sub(1);
    }

    bool mTicked = false;
    bool mEnded = false;
};

} // namespace

ON_IMPLEMENT_RTTI(LoadingScreen, ComponentContainer);

void LoadingScreenObserver::onDismiss()
{
    // The lock is held during the call, so detach waits for a running tap to finish and the screen
    // cannot be destroyed in the middle of it.
    std::lock_guard lock(mMutex);
    if (mLoadingScreen)
        mLoadingScreen->dismiss();
}

void LoadingScreenObserver::detach()
{
    std::lock_guard lock(mMutex);
    mLoadingScreen = nullptr;
}

LoadingScreen::LoadingScreen(onPointer<ComponentContainer> gameState) : mGameState(std::move(gameState))
{
    cgStatesLoading.fetch_add(1);
}

LoadingScreen::~LoadingScreen()
{
    if (mObserver)
        mObserver->detach();
    if (mCountedLoading)
        cgStatesLoading.fetch_sub(1);
}

bool LoadingScreen::isLoadingAState() { return cgStatesLoading.load() > 0; }

onPointer<IGameComponent> LoadingScreen::findComponentByTypeRecursively(onRTTI const* type)
{
    // The screen answers for itself first and then searches the held state, which can thus be
    // found before it joins the container.
    if (IsA(type))
        return onPointer<IGameComponent>(this);
    return mGameState ? mGameState->findComponentByTypeRecursively(type) : onPointer<IGameComponent>();
}

void LoadingScreen::serialize(ISerializer* serializer)
{
    if (mGameState)
        mGameState->serialize(serializer);
}

void LoadingScreen::dismiss()
{
    // Only waiting (2) changes to dismissed (3). A tap during loading (1) fails the comparison and
    // leaves the phase as it was.
    int expected = kWaitingForTap;
    mState.compare_exchange_strong(expected, kDismissed);
}

void LoadingScreen::initializeWithComponents()
{
    LoadingScreenHost& host = LoadingScreenHost::current();
    if (host.isMapState(*mGameState) || host.isLoadingMainMenu()) {
        mSkipTapToContinue = true;
    } else {
        // The observer must exist before showPanel, since the host gets this screen and may ask it
        // for the receiver.
        mObserver = std::make_shared<LoadingScreenObserver>(this);
        mHasPanel = host.showPanel(*this);
        // Without a panel nobody can tap: the state is handed over once loading is over.
        mSkipTapToContinue = !mHasPanel;
    }
    mState.store(kLoading);
    mGameState->tick(cgFirstTickSeconds);
}

bool LoadingScreen::nviTick(float)
{
    switch (mState.load()) {
    case kLoading:
        // The clock is checked first, so a normal run never blocks here. After a timeout the
        // queues are still checked below, and the screen stays if anything is left.
        if (LoadingScreenHost::current().loadsWithinOneTick() &&
            !AssetRepository::waitUntilEverythingQueuedIsLoaded(60.0))
            ns::logWarning("Loading did not end within a minute");
        if (AssetRepository::hasAssetsToLoad(kAssetPriorityHigh) || AssetRepository::hasAssetsToLoad(kAssetPriorityLow))
            return true;
        if (mSkipTapToContinue) {
            mState.store(kDismissed);
        } else {
            // The phase changes before the host enables the button, so even an immediate tap is
            // accepted.
            mState.store(kWaitingForTap);
            LoadingScreenHost::current().onLoaded(*this);
        }
        return true;
    case kDismissed: {
        LoadingScreenHost& host = LoadingScreenHost::current();
        if (mObserver)
            mObserver->detach();
        if (mHasPanel) {
            host.releasePanel(*this);
            mHasPanel = false;
        }
        host.unpauseGameAndPopModalController();
        addSiblingComponent(onPointer<IGameComponent>(mGameState));
        addSiblingComponent(onPointer<IGameComponent>(new FirstFrameWatch()));
        // The watch now owns this screen's share of the counter; without this line the destructor
        // would subtract it a second time.
        mCountedLoading = false;
        return false;
    }
    default:
        return true;
    }
}
