#pragma once
// Board set-up: a random lower half without wild blocks or ready-made runs (the Mine, the Smith),
// or a fixed layout of block type ids indexed [column][row] (the Tower).

#include "Game/BlockGame/Policies/IGridSetupPolicy.h"

#include <vector>

class RandomGridSetupPolicy : public IGridSetupPolicy
{
public:
    void startGame(onPointer<BlockGameData> data, onPointer<BlockGameView> view) override;
};

class PredefinedSetupPolicy : public IGridSetupPolicy
{
public:
    explicit PredefinedSetupPolicy(std::vector<std::vector<int>> const& layout) : mLayout(layout) {}
    void startGame(onPointer<BlockGameData> data, onPointer<BlockGameView> view) override;

private:
    std::vector<std::vector<int>> mLayout;
};
