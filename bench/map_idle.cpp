// Idle cost of the world map in real time: CPU seconds per wall second, and map frames drawn per
// second, while the map shows and nobody touches it, first as launched (its locations pulse)
// and then with its locations switched off, so that once the glows have faded nothing on it
// changes (a still map). The whole program runs in-process on its own display tick: headless,
// or in a window when QUELM_BENCH_WINDOW=1 (run under xvfb-run).
//   build/bench/bench_map_idle --benchmark_repetitions=5
// QUELM_IDLE_SPAN sets the seconds measured per case (default 5); QUELM_IDLE_THREADS=1 prints each
// thread's share; QUELM_BENCH_MUSIC=0 runs with the music switched off.

#include "Audio/AudioPreferences.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapView.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Thread.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/UIKit/Host.h"
#include "Kernel/Game.h"
#include "Platform/MainApplication.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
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

// Clock ticks used by each thread of the process, by thread id and name.
std::map<std::string, long> threadTicks()
{
    std::map<std::string, long> ticks;
    for (auto const& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        size_t const close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::string const name = line.substr(line.find('(') + 1, close - line.find('(') - 1);
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        long user = 0, system = 0;
        for (int i = 0; i < 13 && fields >> field; ++i)
            if (i == 11)
                user = std::stol(field);
            else if (i == 12)
                system = std::stol(field);
        ticks[task.path().filename().string() + " " + name] = user + system;
    }
    return ticks;
}

Figures measure(double span)
{
    int const frames0 = MapView::framesDrawn();
    std::map<std::string, long> const ticks0 = threadTicks();
    double const cpu0 = processCpuSeconds(), wall0 = wallSeconds();
    sleepSeconds(span);
    double const wall = wallSeconds() - wall0;
    // QUELM_IDLE_THREADS=1: what still runs, thread by thread.
    if (std::getenv("QUELM_IDLE_THREADS"))
        for (auto const& [thread, ticks] : threadTicks()) {
            auto const before = ticks0.find(thread);
            long const used = ticks - (before == ticks0.end() ? 0 : before->second);
            if (used > 0)
                std::fprintf(stderr, "    thread %-24s %5.2f%%\n", thread.c_str(),
                             100.0 * double(used) / double(sysconf(_SC_CLK_TCK)) / wall);
        }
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
    // QUELM_BENCH_MUSIC=0: the player switched the music off (the map's music stream costs its
    // decoding and mixing whatever the map draws).
    if (std::getenv("QUELM_BENCH_MUSIC") && std::string(std::getenv("QUELM_BENCH_MUSIC")) == "0")
        ns::UserDefaults::standard().setBool(false, AudioPreferences::gPlayMusicKey);

    for (auto _ : state) {
        ns::Ref<MainApplication> app = ns::make<MainApplication>();
        ui::HostOptions options;
        options.headless = !windowed;
        ui::Host host(*app, options);
        Figures pulsing, still;
        std::atomic<bool> measured{false};
        std::thread observer([&] {
            // Past the start-up screen, as "Play" does, once the host has launched the program.
            sleepSeconds(1.0);
            ns::performOnMainThread([&app] { app->launchGame(); }, false);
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
            // Ends the run as closing the window does.
            ns::performOnMainThread([&app] { app->terminate(); }, false);
        });
        host.run();
        observer.join();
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
