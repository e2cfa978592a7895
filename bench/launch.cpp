// Launch to first frame: from the application object's creation through launching and the
// start of the world map to the first map frame presented by the game thread and composited.

#include "Game/MapState/MapView.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Thread.h"
#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/UIKit/Host.h"
#include "Platform/MainApplication.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// Repeats a complete start and shutdown of the program in one process, with the clock running from
// the creation of the application until a new map frame has been seen and one more host frame run.
// Emptying the home folder and terminating the application happen while the clock is paused.
void BM_LaunchToFirstFrame(benchmark::State& state)
{
    ns::markMainThread();
    std::filesystem::path const home =
        std::filesystem::temp_directory_path() / ("quelm-bench-launch-" + std::to_string(::getpid()));
    setenv("QUELM_AUDIO_DRIVER", "dummy", 1);
    setenv("QUELM_SERVICE_URL", "https://127.0.0.1:9/", 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        std::filesystem::create_directories(home);
        setenv("QUELM_HOME", home.c_str(), 1);
        // The count carries on from earlier passes, so the wait below looks for a change from this
        // value and not for a fixed number.
        int const before = MapView::framesDrawn();
        state.ResumeTiming();

        ns::Ref<MainApplication> application = ns::make<MainApplication>();
        ui::HostOptions options;
        options.headless = true;
        options.fixedStep = true;
        auto host = std::make_unique<ui::Host>(*application, options);
        ca::AnimationEngine::shared().setFixedStep(true, 0);
        application->finishLaunching();
        application->launchGame();
        while (MapView::framesDrawn() == before) {
            ns::RunLoop::main().runPending();
            ca::AnimationEngine::shared().advance(1.0 / 60.0);
            host->frame(1.0 / 60.0);
            // Gives the game thread room to run between polls. The wait is part of the measured
            // time, so the result is only as fine as this step of about half a millisecond.
            ns::sleepFor(0.0005);
        }
        ns::RunLoop::main().runPending();
        host->frame(1.0 / 60.0);

        state.PauseTiming();
        application->terminate();
        // Runs what terminating left queued on the main loop while the host still exists.
        ns::RunLoop::main().runPending();
        host.reset();
        state.ResumeTiming();
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
