// Compositing cost per frame: the whole screen drawn by the main thread's compositor while the
// game thread keeps presenting frames of the running world map, alone and with a menu screen
// laid over it as a modal.

#include "Game/MainMenuTabbed/MainMenuHubViewController.h"
#include "Game/MapState/MapView.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Thread.h"
#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/QuartzCore/Compositor.h"
#include "Host/UIKit/Host.h"
#include "Host/UIKit/Window.h"
#include "Platform/FrontController.h"
#include "Platform/MainApplication.h"
#include "Platform/MainView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The application launched headless into the world map, in a temporary home.
class RunningMap
{
public:
    RunningMap()
    {
        ns::markMainThread();
        mHome = std::filesystem::temp_directory_path() / ("quelm-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mHome);
        setenv("QUELM_HOME", mHome.c_str(), 1);
        setenv("QUELM_AUDIO_DRIVER", "dummy", 1);
        setenv("QUELM_SERVICE_URL", "https://127.0.0.1:9/", 1);
        mApplication = ns::make<MainApplication>();
        ui::HostOptions options;
        options.headless = true;
        options.fixedStep = true;
        mHost = std::make_unique<ui::Host>(*mApplication, options);
        ca::AnimationEngine::shared().setFixedStep(true, 0);
        mApplication->finishLaunching();
        mApplication->launchGame();
        while (MapView::framesDrawn() < 5) {
            frame();
            ns::sleepFor(0.001);
        }
    }
    ~RunningMap()
    {
        mApplication->terminate();
        ns::RunLoop::main().runPending();
        mHost.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mHome, ignored);
    }
    void frame()
    {
        ns::RunLoop::main().runPending();
        ca::AnimationEngine::shared().advance(1.0 / 60.0);
        mHost->frame(1.0 / 60.0);
    }
    MainApplication& app() { return *mApplication; }

private:
    std::filesystem::path mHome;
    ns::Ref<MainApplication> mApplication;
    std::unique_ptr<ui::Host> mHost;
};

void compositeLoop(benchmark::State& state, RunningMap& map)
{
    ca::Compositor compositor(320, 480);
    ui::Window* window = ui::Window::keyWindow();
    for (auto _ : state) {
        map.frame();
        compositor.composite(window->layer());
        benchmark::DoNotOptimize(compositor.image());
    }
    state.counters["game_frames"] = double(MapView::framesDrawn());
}

void BM_CompositeRunningGame(benchmark::State& state)
{
    RunningMap map;
    compositeLoop(state, map);
}
BENCHMARK(BM_CompositeRunningGame)->Unit(benchmark::kMillisecond);

void BM_CompositeMenuOverRunningGame(benchmark::State& state)
{
    RunningMap map;
    // The hub page as a modal over the map, which keeps running underneath.
    ns::Ref<MainMenuHubViewController> menu = MainMenuHubViewController::create(nullptr);
    FrontController::displayModalControllerWithoutPausingGame(menu.get());
    for (int i = 0; i < 60; ++i)
        map.frame();
    compositeLoop(state, map);
}
BENCHMARK(BM_CompositeMenuOverRunningGame)->Unit(benchmark::kMillisecond);

} // namespace
