// The whole frame of the Mine's busiest moment in the headless program, on the software
// renderer and the fixed step: the player has come from the map through the Mine's screen into
// a running game whose board is then filled with three resource types, a cascade that runs for
// seconds with score and resource orbs flying to the display. One display frame is: the main
// thread's input, animations and compositing, and (in lockstep) the game thread's tick of view
// and model and its drawing. Reports wall time per frame and the CPU time per frame of the main
// thread and of the game thread (the renderer's own worker threads are not counted).

#include "support/shell/ShellHarness.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Marathon/MarathonGameView.h"
#include "Game/BlockGame/Marathon/MarathonTurnPolicy.h"
#include "Game/InGameMenu/MarathonGame/MarathonStartupView.h"
#include "Game/MapState/MapView.h"
#include "Game/MapState/MapZones.h"
#include "Kernel/Game.h"
#include "Platform/LoadingPanel.h"
#include "Platform/MainView.h"
#include "support/MapPlaces.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <filesystem>

namespace {

using quelm::test::ShellHarness;

double threadCPUSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void useBundle()
{
    if (std::getenv("QUELM_RESOURCES"))
        return;
    std::filesystem::path const exe = std::filesystem::read_symlink("/proc/self/exe");
    setenv("QUELM_RESOURCES", (exe.parent_path().parent_path() / "Resources").c_str(), 1);
}

onPointer<BlockGameModel> model(ShellHarness& shell)
{
    Game* game = shell.app().getCurrentGame();
    return game ? game->findComponentByType<BlockGameModel>() : onPointer<BlockGameModel>();
}

bool mineRunning(ShellHarness& shell)
{
    onPointer<BlockGameModel> m = model(shell);
    return m && dynamic_cast<MarathonTurnPolicy*>(m->getPolicies().mTurn.get()) &&
           shell.app().getMainView()->isGameRunning() && LoadingPanel::count() == 0;
}

// From launch into a running Mine; false when a step did not come.
bool enterMine(ShellHarness& shell)
{
    shell.launch();
    shell.frameFor(0.3);
    if (!shell.frameUntil([] { return MapView::framesDrawn() > 3; }))
        return false;
    shell.frameFor(0.5);
    shell.tap(MapPlaces::kWorldTown.centreX(), MapPlaces::kWorldTown.centreY());
    if (!shell.frameUntil([&] { return MapPlaces::showsZone(shell.app().getCurrentGame(), MapZones::TownZone); }))
        return false;
    shell.tap(MapPlaces::kTownMine.centreX(), MapPlaces::kTownMine.centreY());
    shell.frameFor(1.5);
    ui::Rect const start = MarathonStartupView::kStartButtonFrame;
    shell.tap(start.x() + start.width() / 2, start.y() + start.height() / 2);
    for (int attempt = 0; attempt < 60 && LoadingPanel::count() != 1; ++attempt)
        shell.frameFor(0.25);
    for (int attempt = 0; attempt < 60 && LoadingPanel::count() != 0; ++attempt) {
        shell.frameFor(0.5);
        shell.tap(160, 240);
    }
    shell.frameUntil([&] { return mineRunning(shell); });
    shell.frameFor(2.0);
    return mineRunning(shell);
}

// Every cell one of three resource types: many matches at once and a long cascade.
void fillBoardForCascade(ShellHarness& shell)
{
    shell.onGameThread([&] {
        onPointer<BlockGameModel> m = model(shell);
        Game* game = shell.app().getCurrentGame();
        onPointer<MarathonGameView> view = game->findComponentByType<MarathonGameView>();
        std::vector<onPointer<BlockData const>> const& resources = BlockSetRepository::Instance()->getResourceBlocks();
        onPointer<BlockGameData> data = m->getBlockGameData();
        for (int x = 0; x < data->getNumBoardColumns(); ++x)
            for (int y = 1; y < data->getNumBoardRows() - 1; ++y)
                data->setBlockTypeAtLocation(x, y, resources[std::size_t(std::rand()) % 3]);
        view->refreshView();
    });
}

void BM_MineBusiestWholeFrame(benchmark::State& state)
{
    useBundle();
    std::srand(3);
    ShellHarness shell;
    if (!enterMine(shell)) {
        state.SkipWithError("the Mine did not start");
        return;
    }
    double mainCpu = 0.0, gameCpuStart = 0.0, gameCpuEnd = 0.0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fillBoardForCascade(shell);
        // Into the thick of it: the first matches pop and the orbs set off.
        for (int i = 0; i < 20; ++i)
            shell.frame();
        // QUELM_TEST_SCREENSHOTS keeps a picture of the moment measured.
        if (frames == 0 && std::getenv("QUELM_TEST_SCREENSHOTS"))
            shell.screenshot("mine-bench-busiest");
        shell.onGameThread([&] { gameCpuStart = threadCPUSeconds(); });
        state.ResumeTiming();
        double const start = threadCPUSeconds();
        for (int i = 0; i < 60; ++i)
            shell.frame();
        mainCpu += threadCPUSeconds() - start;
        state.PauseTiming();
        double now = 0.0;
        shell.onGameThread([&] { now = threadCPUSeconds(); });
        gameCpuEnd += now - gameCpuStart;
        frames += 60;
        state.ResumeTiming();
    }
    state.counters["frame_wall_ms"] = benchmark::Counter(
        double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    state.counters["main_thread_cpu_ms"] = mainCpu * 1000.0 / double(frames);
    state.counters["game_thread_cpu_ms"] = gameCpuEnd * 1000.0 / double(frames);
    state.counters["tick_plus_frame_cpu_ms"] = (mainCpu + gameCpuEnd) * 1000.0 / double(frames);
}
BENCHMARK(BM_MineBusiestWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
