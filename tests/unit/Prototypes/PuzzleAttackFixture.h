/*
 * Gives tests a started puzzle-attack game whose random cells are replaced by a fixed pattern.
 * SetUp puts the model and two recorders into one container; what the model reports then lands in
 * the recorders' lists, which tests compare with expected calls. The container holds the
 * components, so the plain pointers are good only as long as state is.
 */
#pragma once
// A puzzle-attack model in a container with a board view that records what the model tells it
// (row first) and a view that records the pops, on a known board: type (c, r) = (c + 2 r) mod 5,
// which holds no run of three and where no swap makes one.

#include "Game/PuzzleAttackState/IPuzzleAttackView.h"
#include "Game/PuzzleAttackState/PuzzleAttackModel.h"
#include "Game/PuzzleAttackState/PuzzleAttackState.h"
#include "Game/PuzzleAttackState/PuzzleAttackViewBoard.h"
#include "GameComponent/ComponentContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quelm::test {

// Row comes before column here, as in the view's callback, while the model's grid functions take
// the column first.
struct BoardCall
{
    int row;
    int column;
    bool popping;
    bool operator==(BoardCall const& o) const { return row == o.row && column == o.column && popping == o.popping; }
};

class RecordingBoard : public PuzzleAttackViewBoard
{
public:
    void onBlockStateChanged(int row, int column, bool popping) override { calls.push_back({row, column, popping}); }
    std::vector<BoardCall> calls;
};

// The two overloads fill separate lists: pops with an acting and a receiving character go to
// turnPops, pops without them to refillPops.
class RecordingView : public IPuzzleAttackView
{
public:
    void onBlocksPopped(CharacterTraits& acting, CharacterTraits& receiving,
                        std::vector<BlockDescriptorOld> const& popped) override
    {
        // Stores a copy of the list under a key such as "Ravo>Jesta", so a test can check who hit
        // whom.
        turnPops.push_back({acting.getName() + ">" + receiving.getName(), popped});
    }
    void onBlocksPopped(std::vector<BlockDescriptorOld> const& popped) override { refillPops.push_back(popped); }

    std::vector<std::pair<std::string, std::vector<BlockDescriptorOld>>> turnPops;
    std::vector<std::vector<BlockDescriptorOld>> refillPops;
};

class PuzzleAttackFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        onPointer<CharacterAnimationSet const> animations = PuzzleAttackRosters::makeAnimationSet();
        board = new RecordingBoard;
        view = new RecordingView;
        model = new PuzzleAttackModel(PuzzleAttackRosters::makeTeamOne(animations),
                                      PuzzleAttackRosters::makeTeamTwo(animations));
        state = onPointer<ComponentContainer>(new ComponentContainer);
        state->addComponent(onPointer<IGameComponent>(board));
        state->addComponent(onPointer<IGameComponent>(view));
        state->addComponent(onPointer<IGameComponent>(model));
        // The order matters: set-up fills the cells at random and reports them, then the pattern
        // overwrites them, and clearing last leaves an empty log.
        model->setUpGame();
        fillPattern();
        board->calls.clear();
    }

    // A step right changes the type by 1 and a step down by 2, so neighbours never match. Example:
    // (2, 3) gives 8 % 5 = 3.
    static int pattern(int c, int r) { return (c + 2 * r) % 5; }

    void fillPattern()
    {
        for (int c = 0; c < PuzzleAttackModel::kNumColumns; ++c)
            for (int r = 0; r < PuzzleAttackModel::kNumRows; ++r)
                model->setGridCell(c, r, pattern(c, r), kPuzzleAttackIdle);
    }

    std::vector<int> columnTypes(int c) const
    {
        std::vector<int> types;
        for (int r = 0; r < PuzzleAttackModel::kNumRows; ++r)
            types.push_back(model->getGridCellType(c, r));
        return types;
    }
    std::vector<int> columnStates(int c) const
    {
        std::vector<int> states;
        for (int r = 0; r < PuzzleAttackModel::kNumRows; ++r)
            states.push_back(model->getGridCellState(c, r));
        return states;
    }

    onPointer<ComponentContainer> state;
    RecordingBoard* board = nullptr;
    RecordingView* view = nullptr;
    PuzzleAttackModel* model = nullptr;
};

} // namespace quelm::test
