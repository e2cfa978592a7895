// Idle cost of the world map in real time: CPU seconds per wall second, and map frames drawn per
// second, while the map shows and nobody touches it, first as launched (its locations pulse)
// and then with its locations switched off, so that once the glows have faded nothing on it
// changes (a still map). The whole program runs in-process on its own display tick: headless,
// or in a window when QUELM_BENCH_WINDOW=1 (run under xvfb-run).
//   build/bench/bench_map_idle --benchmark_repetitions=5
// QUELM_IDLE_SPAN sets the seconds measured per case (default 5).

#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapView.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Thread.h"
#include "Host/UIKit/Host.h"
#include "Kernel/Game.h"
#include "Platform/MainApplication.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void sleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

struct Figures
{
    double cpuPercent = 0;
    double framesPerSecond = 0;
};

Figures measure(double span)
{
    int const frames0 = MapView::framesDrawn();
    double const cpu0 = processCpuSeconds(), wall0 = wallSeconds();
    sleepSeconds(span);
    double const wall = wallSeconds() - wall0;
    return {100.0 * (processCpuSeconds() - cpu0) / wall, double(MapView::framesDrawn() - frames0) / wall};
}

void onGameThread(MainApplication& app, std::function<void()> call)
{
    if (ns::Thread* thread = app.gameThread())
        thread->perform(std::move(call), true);
}

void BM_MapIdle(benchmark::State& state)
{
    double const span = std::getenv("QUELM_IDLE_SPAN") ? std::atof(std::getenv("QUELM_IDLE_SPAN")) : 5.0;
    bool const windowed = std::getenv("QUELM_BENCH_WINDOW") && std::string(std::getenv("QUELM_BENCH_WINDOW")) == "1";
    ns::markMainThread();
    std::filesystem::path const home =
        std::filesystem::temp_directory_path() / ("quelm-bench-map-idle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    setenv("QUELM_HOME", home.c_str(), 1);
    setenv("QUELM_AUDIO_DRIVER", "dummy", 1);
    setenv("QUELM_SERVICE_URL", "https://127.0.0.1:9/", 1);

    for (auto _ : state) {
        ns::Ref<MainApplication> app = ns::make<MainApplication>();
        ui::HostOptions options;
        options.headless = !windowed;
        ui::Host host(*app, options);
        app->finishLaunching();
        app->launchGame();
        Figures pulsing, still;
        std::atomic<bool> measured{false};
        std::thread observer([&] {
            while (MapView::framesDrawn() < 5)
                sleepSeconds(0.05);
            sleepSeconds(2.0);
            pulsing = measure(span);
            onGameThread(*app, [&] {
                Game* game = app->getCurrentGame();
                if (onPointer<MapModel> model = game ? game->findComponentByType<MapModel>() : nullptr)
                    model->enableAllLocations(false);
            });
            // Every glow has faded within a second.
            sleepSeconds(2.0);
            still = measure(span);
            measured = true;
            ns::performOnMainThread([&host] { host.stop(); }, false);
        });
        host.run();
        observer.join();
        app->terminate();
        ns::RunLoop::main().runPending();
        state.counters["pulsing_cpu_percent"] = pulsing.cpuPercent;
        state.counters["pulsing_map_fps"] = pulsing.framesPerSecond;
        state.counters["still_cpu_percent"] = still.cpuPercent;
        state.counters["still_map_fps"] = still.framesPerSecond;
        if (!measured)
            state.SkipWithError("the map was not measured");
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}
BENCHMARK(BM_MapIdle)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
