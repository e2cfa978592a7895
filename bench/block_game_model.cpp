// The block puzzle model alone, without a drawing view: one frame of a full Mine board at the top
// speed while a long cascade runs, the same with all six class blocks popping in its first step,
// and one match discovery step on a full board.
#include "Assets/AssetRepository.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameModePolicySets.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"
#include "Game/BlockGame/Policies/WithWorldGravityOrientationPolicy.h"
#include "Game/BlockGame/States/BlockGameStatePlaying.h"
#include "Game/GameParameters/GameParametersRepository.h"
#include "GameComponent/ComponentContainer.h"
#include "Graphics/OpenGL/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kFramesPerRun = 600;

class QuietTurnPolicy : public ITurnPolicy
{
public:
    using ITurnPolicy::ITurnPolicy;
};

void ensureCatalogue()
{
    if (!BlockSetRepository::Instance())
        BlockSetRepository::Initialize();
    if (!AssetRepository::Instance()) {
        // The chain-charge sheets registered (not loaded), as a mode's pack would have them.
        AssetRepository::Initialize();
        AssetRepository::Instance()->createOrReplaceAsset<Texture2D>("tex_block_chain_charge_buildup",
                                                                     "block_chain_charge_buildup.png");
        AssetRepository::Instance()->createOrReplaceAsset<Texture2D>("tex_block_chain_charge_loop",
                                                                     "block_chain_charge_loop.png");
    }
    if (!GameParametersRepository::Instance())
        GameParametersRepository::Initialize();
    WithWorldGravityOrientationPolicy::setUsesDeviceAccelerometer(false);
}

// Rows 1 to 7 full of resource blocks drawn with runs allowed (many matches at once), rows that
// fall into every gap they leave: a cascade that runs for seconds.
void fillForCascade(BlockGameData& data)
{
    std::vector<onPointer<BlockData const>> const& resources = BlockSetRepository::Instance()->getResourceBlocks();
    for (int x = 0; x < data.getNumBoardColumns(); ++x)
        for (int y = 1; y < data.getNumBoardRows() - 1; ++y)
            data.setBlockTypeAtLocation(x, y, resources[std::size_t(std::rand()) % 3]);
}

struct MineGame
{
    MineGame()
    {
        static Statistics::Game stats;
        ensureCatalogue();
        set = makeMinePolicySet(
            stats, nullptr, [](IScorePolicy* score) { return onPointer<ITurnPolicy>(new QuietTurnPolicy(score)); },
            MineSettings{100, false});
        container = new ComponentContainer();
        model = set.makeModel(nullptr);
        container->addComponent(onPointer<IGameComponent>(model));
        container->tick(1.0f / 60.0f);
        model->activateState(new BlockGameStatePlaying(model->getPolicies(), set.data), nullptr, false);
    }
    BlockGameModeSet set;
    onPointer<ComponentContainer> container;
    onPointer<BlockGameModel> model;
};

void BM_TickFullMineBoardTopSpeedCascade(benchmark::State& state)
{
    std::srand(3);
    long ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MineGame game;
        fillForCascade(*game.set.data);
        state.ResumeTiming();
        for (int frame = 0; frame < kFramesPerRun; ++frame)
            game.container->tick(1.0f / 60.0f);
        ticks += kFramesPerRun;
        state.PauseTiming();
        benchmark::DoNotOptimize(game.set.data->getSessionGameStats().mLargestCombo);
        game = MineGame(); // released while paused
        state.ResumeTiming();
    }
    state.SetItemsProcessed(ticks);
    state.counters["us_per_tick"] = benchmark::Counter(
        double(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_TickFullMineBoardTopSpeedCascade)->Unit(benchmark::kMillisecond);

// The model's face of the board view: it only counts the effects the class powers start.
class CountingView : public BlockGameScrollableView
{
public:
    void addEffectComponent(onPointer<IGameComponent>, EParticleLayer) override { ++effects; }
    int effects = 0;
};

// The cascade board with a class block on each column's bottom run: sorcerer, strategist,
// illusionist, dreameater, alchemist and timestopper pop in the first step (mini-games, slow
// motion, no-fall zones, chain buffs, the dreameater's line pops and the alchemist's orbs).
void fillForClassPowerCascade(BlockGameData& data)
{
    fillForCascade(data);
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    std::vector<onPointer<BlockData const>> const& resources = catalogue->getResourceBlocks();
    // The dreameater last: its line pop replaces the step's matches, and class blocks after it in
    // the step's list would pop without their powers.
    char const* const classes[] = {"sorcerer", "strategist", "illusionist", "alchemist", "timestopper", "dreameater"};
    int const bottom = data.getNumBoardRows() - 1;
    for (int x = 0; x < data.getNumBoardColumns() && x < 6; ++x) {
        // Wind and shadow pairs; the alchemist's is fire, which the rows above hold in play.
        onPointer<BlockData const> pair = resources[std::size_t(x == 3 ? 0 : x % 2 == 0 ? 3 : 4)];
        data.setBlockTypeAtLocation(x, bottom - 2, pair);
        data.setBlockTypeAtLocation(x, bottom - 1, pair);
        data.setBlockTypeAtLocation(x, bottom, catalogue->getBlockWithName(classes[x]));
    }
}

void BM_TickMineCascadeWithEveryClassPower(benchmark::State& state)
{
    std::srand(3);
    long ticks = 0;
    int effects = 0;
    float slowMotion = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        slowMotion = 0.0f;
        MineGame game;
        onPointer<CountingView> view(new CountingView());
        game.container = new ComponentContainer();
        game.container->addComponent(onPointer<IGameComponent>(view));
        game.container->addComponent(onPointer<IGameComponent>(game.model));
        game.model->activateState(new BlockGameStatePlaying(game.model->getPolicies(), game.set.data),
                                  onPointer<BlockGameView>(view), false);
        fillForClassPowerCascade(*game.set.data);
        state.ResumeTiming();
        for (int frame = 0; frame < kFramesPerRun; ++frame) {
            game.container->tick(1.0f / 60.0f);
            if (slowMotion == 0.0f)
                slowMotion = game.set.data->getRemainingSlowMotion();
        }
        ticks += kFramesPerRun;
        state.PauseTiming();
        effects = view->effects;
        benchmark::DoNotOptimize(game.set.data->getSessionGameStats().mLargestCombo);
        game = MineGame(); // released while paused
        state.ResumeTiming();
    }
    state.SetItemsProcessed(ticks);
    state.counters["us_per_tick"] = benchmark::Counter(
        double(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    state.counters["effects_started"] = effects;
    state.counters["slow_motion_s"] = slowMotion;
}
BENCHMARK(BM_TickMineCascadeWithEveryClassPower)->Unit(benchmark::kMillisecond);

void BM_MatchDiscoveryFullBoard(benchmark::State& state)
{
    ensureCatalogue();
    std::srand(5);
    static Statistics::Game stats;
    onPointer<BlockGameData> data(
        new BlockGameData(BlockSetRepository::Instance()->getMiningBlockSetWithFrequencies(), 6, 9, stats, nullptr));
    std::vector<onPointer<BlockData const>> const& resources = BlockSetRepository::Instance()->getResourceBlocks();
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 9; ++y)
            data->setBlockTypeAtLocation(x, y, resources[std::size_t(std::rand()) % resources.size()]);
    unsigned int found = 0;
    for (auto _ : state) {
        MatchedBlocks matched(data);
        matched.discoverAllNormalMatches();
        found = matched.getNumBlocksInAllMatches();
        matched.eraseAllMatches();
    }
    state.counters["blocks_matched"] = found;
}
BENCHMARK(BM_MatchDiscoveryFullBoard)->Unit(benchmark::kMicrosecond);

} // namespace
