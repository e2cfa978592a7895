#pragma once
// The rules of the puzzle-attack duel: a board of 7 columns x 6 rows of coloured blocks, two
// teams of characters and the turn. The acting character picks a block and drags it onto its
// left or right neighbour; runs of three pop and hurt the receiving character of the other
// team; blocks fall into gaps one cell per falling pass; between turns the board refills from
// the top. Team one is played by touch (through PuzzleAttackControllerInput), team two by the
// opponent step here. Once a team is defeated the model stops stepping for good.
//
// Cells are addressed (column, row), column 0..6 left to right, row 0..5 top to bottom; the
// drawing position of (c, r) at home is (72 + 48 c, 48 r) in the landscape 2D space.
//
// The board view (a sibling PuzzleAttackViewBoard) is told after each change of a cell that
// the rules name, row first: onBlockStateChanged(row, column, popping). Random draws use the C
// generator, so the game's seed option fixes them.
//
// Game thread only. Nothing is saved.

#include "Game/Character/CharacterTraits.h"
#include "Game/PuzzleAttackState/PuzzleAttackModelBlockTypes.h"
#include "GameComponent/IGameComponent.h"
#include "Math/onVector2.h"

#include <vector>

class PuzzleAttackModel : public IGameComponent
{
public:
    ON_DECLARE_RTTI

    static constexpr int kNumColumns = 7;
    static constexpr int kNumRows = 6;
    static constexpr float kCellSize = 48.0f;
    static constexpr float kBoardLeft = 72.0f;
    // A model step runs once more than this has passed since the last one.
    static constexpr float kStepSeconds = 0.05f;
    // A drag of 0.8 of a cell swaps.
    static constexpr float kSwapDistance = 38.4f;
    // What the opponent drags its block by each step.
    static constexpr float kOpponentDragStep = 2.0f;

    enum CombatState { kTurnInProgress = 0, kBetweenTurns = 2, kGameOver = 3 };
    // mActingTeam, and what winner() answers.
    enum Team { kTeamTwo = 0, kTeamOne = 1, kNoWinner = -1 };

    PuzzleAttackModel(std::vector<CharacterTraits> const& teamOne, std::vector<CharacterTraits> const& teamTwo);

    void serialize(ISerializer*) override {}

    // --- Queries ---
    std::vector<CharacterTraits>& getTeamOne() { return mTeamOne; }
    std::vector<CharacterTraits>& getTeamTwo() { return mTeamTwo; }
    CharacterTraits& getActingCharacter();
    // The first living member of the other team from its current member on (wrapping), or its
    // current member when none lives.
    CharacterTraits& getReceivingCharacter();
    int getGridCellType(int column, int row) const { return mGridCellTypes[column][row]; }
    int getGridCellState(int column, int row) const { return mGridCellStates[column][row]; }
    onVector2 const& getGridCellLocation(int column, int row) const { return mGridCellLocations[column][row]; }
    static onVector2 homeLocation(int column, int row);
    int getChoosenBlockColumn() const { return mChoosenBlockColumn; }
    int getChoosenBlockRow() const { return mChoosenBlockRow; }
    int getTargetBlockColumn() const { return mTargetBlockColumn; }
    int getTargetBlockRow() const { return mTargetBlockRow; }
    int getRemainingMovesThisTurn() const { return mMovesPerTurn - mMovesThisTurn; }
    bool allowCombatInput() const;
    int winner() const;

    int getActingTeam() const { return mActingTeam; }
    int getCombatState() const { return mCombatState; }
    int getTeamOneIndex() const { return mTeamOneIndex; }
    int getTeamTwoIndex() const { return mTeamTwoIndex; }
    int getMovesPerTurn() const { return mMovesPerTurn; }
    int getMovesThisTurn() const { return mMovesThisTurn; }
    int getBlocksPoppedThisTurn() const { return mBlocksPoppedThisTurn; }
    int getBonusThreshold() const { return mBonusThreshold; }

    // --- Commands ---
    void chooseBlockAt(onVector2 const& point);
    void moveChoosenBlockTo(onVector2 const& point);
    void resetChoosenBlocks();
    // From the board view when a cell's animation loops: a popping cell becomes an empty idle
    // cell; other cells are left alone.
    void cellFinishedAnimating(int column, int row);

    // --- The rules' steps, in the order a model step runs them ---
    // Clears the choice, resets the teams' health, turn counters and drawing positions, fills
    // the board without runs and starts team one's turn.
    void setUpGame();
    // One falling pass, pop detection and damage, another falling pass.
    void animateBlocksGone();
    // One falling pass over every column.
    void collapseGrid();
    // Between turns: new blocks in every empty top cell, then a falling pass.
    void keepScreenFull();
    // The opponent's step, the end of a turn (bonus or hand-over) and the start of the next.
    void advanceTurn();
    // One step of team two: drag the chosen block 2 points further, or choose the best swap.
    void aiTakeTurn();
    // Cells that would stand in a run if the two cells swapped types; nothing changes.
    int determineBlocksOut(int column1, int row1, int column2, int row2) const;

    // Test and tool use: puts a block type and cell state into a cell without telling anyone.
    void setGridCell(int column, int row, int type, int state);
    void setTurn(int actingTeam, int movesThisTurn, int blocksPoppedThisTurn);
    void setCombatState(int combatState) { mCombatState = combatState; }

protected:
    void initializeWithComponents() override { setUpGame(); }
    bool nviTick(float dt) override;

private:
    using TypeGrid = int[kNumColumns][kNumRows];

    void setUpBlocks();
    void resetAllPlayerHealthToMax();
    // Damage: the acting character hits the receiving one during a turn; views are told.
    void onBlocksPopped(std::vector<BlockDescriptorOld> const& popped);
    // Whether (c, r) with the types given stands in a run of three whose partner cells are idle.
    bool standsInRun(TypeGrid const& types, int column, int row) const;
    void notifyBoard(int row, int column, bool popping);
    void putHome(int column, int row);
    void clearChoice();
    void swapChoosenBlocks();
    void handOverTurn();
    bool isIdle(int column, int row) const { return mGridCellStates[column][row] == kPuzzleAttackIdle; }
    bool isEmptyAndIdle(int column, int row) const
    {
        return mGridCellTypes[column][row] == kPuzzleAttackEmpty && isIdle(column, row);
    }

    TypeGrid mGridCellTypes{};
    TypeGrid mGridCellStates{};
    onVector2 mGridCellLocations[kNumColumns][kNumRows];

    std::vector<CharacterTraits> mTeamOne;
    std::vector<CharacterTraits> mTeamTwo;
    int mTeamOneSize = 0;
    int mTeamTwoSize = 0;
    int mTeamOneIndex = 0;
    int mTeamTwoIndex = 0;
    int mActingTeam = kTeamOne;
    int mCombatState = kTurnInProgress;

    int mMovesPerTurn = 2;
    int mMovesThisTurn = 0;
    int mBlocksPoppedThisTurn = 0;
    int mBonusThreshold = 8;
    int mBaseBonusThreshold = 8;

    int mChoosenBlockColumn = -1;
    int mChoosenBlockRow = -1;
    int mTargetBlockColumn = -1;
    int mTargetBlockRow = -1;
    onVector2 mChoosePoint;
    float mTimeSinceLastStep = 0.0f;
};
