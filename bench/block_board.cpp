// Filling a whole board from a game mode's block set and redrawing it: the random draw alone,
// and the draw with a new block instance per cell (chain-charge sprites included), as a board
// does when it is built and when every cell is refilled.
#include "Assets/AssetRepository.h"
#include "Game/Block/BlockInstance.h"
#include "Game/Block/BlockSetRepository.h"
#include "Graphics/OpenGL/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kColumns = 6;
constexpr int kRows = 9;
constexpr int kCells = kColumns * kRows;

// The mining set as a board holds it: class blocks switched on by equipment, then normalised.
BlockSetWithFrequencies boardSet()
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
    BlockSetWithFrequencies set(*BlockSetRepository::Instance()->getMiningBlockSetWithFrequencies());
    for (unsigned int id = 6; id <= 11; ++id)
        set.setFrequency(id, 0.075f);
    set.normalizeAllFrequencies();
    return set;
}

void BM_DrawBoardTypes(benchmark::State& state)
{
    BlockSetWithFrequencies set = boardSet();
    std::srand(1);
    std::vector<onPointer<BlockData const>> cells(kCells);
    for (auto _ : state) {
        for (auto& cell : cells)
            cell = set.getRandomBlockType();
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_DrawBoardTypes);

void BM_FillBoardWithInstances(benchmark::State& state)
{
    BlockSetWithFrequencies set = boardSet();
    std::srand(1);
    std::vector<BlockInstance> board;
    board.reserve(kCells);
    for (auto _ : state) {
        board.clear();
        for (int i = 0; i < kCells; ++i)
            board.emplace_back(set.getRandomBlockType());
        benchmark::DoNotOptimize(board.data());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_FillBoardWithInstances);

} // namespace
