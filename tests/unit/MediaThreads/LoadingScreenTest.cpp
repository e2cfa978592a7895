// The loading screen holds a new state back until both queues are empty, then (with a panel)
// until the tap, and hands it over to its container. Built under ThreadSanitizer as well.

#include "Game/LoadingState/LoadingScreen.h"
#include "Assets/AssetRepository.h"
#include "Game/LoadingState/LoadingScreenHost.h"
#include "Game/LoadingState/LoadingScreenObserver.h"
#include "Host/Foundation/Thread.h"
#include "Host/Foundation/Time.h"
#include "support/WaitUntil.h"
#include "unit/MediaThreads/FakeAsset.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A game state whose initialization queues a slow asset, as a factory's packs do.
class QueueingState : public ComponentContainer
{
public:
    void initializeWithComponents() override
    {
        AssetRepository::Instance()->_queueLoad<FakeAsset>(kAssetPriorityLow, "sfx_slow", "slow_state");
    }
    bool nviTick(float dt) override
    {
        ++ticks;
        return true;
    }
    int ticks = 0;
};

class Marker : public IGameComponent
{
public:
    ON_DECLARE_RTTI
};
ON_IMPLEMENT_RTTI(Marker, IGameComponent);

class PanelHost : public LoadingScreenHost
{
public:
    bool isMapState(ComponentContainer& state) override { return mapState; }
    bool showPanel(LoadingScreen&) override
    {
        ++shown;
        return true;
    }
    void onLoaded(LoadingScreen&) override { ++loaded; }
    void releasePanel(LoadingScreen&) override { ++released; }
    void unpauseGameAndPopModalController() override { ++popped; }

    bool mapState = false;
    std::atomic<int> shown{0}, loaded{0}, released{0}, popped{0};
};

class LoadingScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeAsset::resetLoads();
        AssetRepository::Initialize();
        state = onPointer<QueueingState>(new QueueingState);
        state->addComponent(onPointer<IGameComponent>(new Marker));
        screen = onPointer<LoadingScreen>(new LoadingScreen(onPointer<ComponentContainer>(state)));
        parent->addComponent(onPointer<IGameComponent>(screen));
    }
    void TearDown() override
    {
        FakeAsset::releaseSlowLoads();
        LoadingScreenHost::install(nullptr);
        AssetRepository::Shutdown();
    }

    // Keeps the loading thread busy with a held slow load, so what the state queues stays queued
    // until releaseSlowLoads(): otherwise the thread may load it before the screen first looks.
    static void occupyTheLoadingThread()
    {
        FakeAsset::holdSlowLoads();
        AssetRepository::Instance()->_queueLoad<FakeAsset>(kAssetPriorityHigh, "tex_occupier", "slow_occupier");
        FakeAsset::waitForSlowLoad();
    }

    // Waits until the loading thread has taken every queued entry.
    static bool waitForEmptyQueues()
    {
        return quelm::test::waitUntil([] {
            return !AssetRepository::hasAssetsToLoad(kAssetPriorityHigh) &&
                   !AssetRepository::hasAssetsToLoad(kAssetPriorityLow);
        });
    }

    // Ticks until the loading screen leaves its container, waiting for the loading thread
    // between ticks; answers the ticks it took.
    int tickUntilHandedOver(int limit = 10)
    {
        for (int i = 1; i <= limit; ++i) {
            parent->tick(0.016f);
            if (parent->getComponentByType(&LoadingScreen::s_RTTI).isNull())
                return i;
            if (!waitForEmptyQueues())
                return -1;
        }
        return -1;
    }

    onPointer<ComponentContainer> parent{new ComponentContainer};
    onPointer<QueueingState> state;
    onPointer<LoadingScreen> screen;
};

TEST_F(LoadingScreenTest, WithoutPanelHandsOverOnceTheQueuesAreEmpty)
{
    occupyTheLoadingThread();
    parent->tick(0.001f); // first tick: the state is initialized and ticked once
    EXPECT_EQ(state->ticks, 1);
    EXPECT_TRUE(screen->getSkipTapToContinue());
    EXPECT_EQ(screen->getState(), LoadingScreen::kLoading);
    EXPECT_TRUE(AssetRepository::hasAssetsToLoad(kAssetPriorityLow));
    // Searches reach the waiting state's components, and the screen itself.
    EXPECT_FALSE(parent->findComponentByTypeRecursively(&Marker::s_RTTI).isNull());
    EXPECT_EQ(parent->findComponentByTypeRecursively(&LoadingScreen::s_RTTI).get(), screen.get());

    FakeAsset::releaseSlowLoads();
    ASSERT_GT(tickUntilHandedOver(), 1);
    EXPECT_EQ(state->ticks, 1); // held back, never ticked while waiting
    EXPECT_EQ(parent->getComponentByType(&ComponentContainer::s_RTTI).get(), state.get());
}

TEST_F(LoadingScreenTest, MapStateNeverShowsAPanel)
{
    PanelHost host;
    host.mapState = true;
    LoadingScreenHost::install(&host);
    ASSERT_GT(tickUntilHandedOver(), 0);
    EXPECT_EQ(host.shown, 0);
    EXPECT_EQ(host.popped, 1); // the pop is asked with or without a panel
}

TEST_F(LoadingScreenTest, PanelWaitsForATapAfterLoading)
{
    PanelHost host;
    LoadingScreenHost::install(&host);
    occupyTheLoadingThread();
    parent->tick(0.001f);
    EXPECT_EQ(host.shown, 1);
    std::shared_ptr<LoadingScreenObserver> observer = screen->getObserver();
    // A tap while loading does nothing.
    observer->onDismiss();
    EXPECT_EQ(screen->getState(), LoadingScreen::kLoading);
    FakeAsset::releaseSlowLoads();
    ASSERT_TRUE(waitForEmptyQueues());
    parent->tick(0.016f);
    ASSERT_EQ(screen->getState(), LoadingScreen::kWaitingForTap);
    EXPECT_EQ(host.loaded, 1);
    parent->tick(0.016f);
    EXPECT_FALSE(parent->getComponentByType(&LoadingScreen::s_RTTI).isNull());

    // The tap arrives on the main thread; the next game tick hands the state over.
    ns::Ref<ns::Thread> tapper = ns::Thread::create("tap", [observer](ns::Thread&) { observer->onDismiss(); });
    tapper->start();
    tapper->join();
    EXPECT_EQ(tickUntilHandedOver(1), 1);
    EXPECT_EQ(host.released, 1);
    EXPECT_EQ(host.popped, 1);
    // A late tap reaches nothing.
    screen = onPointer<LoadingScreen>();
    observer->onDismiss();
}

// The game counts as loading from the screen's making until its state, handed over, is drawn
// after its first tick of its own: a frame of the hand-over's pass shows nothing of it yet. A
// screen that goes before its hand-over stops counting.
TEST_F(LoadingScreenTest, AGameIsLoadingUntilItsStateIsDrawnAfterItsFirstTick)
{
    EXPECT_TRUE(LoadingScreen::isLoadingAState());
    ASSERT_GT(tickUntilHandedOver(), 0);
    parent->render();
    EXPECT_TRUE(LoadingScreen::isLoadingAState()) << "over with the hand-over's own frame";
    parent->tick(0.016f);
    EXPECT_EQ(state->ticks, 2);
    EXPECT_TRUE(LoadingScreen::isLoadingAState()) << "over before a frame was drawn";
    parent->render();
    EXPECT_FALSE(LoadingScreen::isLoadingAState());
    // Nothing of the loading stays behind the state.
    parent->tick(0.016f);
    EXPECT_EQ(parent->getComponentsDescendantFrom(&IGameComponent::s_RTTI).size(), 1u);

    onPointer<ComponentContainer> other(new ComponentContainer);
    other->addComponent(onPointer<IGameComponent>(new LoadingScreen(onPointer<ComponentContainer>(new QueueingState))));
    EXPECT_TRUE(LoadingScreen::isLoadingAState());
    other = onPointer<ComponentContainer>();
    EXPECT_FALSE(LoadingScreen::isLoadingAState()) << "a screen gone before its hand-over still counts";
}

} // namespace
