// The Smith's busiest moment on the software renderer at 320 x 480: a Smith game built by its
// state factory (rising board, the blueprint's counters and build timer, the pause button,
// the mode's display over the board) in the middle of a long cascade whose resource orbs fly
// to the counters. Reports the game thread's CPU time of a whole frame (tick of view and model,
// then drawing) and of the drawing alone. Goal: tick + frame within 2 ms of CPU.
//
// Resources: QUELM_RESOURCES, else the build's Resources folder next to bench/.

#include "Assets/AssetRepository.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Policies/WithWorldGravityOrientationPolicy.h"
#include "Game/BlockGame/Smithing/SmithAccount.h"
#include "Game/BlockGame/Smithing/SmithingGameState.h"
#include "Game/BlockGame/Smithing/SmithingGameView.h"
#include "Game/BlockGame/Smithing/SmithingStateParameters.h"
#include "Game/BlockGame/States/BlockGameStatePlaying.h"
#include "Game/Blueprint.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/InventoryItemRepository.h"
#include "Game/InventorySerializer.h"
#include "Game/ItemCatalogues.h"
#include "Game/UnlockablesRepository.h"
#include "GameComponent/ComponentContainer.h"
#include "Graphics/Effects/EffectFactory.h"
#include "Graphics/Font/onBitmappedFonts.h"
#include "Graphics/OpenGL/EGLWrapper.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/Rendering/vygl.h"
#include "Host/EAGL/Layer.h"
#include "support/FirstLaunch.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Counts only CPU time used by the calling thread, so sleeping and work on other threads are left
// out. A single reading means nothing by itself; callers subtract two taken on the same thread.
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
    // Goes up two levels from the real path of the executable: /build/bench/smith_frame gives
    // /build/Resources. A value already in the environment wins, because the function has returned
    // by then.
    std::filesystem::path const exe = std::filesystem::read_symlink("/proc/self/exe");
    setenv("QUELM_RESOURCES", (exe.parent_path().parent_path() / "Resources").c_str(), 1);
}

// Holds what both benchmarks share. The constructor does the one-time work of setting up the
// renderer, the repositories and the account; startBusiestGame can then be called repeatedly to
// replace the game, and draw renders whichever game is current.
struct Scene
{
    Scene()
    {
        // Comes first so that the resource path is in the environment before any of the
        // repositories below is initialized.
        useBundle();
        EGLWrapper::initialize();
        layer = eagl::Layer::create(320, 480);
        layer->setFrameInterval(0);
        EGLWrapper::initializeSurfaces(layer.get());
        onBitmappedFonts::Initialize();
        vyglInitialize();
        BlockSetRepository::Initialize();
        CharacterClassificationRepository::Initialize();
        UnlockablesRepository::Initialize();
        InventoryItemRepository::Initialize();
        ScrollRepository::Initialize();
        SkillRepository::Initialize();
        EquipmentRepository::Initialize();
        BlueprintRepository::Initialize();
        InventorySerializer::readBundledDefinitions();
        AccountRepository::Initialize();
        AssetRepository::Initialize();
        EffectFactory::Initialize();
        WithWorldGravityOrientationPolicy::setUsesDeviceAccelerometer(false);
        quelm::test::makeAccountAsTheFlowDoes();
    }

    // Loads, now, every texture the Smith's factory queued and the board's block pictures.
    static void loadAssets()
    {
        AssetRepository& assets = *AssetRepository::Instance();
        auto load = [&](char const* name, char const* file) { assets._blockAndLoad<Texture2D>(name, file); };
        for (auto const* list :
             {&BlockSetRepository::Instance()->getResourceBlocks(), &BlockSetRepository::Instance()->getWildBlocks()})
            for (onPointer<BlockData const> const& type : *list) {
                // A block may have no animation set, and each picture in it is optional. The
                // emptiness checks must come before front(), which is undefined on an empty list.
                // Only the first level's file is loaded for the idle picture and the icon.
                BlockAnimationSet const* set = type->getAnimationSet();
                if (set && set->mIdle && !set->idleFilenamePerLevel.empty())
                    load(set->mIdle->getAssetName(), set->idleFilenamePerLevel.front().c_str());
                if (set && set->mResourceIcon && !set->iconFilenamePerLevel.empty())
                    load(set->mResourceIcon->getAssetName(), set->iconFilenamePerLevel.front().c_str());
                if (set && set->mGlow && set->mGlowFilename && *set->mGlowFilename)
                    load(set->mGlow->getAssetName(), set->mGlowFilename);
            }
        load("tex_pop_particle_orb", "dot_particle.png");
        load("tex_resource_explosion_animation", "color_typed_explosion.png");
        load("tex_block_chain_charge_buildup", "block_chain_charge_buildup.png");
        load("tex_block_chain_charge_loop", "block_chain_charge_loop.png");
        load("tex_resource_icon_pulse_top", "resource_icon_pulse_top.png");
        load("tex_hud_background", "hud_background_smithing.png");
        load("tex_hud_border", "hud_border_smithing.png");
        load("tex_icon_timer", "icon_timer.png");
        load("tex_pause_button", "Pause_Button.png");
        load("tex_pause_button_glow", "Pause_Button_Glow.png");
        load("tex_generic_orb", "generic_orb.png");
        load("tex_resource_orb_blur", "resource_orb_blur.png");
        load("tex_resource_orb_glow", "resource_orb_glow.png");
        load("tex_damage_orb", "damage_orb.png");
        load("tex_damage_orb_glow", "damage_orb_glow.png");
    }

    // A Smith game of the first blueprint in the middle of its cascade: every row full of three
    // resource types (fire and shadow, which the blueprint asks for, among them), 45 frames on.
    void startBusiestGame()
    {
        // Reseeding on every call restarts the same random sequence, so repeated runs begin from
        // the same draws and their timings can be compared.
        std::srand(3);
        // Lets go of the previous container before a new one is built. The view and model pointers
        // still refer to the old game until they are reassigned below.
        container.reset();
        InventoryItemRepository* items = InventoryItemRepository::Instance();
        onPointer<Blueprint const> blueprint;
        // Ids are tried from 1 up to and including the item count, stopping at the first that
        // yields a blueprint: if 1 and 2 yield none and 3 does, 3 is used.
        for (int id = 1; !blueprint && id <= items->getNumItems(); ++id)
            blueprint = items->findItem<Blueprint>(id);
        container = createSmithingGameState(new SmithingStateParameters({6, 11}, blueprint));
        // Loading the pictures here keeps that work out of the frames measured later.
        loadAssets();
        // Relies on the factory adding the view first and the model second; a change of that order
        // must be followed here.
        view = onPointer<SmithingGameView>(container->getAllComponents()[0]);
        model = onPointer<BlockGameModel>(container->getAllComponents()[1]);
        container->tick(1.0f / 60.0f);
        onPointer<BlockGameData> data = model->getBlockGameData();
        model->activateState(new BlockGameStatePlaying(model->getPolicies(), data), onPointer<BlockGameView>(view),
                             false);
        std::vector<onPointer<BlockData const>> const& resources = BlockSetRepository::Instance()->getResourceBlocks();
        // Index 4 requires at least five resource blocks in the repository.
        onPointer<BlockData const> const three[] = {resources[0], resources[4], resources[2]};
        for (int x = 0; x < data->getNumBoardColumns(); ++x)
            for (int y = 0; y < data->getNumBoardRows(); ++y)
                data->setBlockTypeAtLocation(x, y, three[std::size_t(std::rand()) % 3]);
        // The cells were written straight into the board data, so the view is refreshed before the
        // game moves on.
        view->refreshView();
        // 45 ticks of 1/60 s advance the game by 0.75 s.
        for (int frame = 0; frame < 45; ++frame)
            container->tick(1.0f / 60.0f);
    }

    void draw()
    {
        EGLWrapper::beginScene();
        {
            vyglBlendingSet(kVyglBlendingAlpha);
            view->render();
        }
        EGLWrapper::endScene();
    }

    // Declared first and therefore destroyed last, after the view, model and container that are
    // drawn on its surfaces.
    ns::Ref<eagl::Layer> layer;
    onPointer<ComponentContainer> container;
    onPointer<SmithingGameView> view;
    onPointer<BlockGameModel> model;
};

Scene& scene()
{
    // Built on the first call and reused afterwards. Both benchmarks call this before their timing
    // loop, so the set-up is not measured.
    static Scene s;
    return s;
}

// Measures drawing alone: the game is set up once and never ticked inside the loop, so each
// iteration draws the same moment of the cascade.
void BM_SmithBusiestFrameDraw(benchmark::State& state)
{
    Scene& s = scene();
    s.startBusiestGame();
    // One draw before measuring keeps any work done only on the first draw out of the result.
    s.draw();
    double cpu = 0.0;
    for (auto _ : state) {
        double const start = threadCPUSeconds();
        s.draw();
        cpu += threadCPUSeconds() - start;
    }
    // Average per draw in milliseconds: 0.5 s of CPU over 250 iterations gives 2.
    state.counters["game_thread_cpu_ms"] = cpu * 1000.0 / double(state.iterations());
    // Adds up the components in effect layers 0 to 2, which shows how busy the drawn scene was
    // when comparing results.
    std::size_t effects = 0;
    for (int i = 0; i < 3; ++i)
        effects += s.view->getEffectLayer(BlockGameBoardView::EParticleLayer(i)).getAllComponents().size();
    state.counters["effects"] = double(effects);
}
BENCHMARK(BM_SmithBusiestFrameDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game thread's whole frame while the cascade runs: tick of view and model, then drawing.
void BM_SmithCascadeTickAndFrame(benchmark::State& state)
{
    Scene& s = scene();
    double tickCpu = 0.0, drawCpu = 0.0;
    long frames = 0;
    for (auto _ : state) {
        // Each iteration needs a fresh cascade, and pausing keeps its rebuilding out of the
        // reported time. The CPU counters leave it out too, as they are read only inside the frame
        // loop.
        state.PauseTiming();
        s.startBusiestGame();
        state.ResumeTiming();
        for (int frame = 0; frame < 60; ++frame) {
            double const t0 = threadCPUSeconds();
            s.container->tick(1.0f / 60.0f);
            // One reading both ends the tick and starts the draw, so the two parts meet without a
            // gap.
            double const t1 = threadCPUSeconds();
            s.draw();
            tickCpu += t1 - t0;
            drawCpu += threadCPUSeconds() - t1;
            ++frames;
        }
    }
    // Divides by frames, not iterations: three iterations of 60 frames make 180, so 0.09 s of tick
    // CPU gives 0.5 ms.
    state.counters["tick_cpu_ms"] = tickCpu * 1000.0 / double(frames);
    state.counters["draw_cpu_ms"] = drawCpu * 1000.0 / double(frames);
    state.counters["frame_cpu_ms"] = (tickCpu + drawCpu) * 1000.0 / double(frames);
}
// The iteration count is fixed because every iteration already averages over 60 frames and has to
// rebuild the game first.
BENCHMARK(BM_SmithCascadeTickAndFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
