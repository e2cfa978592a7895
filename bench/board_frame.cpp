// One frame of the busiest board on the software renderer at 320 x 480: a full Mine board in a
// long cascade (wisps, shatter pieces, pop animations), score and resource orbs flying to the
// display, chain texts, the mode's display with its counters, bar and pause button, drawn with
// the bundle's art. Compared in the same run with a floor: the same pixels in one draw call.
// Reports wall time per frame and the CPU time of the game thread (the renderer's own worker
// threads are not counted), and the game thread's cost of one tick of model and view.
//
// Resources: QUELM_RESOURCES, else the build's Resources folder next to bench/.

#include "Assets/AssetRepository.h"
#include "Game/Block/BlockBehaviors/BehaviorAlchemistPopped.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/Block/CustomBlockEffects/Alchemist/DissolveBehavior.h"
#include "Game/Block/CustomBlockEffects/Dreameater/DreameaterEffect.h"
#include "Game/Block/CustomBlockEffects/Strategist/StrategistEffect.h"
#include "Game/Block/CustomBlockEffects/Timestopper/TimestopperEffect.h"
#include "Game/BlockGame/BlockGameModePolicySets.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"
#include "Game/BlockGame/Policies/WithWorldGravityOrientationPolicy.h"
#include "Game/BlockGame/States/BlockGameStatePlaying.h"
#include "Game/BlockGame/View/BlockGameBoardView.h"
#include "Game/BlockGame/View/Huds/BlockGameDragToSwapHud.h"
#include "Game/BlockGame/View/IBlockGameHud.h"
#include "GameComponent/ComponentContainer.h"
#include "Graphics/Effects/EffectFactory.h"
#include "Graphics/Font/onBitmappedFonts.h"
#include "Graphics/OpenGL/EGLWrapper.h"
#include "Graphics/OpenGL/Setup2DRenderingState.h"
#include "Graphics/Rendering/RendererOpenGL.h"
#include "Graphics/Rendering/vygl.h"
#include "Host/EAGL/GLES.h"
#include "Host/EAGL/Layer.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// CPU time used so far by the calling thread, in seconds. Only the difference of two readings
// taken on the same thread means anything: 2 s and 500000000 ns read as 2.5.
double threadCPUSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Must run before anything looks for a resource. Without the variable, the path comes from the
// running program: /build/bench/board_frame leads to /build/Resources, whatever the working
// directory is.
void useBundle()
{
    // A value that is already set wins, even an empty one, as getenv returns null only for a
    // missing variable.
    if (std::getenv("QUELM_RESOURCES"))
        return;
    std::filesystem::path const exe = std::filesystem::read_symlink("/proc/self/exe");
    setenv("QUELM_RESOURCES", (exe.parent_path().parent_path() / "Resources").c_str(), 1);
}

// Adds nothing to ITurnPolicy but its inherited constructors. The factory passed to
// makeMinePolicySet creates it with the mode's score policy.
class QuietTurnPolicy : public ITurnPolicy
{
public:
    using ITurnPolicy::ITurnPolicy;
};

// The Mine's view as the mode builds it: the board at (15, 79) and its display.
class MineView : public BlockGameBoardView
{
public:
    MineView()
        : BlockGameBoardView(onVector2(15.0f, 79.0f), 46, 2, true, onVector2(274.0f, 6.0f),
                             {"sfx_standard_block_pop_1", "sfx_standard_block_pop_2"}, true)
    {}

protected:
    // Fetches its textures by name, so Scene must have loaded them under these same names before a
    // Game is built. The HUD is set first, and the widgets are added to it afterwards.
    void nviInitializeWithComponents() override
    {
        AssetRepository& assets = *AssetRepository::Instance();
        setHud(new DefaultBlockGameHud(this, assets._get<Texture2D>("tex_hud_background"),
                                       assets._get<Texture2D>("tex_hud_border")),
               0.0f);
        int const font = onBitmappedFonts::Instance()->LoadFont("hud_font_small.png", "hud_font_small", 0);
        char const* const names[] = {"score", "fire", "water", "earth"};
        // Four icons in one row, 62 apart: x is 30, 92, 154 and 216, y is 30.
        for (int i = 0; i < 4; ++i) {
            onVector2 const at(30.0f + 62.0f * float(i), 30.0f);
            addHudWidget(names[i],
                         new UiWidgetIconWithText(names[i], {}, mResourceIconPulse, {}, at,
                                                  UiWidgetIconWithText::kTextAnchorRight, onVector2(0, -1), font, ""));
            // The anchor shares the icon's name and point, so orbs bound for a resource end at its
            // icon.
            setOrbAnchorPoint(names[i], at);
        }
        addHudWidget("experience",
                     new ProgressBarUIWidget(onVector2(160.0f, 62.0f), ProgressBarUIWidget::kRevealHorizontallyFromLeft,
                                             assets._get<Texture2D>("tex_progress_bar_fill"),
                                             assets._get<Texture2D>("tex_progress_bar_frame"),
                                             assets._get<Texture2D>("tex_progress_bar_endcap"),
                                             assets._get<Texture2D>("tex_progress_bar_endcap"), 0.3f, 1.0f));
    }
};

// Everything the drawing benchmarks share: the context and its surfaces, the repositories, the
// loaded art and the current game. The game is replaced for each measurement, while the rest is
// set up once.
struct Scene
{
    Scene()
    {
        useBundle();
        // The order matters from here on: the context and its surfaces come before the fonts, the
        // renderer and the textures that depend on them, and the block sets come before the loop
        // that reads their animation sets.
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
        // The first argument is the key under which the view and the effects later ask for the
        // texture, the second the picture in the bundle. tex_hud_border, for instance, is loaded
        // here and fetched again in MineView.
        auto load = [&](char const* name, char const* file) { assets._blockAndLoad<Texture2D>(name, file); };
        // Walks the two lists through pointers, so neither is copied. Only the first level's idle
        // picture is loaded, and types without an animation set, an idle asset or a file name are
        // passed over.
        for (auto const* list :
             {&BlockSetRepository::Instance()->getResourceBlocks(), &BlockSetRepository::Instance()->getWildBlocks()})
            for (onPointer<BlockData const> const& type : *list) {
                BlockAnimationSet const* set = type->getAnimationSet();
                if (set && set->mIdle && !set->idleFilenamePerLevel.empty())
                    load(set->mIdle->getAssetName(), set->idleFilenamePerLevel.front().c_str());
                // The glow's file name is a plain C string that may be null or empty, so both are
                // ruled out before loading.
                if (set && set->mGlow && set->mGlowFilename && *set->mGlowFilename)
                    load(set->mGlow->getAssetName(), set->mGlowFilename);
            }
        load("tex_pop_particle_orb", "dot_particle.png");
        load("tex_resource_explosion_animation", "color_typed_explosion.png");
        load("tex_block_chain_charge_buildup", "block_chain_charge_buildup.png");
        load("tex_block_chain_charge_loop", "block_chain_charge_loop.png");
        load("tex_resource_icon_pulse_top", "resource_icon_pulse_top.png");
        load("tex_hud_background", "hud_background_mining.png");
        load("tex_hud_border", "hud_border_mining.png");
        load("tex_pause_button", "Pause_Button.png");
        load("tex_pause_button_glow", "Pause_Button_Glow.png");
        load("tex_progress_bar_fill", "PowerBar_Filled.png");
        load("tex_progress_bar_frame", "PowerBar.png");
        load("tex_progress_bar_endcap", "progress_bar_endcap.png");
        load("tex_generic_orb", "generic_orb.png");
        load("tex_resource_orb_blur", "resource_orb_blur.png");
        load("tex_resource_orb_glow", "resource_orb_glow.png");
        load("tex_damage_orb", "damage_orb.png");
        load("tex_damage_orb_glow", "damage_orb_glow.png");
        // The class powers' pictures.
        for (auto [name, file] : std::initializer_list<std::pair<char const*, char const*>>{
                 {"tex_fx_pop_timestopper_whisp", "timestopper_whisp.png"},
                 {"tex_fx_pop_dreameater_beam", "dreameater_beam.png"},
                 {"tex_fx_pop_dreameater_cap", "dreameater_beam_cap.png"},
                 {"tex_fx_pop_dreameater_transition", "dreameater_stasis_transition.png"},
                 {"tex_fx_pop_dreameater_stasis", "dreameater_stasis.png"},
                 {"tex_fx_pop_strategist_particle", "strategist_particle.png"},
                 {"tex_alchemist_orb", "alchemist_orb.png"},
                 {"tex_alchemist_orb_blur", "alchemist_orb_blur.png"},
                 {"tex_fx_pop_alchemist_hole", "alchemist_hole.png"},
                 {"tex_fx_pop_alchemist_hole_border", "alchemist_holeborder.png"},
                 {"tex_fx_pop_illusionist_firefly", "illusionist_firefly.png"},
                 {"tex_fx_pop_illusionist_mote2", "illusionist_mote2.png"},
                 {"tex_fx_pop_illusionist_foreground", "illusionist_foreground.png"},
                 {"tex_fx_pop_illusionist_background", "illusionist_background.png"},
                 {"tex_fx_pop_illusionist_ripple", "illusionist_ripple.png"}})
            load(name, file);
        // A static setting, made before the first Game exists, so that the direction of gravity
        // doesn't depend on a sensor.
        WithWorldGravityOrientationPolicy::setUsesDeviceAccelerometer(false);
    }
    // The game is released by hand because members are destroyed only after this body, when the
    // repositories its view and effects draw on would be gone. The shutdowns then run in exactly
    // the reverse order of the constructor. The layer, still a member, outlives the surfaces made
    // from it.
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

    struct Game
    {
        // Builds a playable board in steps that depend on each other: the policy set makes the
        // model, the view and model join the container, one tick passes, and only then is the
        // playing state activated with the view. The cells are written last, straight into the
        // data.
        Game()
        {
            // Static, so it outlives each Game whose policies are given it. The same object serves
            // all games, so its figures carry over from one to the next.
            static Statistics::Game stats;
            set = makeMinePolicySet(
                stats, nullptr, [](IScorePolicy* score) { return onPointer<ITurnPolicy>(new QuietTurnPolicy(score)); },
                MineSettings{100, false});
            view = new MineView();
            model = set.makeModel(nullptr);
            container = new ComponentContainer();
            container->addComponent(onPointer<IGameComponent>(view));
            container->addComponent(onPointer<IGameComponent>(model));
            container->tick(1.0f / 60.0f);
            model->activateState(new BlockGameStatePlaying(model->getPolicies(), set.data),
                                 onPointer<BlockGameView>(view), false);
            // Every row full of three resource types drawn with runs allowed: many matches at
            // once and rows falling into every gap they leave, a cascade that runs for seconds.
            std::vector<onPointer<BlockData const>> const& resources =
                BlockSetRepository::Instance()->getResourceBlocks();
            // Only the first three entries of the resource list are drawn from, which makes runs
            // of one type far more likely than the whole list would.
            for (int x = 0; x < set.data->getNumBoardColumns(); ++x)
                for (int y = 0; y < set.data->getNumBoardRows(); ++y)
                    set.data->setBlockTypeAtLocation(x, y, resources[std::size_t(std::rand()) % 3]);
            // The cells were changed in the data behind the view's back, so the view is told to
            // take them up before the first frame.
            view->refreshView();
        }
        // Declared first and therefore destroyed last: the board data and the policies stay alive
        // until the container, the model and the view have gone.
        BlockGameModeSet set;
        onPointer<MineView> view;
        onPointer<BlockGameModel> model;
        onPointer<ComponentContainer> container;
    };

    // A game in the middle of its cascade: the frame with the most on screen of its first two
    // seconds (counted by effect components).
    void startBusiestGame()
    {
        // Seeded before the game is built, because its constructor draws the board with rand. Each
        // benchmark thus starts from the same sequence, and their figures can be compared.
        std::srand(3);
        // The new game is complete before the assignment releases the old one, so two games exist
        // for a moment.
        game = std::make_unique<Game>();
        // 45 ticks of 1/60 s bring the cascade to 0.75 s, after the one tick the constructor ran.
        for (int frame = 0; frame < 45; ++frame)
            game->container->tick(1.0f / 60.0f);
    }

    // Draws the current game without advancing it, so repeated calls show the same moment. Needs
    // startBusiestGame to have run, as there is no game before that.
    void drawBoard()
    {
        EGLWrapper::beginScene();
        {
            // The inner block ends the 2D state's lifetime before endScene, so whatever its
            // destructor does still falls inside the scene.
            Setup2DRenderingState portrait(false);
            vyglBlendingSet(kVyglBlendingAlpha);
            game->view->render();
        }
        EGLWrapper::endScene();
    }

    // Adds up the components of effect layers 0, 1 and 2. The bound is written out here, so a
    // further layer would not be counted until it is raised.
    std::size_t effectCount() const
    {
        std::size_t n = 0;
        for (int i = 0; i < 3; ++i)
            n += game->view->getEffectLayer(BlockGameBoardView::EParticleLayer(i)).getAllComponents().size();
        return n;
    }

    ns::Ref<eagl::Layer> layer;
    std::unique_ptr<Game> game;
};

// Built on the first call and shared by all benchmarks of the run, then destroyed at program exit.
// Each benchmark calls it before its loop, so the loading is never part of a measurement.
Scene& scene()
{
    static Scene s;
    return s;
}

// A running total, so callers subtract two readings. The cast is unchecked and holds only while
// the active renderer is a RendererOpenGL.
unsigned long long submittedGroups()
{
    return static_cast<RendererOpenGL&>(*VyglData::s_UniqueInstance->mRenderer).getSubmittedGroupCount();
}

// Draws one frozen moment over and over: no tick runs in the loop, so each pass has the same board
// and effects. The draw before the loop takes the one-time costs of a first frame, and the group
// count is read only after it.
void BM_BusiestBoardFrame(benchmark::State& state)
{
    Scene& s = scene();
    s.startBusiestGame();
    s.drawBoard();
    double cpu = 0.0;
    unsigned long long const groupsBefore = submittedGroups();
    for (auto _ : state) {
        double const start = threadCPUSeconds();
        s.drawBoard();
        cpu += threadCPUSeconds() - start;
    }
    // Seconds summed over all passes become milliseconds per frame: 0.5 s over 100 frames gives 5
    // ms.
    state.counters["game_thread_cpu_ms"] = cpu * 1000.0 / double(state.iterations());
    state.counters["draw_calls"] = double(submittedGroups() - groupsBefore) / double(state.iterations());
    state.counters["effects"] = double(s.effectCount());
}
// Wall time is reported because work done on the renderer's own threads doesn't show in this
// thread's CPU time.
BENCHMARK(BM_BusiestBoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The lower bound for the frame above: the same picture as one textured rectangle, with the same
// scene calls and 2D state. What the board costs beyond this is its own drawing work.
void BM_FloorSamePixelsOneDraw(benchmark::State& state)
{
    Scene& s = scene();
    s.startBusiestGame();
    s.drawBoard();
    // The frame just drawn, read back into one screen-sized texture.
    std::vector<uint8_t> pixels(512 * 512 * 4, 0);
    std::vector<uint8_t> frame(320 * 480 * 4);
    glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    // glReadPixels delivers the bottom row first, so the rows are turned over: row 0 of the
    // texture takes row 479 of the frame. A frame row is 1280 bytes and a texture row 2048, so
    // each row is copied on its own and the rest stays zero.
    for (int y = 0; y < 480; ++y)
        std::copy_n(&frame[std::size_t((479 - y) * 320 * 4)], 320 * 4, &pixels[std::size_t(y * 512 * 4)]);
    // The picture fills only 320 x 480 of the 512 x 512 texture, and the last argument gives that
    // used size.
    ns::Ref<Texture2D> shot =
        Texture2D::createWithData(pixels.data(), kTexture2DPixelFormat_RGBA8888, 512, 512, {320, 480});
    double cpu = 0.0;
    for (auto _ : state) {
        double const start = threadCPUSeconds();
        EGLWrapper::beginScene();
        {
            Setup2DRenderingState portrait(false);
            vyglBlendingSet(kVyglBlendingAlpha);
            shot->drawInRect(cg::makeRect(0, 0, 320, 480));
        }
        EGLWrapper::endScene();
        cpu += threadCPUSeconds() - start;
    }
    state.counters["game_thread_cpu_ms"] = cpu * 1000.0 / double(state.iterations());
}
BENCHMARK(BM_FloorSamePixelsOneDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// What each layer of the busiest frame costs: the frame drawn with that layer alone, against an
// empty frame (clear and present only). The layers in the order the view draws them: the HUD's
// background art, the board, the HUD's frame art, the HUD's widgets and pause button, the effects.
void BM_BusiestFrameOneLayer(benchmark::State& state)
{
    Scene& s = scene();
    s.startBusiestGame();
    s.drawBoard();
    MineView& view = *s.game->view;
    AssetRepository& assets = *AssetRepository::Instance();
    // Looked up once before the loop, so the search by name isn't counted as part of the layer's
    // cost.
    ns::Ref<Texture2D> const border = assets._get<Texture2D>("tex_hud_border").get();
    // The benchmark's argument picks the layer. 0 falls through to the default and draws nothing,
    // which gives the empty frame to subtract, and 6 draws the whole view for comparison with the
    // sum of the parts.
    auto drawLayer = [&] {
        switch (state.range(0)) {
        case 1:
            view.getHud()->renderBackgroundHud();
            break;
        case 2:
            view.renderBoard();
            break;
        case 3:
            border->drawVisiblePartsInRect(cg::makeRect(0, 0, 320, 480));
            break;
        case 4:
            view.renderForegroundHud(1.0f);
            break;
        case 5:
            view.renderEffects();
            break;
        case 6:
            view.render();
            break;
        default:
            break;
        }
    };
    for (auto _ : state) {
        EGLWrapper::beginScene();
        {
            Setup2DRenderingState portrait(false);
            vyglBlendingSet(kVyglBlendingAlpha);
            drawLayer();
        }
        EGLWrapper::endScene();
    }
    // Indexed by the same argument as the switch, so the order must match its cases. DenseRange(0,
    // 6) makes seven runs for these seven names, and a new layer needs a case, a name and a wider
    // range together.
    static char const* const names[] = {"empty",       "hud_background", "board", "hud_frame",
                                        "hud_widgets", "effects",        "all"};
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_BusiestFrameOneLayer)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game thread's whole frame while the cascade runs: tick of view and model, then drawing.
void BM_CascadeTickAndDraw(benchmark::State& state)
{
    // Unlike the frozen frame above, the cascade moves on here: each pass builds a fresh game and
    // follows it for 60 frames, from 0.75 s to 1.75 s.
    Scene& s = scene();
    double tickCpu = 0.0, drawCpu = 0.0;
    long frames = 0;
    for (auto _ : state) {
        // Building the game and its first 45 ticks stay out of the wall time. The CPU sums leave
        // them out too, since the clock is read only around the tick and the draw.
        state.PauseTiming();
        s.startBusiestGame();
        state.ResumeTiming();
        for (int frame = 0; frame < 60; ++frame) {
            double const t0 = threadCPUSeconds();
            s.game->container->tick(1.0f / 60.0f);
            // One reading serves as the end of the tick and the start of the draw, so no time
            // between the two is lost or counted twice.
            double const t1 = threadCPUSeconds();
            s.drawBoard();
            tickCpu += t1 - t0;
            drawCpu += threadCPUSeconds() - t1;
            ++frames;
        }
    }
    state.counters["tick_cpu_ms"] = tickCpu * 1000.0 / double(frames);
    state.counters["draw_cpu_ms"] = drawCpu * 1000.0 / double(frames);
}
// Three passes of 60 frames give 180 frames for the two CPU averages. The reported wall time is
// for a whole pass, not for one frame.
BENCHMARK(BM_CascadeTickAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Every class power's view side at once over the cascade: the timestopper's whisps, a dreameater
// beam down a column and one along a row, the strategist's ring over two colours, ten alchemist
// orbs and six dissolving blocks, the illusionist's display with its fireflies, a dragged block's
// motes and a ripple. One second in (whisps spawned, beams spread), the frame's tick and drawing.
void BM_ClassPowersTickAndDraw(benchmark::State& state)
{
    // The effects are started directly on the view instead of by popping class blocks, so all of
    // them are present whatever the random board does.
    Scene& s = scene();
    double tickCpu = 0.0, drawCpu = 0.0;
    long frames = 0;
    std::size_t effects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.startBusiestGame();
        BlockGameBoardView* view = s.game->view.get();
        onPointer<BlockGameData> data = s.game->set.data;
        // A second handle on the same view, in the type the effects and behaviours take.
        onPointer<BlockGameView> face(view);
        BlockSetRepository& catalogue = *BlockSetRepository::Instance();
        TimestopperEffect::startOn(view, 10.0f);
        // Both beams go through this one cell, so they cross at column 2, row 4.
        onVector2 const centre = view->getGridCellStaticPosition(2, 4);
        view->addEffectComponent(new DreameaterEffect(centre, face, DreameaterEffect::kVertical, 3.5f, 3.5f, 10.0f),
                                 BlockGameView::kParticleLayerBoard);
        view->addEffectComponent(new DreameaterEffect(centre, face, DreameaterEffect::kHorizontal, 2.5f, 3.5f, 10.0f),
                                 BlockGameView::kParticleLayerBoard);
        StrategistEffect::startOn(view, data.get(), 0, 3, 4,
                                  {catalogue.getResourceBlocks()[0], catalogue.getResourceBlocks()[1]});
        // Ten targets, filled six to a row: i from 0 to 5 gives row 8, columns 0 to 5, and i from
        // 6 to 9 gives row 7, columns 0 to 3.
        std::vector<BlockInstanceDescriptor> targets;
        for (int i = 0; i < 10; ++i)
            targets.emplace_back(unsigned(i % 6), unsigned(8 - i / 6), nullptr, 1.0f, -1.0f);
        // The behaviour takes a set of matches, but none are searched for here. It is handed over
        // as constructed, beside the targets listed above.
        MatchedBlocks matches(data);
        BehaviorAlchemistPopped(nullptr, 1.0f, 0.0f, 2.5f).onExecute(matches, targets, data, face, 0, 4, nullptr, 0);
        // One behaviour object starts all six dissolves, along row 6. It is declared outside the
        // loop and lives until the pass ends, through all the ticks that follow.
        DissolveBehavior dissolve;
        for (int c = 0; c < 6; ++c)
            dissolve.onStartPopping(onVector2(float(c), 6.0f), view, data.get());
        view->showDragToSwapHud(1.0f, 0.0f);
        view->setFocusBlock(onVector2(1.0f, 5.0f));
        view->onMiniGameBlockDropped(onVector2(4.0f, 3.0f));
        // Still untimed: these 60 ticks take the game from 0.75 s to 1.75 s, and the measured
        // frames go on from there to 2.75 s.
        for (int frame = 0; frame < 60; ++frame)
            s.game->container->tick(1.0f / 60.0f);
        state.ResumeTiming();
        for (int frame = 0; frame < 60; ++frame) {
            double const t0 = threadCPUSeconds();
            s.game->container->tick(1.0f / 60.0f);
            double const t1 = threadCPUSeconds();
            s.drawBoard();
            tickCpu += t1 - t0;
            drawCpu += threadCPUSeconds() - t1;
            ++frames;
        }
        // Overwritten in each pass, so the counter shows the last game's effects after its 60
        // measured frames.
        effects = s.effectCount();
    }
    state.counters["tick_cpu_ms"] = tickCpu * 1000.0 / double(frames);
    state.counters["draw_cpu_ms"] = drawCpu * 1000.0 / double(frames);
    state.counters["effects"] = double(effects);
}
BENCHMARK(BM_ClassPowersTickAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
