// The test state's own costs: building its model (a timeline of 100,000 events), playing that
// timeline through at 60 ticks a second, and one frame of its fountain on the Bezier loop (the
// view's tick of a full pool of 1300 particles, and its drawing on the software renderer at
// 320 x 480 with the bundle's particle texture).
//
// Resources: QUELM_RESOURCES, else the build's Resources folder next to bench/.

#include "Assets/AssetRepository.h"
#include "Game/TestState/TestCharacterModel.h"
#include "Game/TestState/TestCharacterView.h"
#include "GameComponent/ComponentContainer.h"
#include "Graphics/OpenGL/EGLWrapper.h"
#include "Graphics/Rendering/vygl.h"
#include "Host/EAGL/Layer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

void BM_TestModelBuild(benchmark::State& state)
{
    for (auto _ : state) {
        TestCharacterModel model;
        benchmark::DoNotOptimize(model.getTimeline().getKeyFrames().data());
    }
    state.counters["events"] = double(TestCharacterModel::kNumTimelineEvents);
}
BENCHMARK(BM_TestModelBuild)->Unit(benchmark::kMillisecond);

// The whole 100 s of events, 6000 ticks of 1/60 s (about 17 events a tick).
void BM_TestModelTimelinePlayThrough(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        onPointer<TestCharacterModel> model(new TestCharacterModel);
        state.ResumeTiming();
        for (int tick = 0; tick < 6001; ++tick)
            model->tick(1.0f / 60.0f);
        benchmark::DoNotOptimize(model->getTimeline().getCursor());
    }
    state.counters["ticks"] = 6001;
}
BENCHMARK(BM_TestModelTimelinePlayThrough)->Unit(benchmark::kMillisecond);

void useBundle()
{
    if (std::getenv("QUELM_RESOURCES"))
        return;
    std::filesystem::path const exe = std::filesystem::read_symlink("/proc/self/exe");
    setenv("QUELM_RESOURCES", (exe.parent_path().parent_path() / "Resources").c_str(), 1);
}

struct FountainScene
{
    FountainScene()
    {
        useBundle();
        EGLWrapper::initialize();
        layer = eagl::Layer::create(320, 480);
        layer->setFrameInterval(0);
        EGLWrapper::initializeSurfaces(layer.get());
        vyglInitialize();
        AssetRepository::Initialize();
        AssetRepository::Instance()->_blockAndLoad<Texture2D>("elemental_block_earth", "elemental_block_earth.png");
        state = onPointer<ComponentContainer>(new ComponentContainer);
        view = new TestCharacterView;
        state->addComponent(onPointer<IGameComponent>(view));
        state->tick(0.0f);
        // Ten seconds of emitting fill the pool of 1300.
        for (int tick = 0; tick < 660; ++tick)
            state->tick(1.0f / 60.0f);
    }
    ~FountainScene()
    {
        state.reset();
        AssetRepository::Shutdown();
        vyglShutdown();
        EGLWrapper::shutdownSurfaces();
        EGLWrapper::shutdown();
    }

    ns::Ref<eagl::Layer> layer;
    onPointer<ComponentContainer> state;
    TestCharacterView* view = nullptr;
};

void BM_FountainTick(benchmark::State& state)
{
    FountainScene scene;
    for (auto _ : state)
        scene.state->tick(1.0f / 60.0f);
    state.counters["live"] = double(scene.view->getParticleSystem()->countLiveParticles());
}
BENCHMARK(BM_FountainTick)->Unit(benchmark::kMicrosecond);

void BM_FountainFrame(benchmark::State& state)
{
    FountainScene scene;
    for (auto _ : state) {
        scene.state->tick(1.0f / 60.0f);
        EGLWrapper::beginScene();
        scene.state->render();
        EGLWrapper::endScene();
    }
    state.counters["live"] = double(scene.view->getParticleSystem()->countLiveParticles());
}
BENCHMARK(BM_FountainFrame)->Unit(benchmark::kMicrosecond);

} // namespace
