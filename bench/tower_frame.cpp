// One frame of the Tower's busiest moment on the software renderer at 320 x 480: the Tower's
// board view with its display (background and border, the moves icon and "%d Moves Left", the
// pause button) over a full board of elemental blocks in a long cascade (pop animations, wisps,
// shatter pieces), the whole game's tick (view and model with the Tower's policies) and its
// drawing. Reports the game thread's CPU time per frame for the tick and for the drawing.
//
// Resources: QUELM_RESOURCES, else the build's Resources folder next to bench/.

#include "Assets/AssetRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Alchemy/AlchemyGameTurnPolicy.h"
#include "Game/BlockGame/Alchemy/AlchemyGameView.h"
#include "Game/BlockGame/BlockGameModePolicySets.h"
#include "Game/BlockGame/Policies/WithWorldGravityOrientationPolicy.h"
#include "Game/BlockGame/States/BlockGameStatePlaying.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "GameComponent/ComponentContainer.h"
#include "Graphics/Effects/EffectFactory.h"
#include "Graphics/Font/onBitmappedFonts.h"
#include "Graphics/OpenGL/EGLWrapper.h"
#include "Graphics/Rendering/vygl.h"
#include "Host/EAGL/Layer.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// Counts the calling thread only, so work on other threads and time spent waiting are left out.
// Only differences between two readings mean anything; 2 s and 500,000,000 ns come back as 2.5.
double threadCPUSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Must run before anything is loaded. A variable that is set, even to an empty string, is left as
// it is.
void useBundle()
{
    if (std::getenv("QUELM_RESOURCES"))
        return;
    // Starts from the executable and not the working directory: /x/build/bench/tower gives
    // /x/build/Resources after two steps up.
    std::filesystem::path const exe = std::filesystem::read_symlink("/proc/self/exe");
    setenv("QUELM_RESOURCES", (exe.parent_path().parent_path() / "Resources").c_str(), 1);
}

// Owns the graphics setup and the loaded textures, which stay up across games, and the one game
// being measured, which startBusiestGame replaces.
struct Scene
{
    // Brings the services up in the order that the destructor undoes backwards. The textures are
    // loaded here, ahead of any game, so their file reads stay out of the measured frames.
    Scene()
    {
        useBundle();
        EGLWrapper::initialize();
        layer = eagl::Layer::create(320, 480);
        layer->setFrameInterval(0);
        EGLWrapper::initializeSurfaces(layer.get());
        onBitmappedFonts::Initialize();
        vyglInitialize();
        BlockSetRepository::Initialize();
        AssetRepository::Initialize();
        EffectFactory::Initialize();
        AssetRepository& assets = *AssetRepository::Instance();
        // Loads before returning and files the texture under the given name; later lookups, such
        // as the HUD's get of "tex_hud_background", depend on the same spelling.
        auto load = [&](char const* name, char const* file) { assets._blockAndLoad<Texture2D>(name, file); };
        for (onPointer<BlockData const> const& type :
             BlockSetRepository::Instance()->getAlchemyBlockSetWithFrequencies()->getBlockSet()) {
            // A block type may have no animation set, and a set may lack an idle or glow picture.
            // Of the idle pictures only the first level's is loaded.
            BlockAnimationSet const* set = type->getAnimationSet();
            if (set && set->mIdle && !set->idleFilenamePerLevel.empty())
                load(set->mIdle->getAssetName(), set->idleFilenamePerLevel.front().c_str());
            if (set && set->mGlow && set->mGlowFilename && *set->mGlowFilename)
                load(set->mGlow->getAssetName(), set->mGlowFilename);
        }
        load("tex_pop_particle_orb", "dot_particle.png");
        load("tex_resource_explosion_animation", "color_typed_explosion.png");
        load("tex_block_chain_charge_buildup", "block_chain_charge_buildup.png");
        load("tex_block_chain_charge_loop", "block_chain_charge_loop.png");
        load("tex_hud_background", "hud_background_alchemy.png");
        load("tex_hud_border", "hud_border_alchemy.png");
        load("tex_icon_moves", "icon_moves.png");
        load("tex_pause_button", "Pause_Button.png");
        load("tex_pause_button_glow", "Pause_Button_Glow.png");
        WithWorldGravityOrientationPolicy::setUsesDeviceAccelerometer(false);
    }
    // The game goes first, while the repositories and the renderer it was built on still exist;
    // the rest is the constructor's order reversed. The layer is a member, so it is released only
    // after the surfaces are shut down.
    ~Scene()
    {
        game.reset();
        EffectFactory::Shutdown();
        AssetRepository::Shutdown();
        BlockSetRepository::Shutdown();
        vyglShutdown();
        onBitmappedFonts::Shutdown();
        EGLWrapper::shutdownSurfaces();
        EGLWrapper::shutdown();
    }

    // One playable board with its policies, view and model. The Scene's repositories and textures
    // must be ready before it is built.
    struct Game
    {
        Game()
        {
            static Statistics::Game stats;
            // A full board of the five elements: the most blocks a Tower board holds.
            std::vector<onPointer<BlockData const>> const elements = elementalTypes();
            // Six columns of seven cells, 42 blocks in all. Each cell takes one of the first three
            // types in the list (a draw of 8 gives index 2), so the list must hold at least three.
            std::vector<std::vector<int>> layout(6, std::vector<int>(7));
            for (auto& column : layout)
                for (int& cell : column)
                    cell = elements[std::size_t(std::rand()) % 3]->getUniqueBlockTypeIdentifier();
            set = makeTowerPolicySet(
                stats,
                [&](IScorePolicy* score) {
                    // Kept in a member as well as returned, because the view built below needs
                    // this same turn policy. The policy set must therefore be made before the
                    // view.
                    turn = new AlchemyGameTurnPolicy(score, nullptr, 12, nullptr);
                    return onPointer<ITurnPolicy>(turn);
                },
                layout);
            view = new AlchemyGameView(
                onVector2(15.0f, 127.0f), 46, 2,
                onPointer<AnimationDescriptor const>(new AnimationDescriptor("tex_icon_moves", 1, 2.0f, false)), turn,
                BlockSetRepository::Instance()->getAlchemyBlockPopSounds());
            view->setHud(new DefaultBlockGameHud(view.get(), AssetRepository::get<Texture2D>("tex_hud_background"),
                                                 AssetRepository::get<Texture2D>("tex_hud_border")),
                         0.0f);
            // The view and the model are each held both here and by the container, which ticks
            // them; drawFrame reaches the view directly. Both get one tick before the playing
            // state is activated on them.
            model = set.makeModel(nullptr);
            container = new ComponentContainer();
            container->addComponent(onPointer<IGameComponent>(view));
            container->addComponent(onPointer<IGameComponent>(model));
            container->tick(1.0f / 60.0f);
            model->activateState(new BlockGameStatePlaying(model->getPolicies(), set.data),
                                 onPointer<BlockGameView>(view), false);
            view->refreshView();
        }
        // The alchemy set in its own order, minus the empty block, which is recognised by being
        // the same object and not by its identifier.
        static std::vector<onPointer<BlockData const>> elementalTypes()
        {
            std::vector<onPointer<BlockData const>> types;
            BlockSetRepository& blocks = *BlockSetRepository::Instance();
            for (onPointer<BlockData const> const& type : blocks.getAlchemyBlockSetWithFrequencies()->getBlockSet())
                if (type.get() != blocks.getEmptyBlock().get())
                    types.push_back(type);
            return types;
        }
        // Declared first, so destroyed last: the container, model and view go before the policies
        // and data they were made from.
        BlockGameModeSet set;
        onPointer<AlchemyGameTurnPolicy> turn;
        onPointer<AlchemyGameView> view;
        onPointer<BlockGameModel> model;
        onPointer<ComponentContainer> container;
    };

    // A game in the middle of its cascade (three element types drawn at random: many runs at once).
    void startBusiestGame()
    {
        // Seeded before the game is built, since the layout draws from rand(): every call starts
        // from the same board.
        std::srand(3);
        game = std::make_unique<Game>();
        // Half a second of play. The new game is complete before the old one is released, so two
        // exist for a moment.
        for (int frame = 0; frame < 30; ++frame)
            game->container->tick(1.0f / 60.0f);
    }

    void drawFrame()
    {
        EGLWrapper::beginScene();
        // Set on each frame, so a blending mode left by earlier drawing does not carry over.
        vyglBlendingSet(kVyglBlendingAlpha);
        game->view->render();
        EGLWrapper::endScene();
    }

    ns::Ref<eagl::Layer> layer;
    std::unique_ptr<Game> game;
};

// Built on the first call and shared by both benchmarks, so the setup is paid once and a
// filtered-out run never pays it.
Scene& scene()
{
    static Scene s;
    return s;
}

// The game thread's whole frame while the cascade runs: tick of view and model, then drawing.
void BM_TowerCascadeTickAndFrame(benchmark::State& state)
{
    Scene& s = scene();
    double tickCpu = 0.0, drawCpu = 0.0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration replays the same stretch, from about 0.5 s to 1.5 s into the cascade. The
        // pause keeps setup out of the reported time; the CPU sums leave it out anyway, as they
        // are taken inside the frame loop.
        s.startBusiestGame();
        state.ResumeTiming();
        for (int frame = 0; frame < 60; ++frame) {
            double const t0 = threadCPUSeconds();
            s.game->container->tick(1.0f / 60.0f);
            double const t1 = threadCPUSeconds();
            s.drawFrame();
            tickCpu += t1 - t0;
            drawCpu += threadCPUSeconds() - t1;
            ++frames;
        }
    }
    // Averages per frame, not per iteration: 0.9 s of tick time over 180 frames gives 5 ms.
    state.counters["tick_cpu_ms"] = tickCpu * 1000.0 / double(frames);
    state.counters["draw_cpu_ms"] = drawCpu * 1000.0 / double(frames);
    state.counters["tick_plus_frame_cpu_ms"] = (tickCpu + drawCpu) * 1000.0 / double(frames);
}
// Three iterations of 60 frames make 180 frames. The reported time is wall time for a whole
// iteration; the counters hold CPU time.
BENCHMARK(BM_TowerCascadeTickAndFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One frame of the busiest board drawn again and again (no tick).
void BM_TowerBusiestFrame(benchmark::State& state)
{
    Scene& s = scene();
    s.startBusiestGame();
    // One untimed frame first, so costs met only on the first drawing stay out of the loop.
    s.drawFrame();
    double cpu = 0.0;
    for (auto _ : state) {
        double const start = threadCPUSeconds();
        s.drawFrame();
        cpu += threadCPUSeconds() - start;
    }
    state.counters["game_thread_cpu_ms"] = cpu * 1000.0 / double(state.iterations());
}
BENCHMARK(BM_TowerBusiestFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
