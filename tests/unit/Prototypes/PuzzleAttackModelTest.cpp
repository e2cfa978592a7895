// The puzzle-attack rules with worked numbers: choosing and dragging, falling passes, pops and
// damage, turns with bonus turns and hand-over, the opponent's choice and drag, the winner.

#include "unit/Prototypes/PuzzleAttackFixture.h"

#include <cstdlib>

namespace {

using quelm::test::BoardCall;
using quelm::test::PuzzleAttackFixture;

using PuzzleAttackModelTest = PuzzleAttackFixture;

// Looks only down and right from each cell, which is enough because a run is found from its top or
// left end. It compares types alone, so three empty cells would count as a run too.
bool boardHasRun(PuzzleAttackModel const& m)
{
    for (int c = 0; c < PuzzleAttackModel::kNumColumns; ++c)
        for (int r = 0; r < PuzzleAttackModel::kNumRows; ++r) {
            int const t = m.getGridCellType(c, r);
            // The limits keep r + 2 within row 5 and, below, c + 2 within column 6.
            if (r <= 3 && m.getGridCellType(c, r + 1) == t && m.getGridCellType(c, r + 2) == t)
                return true;
            if (c <= 4 && m.getGridCellType(c + 1, r) == t && m.getGridCellType(c + 2, r) == t)
                return true;
        }
    return false;
}

TEST_F(PuzzleAttackModelTest, InitialBoardsHoldNoRunAndFollowTheSeed)
{
    for (unsigned seed : {1u, 7u, 42u, 1234u}) {
        // Set-up draws from std::rand, so the same seed must give the same 42 cells. The board is
        // flattened column by column to compare the two games in one go.
        std::srand(seed);
        model->setUpGame();
        EXPECT_FALSE(boardHasRun(*model)) << "seed " << seed;
        std::vector<int> first;
        for (int c = 0; c < 7; ++c)
            for (int t : columnTypes(c))
                first.push_back(t);
        std::srand(seed);
        model->setUpGame();
        std::vector<int> again;
        for (int c = 0; c < 7; ++c)
            for (int t : columnTypes(c))
                again.push_back(t);
        EXPECT_EQ(first, again) << "seed " << seed;
    }
    // Set-up tells the board of every cell, row first, from the bottom right.
    board->calls.clear();
    model->setUpGame();
    // 7 columns of 6 rows make 42 calls. They go up column 6 first, (5, 6) then (4, 6), and end at
    // the top left.
    ASSERT_EQ(board->calls.size(), 42u);
    EXPECT_EQ(board->calls.front(), (BoardCall{5, 6, false}));
    EXPECT_EQ(board->calls[1], (BoardCall{4, 6, false}));
    EXPECT_EQ(board->calls.back(), (BoardCall{0, 0, false}));
}

TEST_F(PuzzleAttackModelTest, ChoosingTruncatesTowardZero)
{
    struct Case
    {
        float x, y;
        int column, row;
    } const cases[] = {
        {50, 10, 0, 0},     // (50 - 72) / 48 truncates to 0
        {71.9f, 5, 0, 0},   // whole points first: (71 - 72) / 48 = 0
        {120, 47.9f, 1, 0}, // 47.9 -> 47 -> row 0
        {407, 287, 6, 5},   // the last cell
        {410, 10, -1, -1},  // column 7
        {100, 300, -1, -1}, // row 6
        {23, 10, -1, -1},   // (23 - 72) / 48 = -1
    };
    // A point off the board leaves an earlier choice standing. Without this reset the -1 cases
    // would see the cell chosen in the case before.
    for (Case const& k : cases) {
        model->resetChoosenBlocks();
        // Cells are 48 wide and the board starts at x 72. For (407, 287) that is 335 / 48 = 6 and
        // 287 / 48 = 5, both cut to whole numbers.
        model->chooseBlockAt(onVector2(k.x, k.y));
        EXPECT_EQ(model->getChoosenBlockColumn(), k.column) << k.x << "," << k.y;
        EXPECT_EQ(model->getChoosenBlockRow(), k.row) << k.x << "," << k.y;
    }
}

TEST_F(PuzzleAttackModelTest, EmptyAndPoppingCellsAreNotChosenAndTheEarlierChoiceStays)
{
    model->chooseBlockAt(onVector2(80, 10)); // (0, 0)
    model->setGridCell(1, 0, kPuzzleAttackEmpty, kPuzzleAttackIdle);
    // The popping cell still has a type, so it is its state that rules it out, while the cell
    // before is ruled out by being empty.
    model->setGridCell(2, 0, 2, kPuzzleAttackPopping);
    // x 130 gives 58 / 48 = 1 and x 170 gives 98 / 48 = 2, the two cells prepared above.
    model->chooseBlockAt(onVector2(130, 10));
    model->chooseBlockAt(onVector2(170, 10));
    EXPECT_EQ(model->getChoosenBlockColumn(), 0);
    EXPECT_EQ(model->getChoosenBlockRow(), 0);
}

TEST_F(PuzzleAttackModelTest, ThirtyEightPointsSlideAndThirtyNineSwap)
{
    // (2, 3) holds pattern 8 % 5 = 3, (3, 3) holds 4; home x 168 and 216, y 144.
    model->chooseBlockAt(onVector2(180, 150));
    // The drag is measured from the touched point, 218 - 180 = 38, and not from the cell's home.
    // The two blocks slide towards each other: 168 + 38 = 206 and 216 - 38 = 178.
    model->moveChoosenBlockTo(onVector2(218, 400)); // dx 38; y is ignored
    EXPECT_EQ(model->getTargetBlockColumn(), 3);
    EXPECT_FLOAT_EQ(model->getGridCellLocation(2, 3).x, 206);
    EXPECT_FLOAT_EQ(model->getGridCellLocation(3, 3).x, 178);
    EXPECT_FLOAT_EQ(model->getGridCellLocation(2, 3).y, 144);
    EXPECT_EQ(model->getMovesThisTurn(), 0);

    // At 39 whole points the types change places in the grid, one move is counted and the choice
    // is dropped. Both cells return to their home positions, since only the types moved.
    model->moveChoosenBlockTo(onVector2(219.5f, 150)); // dx 39.5 -> 39
    EXPECT_EQ(model->getGridCellType(2, 3), 4);
    EXPECT_EQ(model->getGridCellType(3, 3), 3);
    EXPECT_EQ(model->getMovesThisTurn(), 1);
    EXPECT_EQ(model->getChoosenBlockColumn(), -1);
    EXPECT_EQ(model->getTargetBlockColumn(), -1);
    EXPECT_FLOAT_EQ(model->getGridCellLocation(2, 3).x, 168);
    EXPECT_FLOAT_EQ(model->getGridCellLocation(3, 3).x, 216);
    // The board hears of the chosen cell first, then the target, row first.
    ASSERT_GE(board->calls.size(), 2u);
    EXPECT_EQ(board->calls[0], (BoardCall{3, 2, false}));
    EXPECT_EQ(board->calls[1], (BoardCall{3, 3, false}));
}

TEST_F(PuzzleAttackModelTest, DragsThatFindNoNeighbourDropTheChoice)
{
    struct Case
    {
        float chooseX, moveX;
    } const cases[] = {
        {400, 430}, // column 6 to the right
        {80, 40},   // column 0 to the left
        {180, 180}, // no horizontal distance
    };
    for (Case const& k : cases) {
        // No reset is needed between the cases, because each drag has to drop the choice itself.
        model->chooseBlockAt(onVector2(k.chooseX, 10));
        ASSERT_NE(model->getChoosenBlockColumn(), -1);
        model->moveChoosenBlockTo(onVector2(k.moveX, 10));
        EXPECT_EQ(model->getChoosenBlockColumn(), -1) << k.chooseX;
        EXPECT_EQ(model->getMovesThisTurn(), 0);
    }
}

// Column 2 from the top: yellow, orange, red, a gap, blue, green. Each pass moves the stack
// above the gap by at most one cell.
TEST_F(PuzzleAttackModelTest, FallingPassesMoveAStackOneCellPerPass)
{
    // The numbers are block types, and the empty cell appears as 5 in the expected lists below.
    int const types[] = {0, 1, 2, kPuzzleAttackEmpty, 3, 4};
    for (int r = 0; r < 6; ++r)
        model->setGridCell(2, r, types[r], kPuzzleAttackIdle);
    // Short names keep each expected column on one line; as a plain enum they convert to the int
    // of the vectors.
    enum {
        I = kPuzzleAttackIdle,
        FO = kPuzzleAttackFollowing,
        FA = kPuzzleAttackFalling,
        V = kPuzzleAttackVacated,
        L = kPuzzleAttackLanded
    };

    // The first pass only marks: the block right above the gap falls and those above it follow. No
    // type changes, so the board hears nothing.
    model->collapseGrid();
    EXPECT_EQ(columnTypes(2), (std::vector<int>{0, 1, 2, 5, 3, 4}));
    EXPECT_EQ(columnStates(2), (std::vector<int>{FO, FO, FA, I, I, I}));
    EXPECT_TRUE(board->calls.empty());

    // Now the blocks move down one cell, lowest first. Each move reports the cell it fills and
    // then the one it leaves, so the three moves give six calls, with rows 2 and 1 named twice.
    model->collapseGrid();
    EXPECT_EQ(columnTypes(2), (std::vector<int>{5, 0, 1, 2, 3, 4}));
    EXPECT_EQ(columnStates(2), (std::vector<int>{V, FO, FO, FA, I, I}));
    EXPECT_EQ(board->calls,
              (std::vector<BoardCall>{
                  {3, 2, false}, {2, 2, false}, {2, 2, false}, {1, 2, false}, {1, 2, false}, {0, 2, false}}));

    // The stack now rests on the blue block: all three blocks show as landed for one pass, and the
    // vacated top cell is idle again.
    model->collapseGrid();
    EXPECT_EQ(columnStates(2), (std::vector<int>{I, L, L, L, I, I}));
    model->collapseGrid();
    EXPECT_EQ(columnStates(2), (std::vector<int>{I, I, I, I, I, I}));
    EXPECT_EQ(columnTypes(2), (std::vector<int>{5, 0, 1, 2, 3, 4}));
    // The other columns never moved.
    EXPECT_EQ(columnTypes(3), (std::vector<int>{3, 0, 2, 4, 1, 3}));
}

TEST_F(PuzzleAttackModelTest, FourBluesPoppedInATurnDealEightDamage)
{
    // The pattern holds 14 % 5 = 4 at (4, 5), which isn't blue, so the run is exactly four long.
    for (int c = 0; c < 4; ++c)
        model->setGridCell(c, 5, kPuzzleAttackBlue, kPuzzleAttackIdle);
    model->animateBlocksGone();

    EXPECT_EQ(model->getBlocksPoppedThisTurn(), 4);
    // Four blocks take 8 from the health, while three take 3 in the tests below, so damage isn't
    // simply the count.
    EXPECT_EQ(model->getTeamTwo()[0].getRemainingHealth(), 92);
    EXPECT_EQ(model->getTeamOne()[0].getRemainingHealth(), 100);
    // Ravo hits hard, Jesta is hit.
    ASSERT_EQ(model->getTeamOne()[0].getAnimationQueue().size(), 1u);
    EXPECT_EQ(model->getTeamOne()[0].getCurrentStateDescriptor()->getAssetName(), std::string("fierce.png"));
    EXPECT_EQ(model->getTeamTwo()[0].getCurrentStateDescriptor()->getAssetName(), std::string("beenHit.png"));
    ASSERT_EQ(view->turnPops.size(), 1u);
    EXPECT_EQ(view->turnPops[0].first, "Ravo>Jesta");
    ASSERT_EQ(view->turnPops[0].second.size(), 4u);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(view->turnPops[0].second[c].column, c);
        EXPECT_EQ(model->getGridCellState(c, 5), kPuzzleAttackPopping);
    }
    // The board is told with popping set; swaps and falls report false.
    EXPECT_EQ(board->calls.front(), (BoardCall{5, 0, true}));

    // The looped popping animation empties the cell; an idle cell is left alone.
    model->cellFinishedAnimating(0, 5);
    // (5, 5) was never popping, so its call must change neither type nor state.
    model->cellFinishedAnimating(5, 5);
    EXPECT_EQ(model->getGridCellType(0, 5), kPuzzleAttackEmpty);
    EXPECT_EQ(model->getGridCellState(0, 5), kPuzzleAttackIdle);
    EXPECT_EQ(model->getGridCellType(5, 5), pattern(5, 5));
}

TEST_F(PuzzleAttackModelTest, ThreeRedsDealThreeAndHealthIsNotClamped)
{
    // 2 - 3 = -1 is kept as it is, so code that looks for defeated characters must test for 0 or
    // less, not for 0.
    model->getTeamTwo()[0].setRemainingHealth(2);
    for (int r = 3; r < 6; ++r)
        model->setGridCell(6, r, kPuzzleAttackRed, kPuzzleAttackIdle);
    model->animateBlocksGone();
    EXPECT_EQ(model->getTeamTwo()[0].getRemainingHealth(), -1);
    EXPECT_EQ(model->getTeamOne()[0].getCurrentStateDescriptor()->getAssetName(), std::string("fastPunch.png"));
}

TEST_F(PuzzleAttackModelTest, PopsBetweenTurnsHurtNoOne)
{
    // Outside a turn pops aren't counted and nobody is hit. They reach the view through the
    // overload without characters.
    model->setCombatState(PuzzleAttackModel::kBetweenTurns);
    for (int c = 0; c < 3; ++c)
        model->setGridCell(c, 0, kPuzzleAttackGreen, kPuzzleAttackIdle);
    model->animateBlocksGone();
    EXPECT_EQ(model->getBlocksPoppedThisTurn(), 0);
    EXPECT_EQ(model->getTeamTwo()[0].getRemainingHealth(), 100);
    EXPECT_TRUE(view->turnPops.empty());
    ASSERT_EQ(view->refillPops.size(), 1u);
    EXPECT_EQ(view->refillPops[0].size(), 3u);
}

TEST_F(PuzzleAttackModelTest, NinePopsGiveABonusTurnAndTheNextNeedsTen)
{
    // The arguments are the team, the moves made and the blocks popped. With both moves used and 9
    // popped, more than the threshold of 8, the same character goes on.
    model->setTurn(PuzzleAttackModel::kTeamOne, 2, 9);
    model->advanceTurn();
    EXPECT_EQ(model->getCombatState(), PuzzleAttackModel::kBetweenTurns);
    EXPECT_EQ(model->getActingTeam(), PuzzleAttackModel::kTeamOne);
    EXPECT_EQ(model->getTeamOneIndex(), 0);
    // The bonus turn has one move more than the last, and its threshold is the 9 just popped, so
    // it takes ten for another.
    EXPECT_EQ(model->getMovesPerTurn(), 3);
    EXPECT_EQ(model->getRemainingMovesThisTurn(), 3);
    EXPECT_EQ(model->getBonusThreshold(), 9);
    EXPECT_EQ(model->getBlocksPoppedThisTurn(), 0);

    // The full, settled board without a run starts the bonus turn.
    model->advanceTurn();
    EXPECT_EQ(model->getCombatState(), PuzzleAttackModel::kTurnInProgress);

    // Nine again is not more than nine: the turn passes to Jesta, counters reset.
    model->setTurn(PuzzleAttackModel::kTeamOne, 3, 9);
    model->advanceTurn();
    EXPECT_EQ(model->getActingTeam(), PuzzleAttackModel::kTeamTwo);
    EXPECT_EQ(model->getActingCharacter().getName(), "Jesta");
    // Handing over puts both numbers back to their starting values, so a chain of bonus turns
    // doesn't carry over to the other team.
    EXPECT_EQ(model->getMovesPerTurn(), 2);
    EXPECT_EQ(model->getBonusThreshold(), 8);
}

TEST_F(PuzzleAttackModelTest, BonusTurnsInARowRaiseTheMovesPastFive)
{
    // Each round pops one more than the threshold left by the round before: 9 over 8, then 10 over
    // 9, up to 12. Moves rise from 2 to 6.
    for (int popped = 9; popped <= 12; ++popped) {
        // advanceTurn leaves the game between turns, so the next round must put it back in
        // progress before it can end a turn.
        model->setCombatState(PuzzleAttackModel::kTurnInProgress);
        model->setTurn(PuzzleAttackModel::kTeamOne, model->getMovesPerTurn(), popped);
        model->advanceTurn();
    }
    EXPECT_EQ(model->getRemainingMovesThisTurn(), 6);
}

TEST_F(PuzzleAttackModelTest, TurnsAlternateAndADefeatedMemberLosesItsTurn)
{
    std::vector<std::string> order;
    for (int turn = 0; turn < 9; ++turn) {
        // The name is noted before the turn advances, so the list starts with the first game's
        // Ravo. Each team keeps its own place, and after four members Ravo comes round again.
        order.push_back(model->getActingCharacter().getName());
        model->setCombatState(PuzzleAttackModel::kTurnInProgress);
        model->setTurn(model->getActingTeam(), 2, 0);
        model->advanceTurn();
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"Ravo", "Jesta", "Lyra", "Lesta", "Vyra", "Cresta", "Fyra", "Resta", "Ravo"}));

    // With Jesta defeated, Ravo's turn passes to Lyra.
    model->setUpGame();
    fillPattern();
    // The turn would go to Jesta. With no health left her turn is skipped, and the next member of
    // team one acts against the next living opponent.
    model->getTeamTwo()[0].setRemainingHealth(0);
    model->setTurn(PuzzleAttackModel::kTeamOne, 2, 0);
    model->advanceTurn();
    EXPECT_EQ(model->getActingCharacter().getName(), "Lyra");
    EXPECT_EQ(model->getReceivingCharacter().getName(), "Lesta");
}

TEST_F(PuzzleAttackModelTest, TheReceivingCharacterIsTheNextLivingMemberOrTheCurrentOne)
{
    // Zero and negative health both count as defeated, so the search passes two members and stops
    // at the third.
    model->getTeamTwo()[0].setRemainingHealth(0);
    model->getTeamTwo()[1].setRemainingHealth(-3);
    EXPECT_EQ(model->getReceivingCharacter().getName(), "Cresta");
    for (CharacterTraits& member : model->getTeamTwo())
        member.setRemainingHealth(0);
    // With nobody left alive the search must still end, and it gives the member it started from.
    EXPECT_EQ(model->getReceivingCharacter().getName(), "Jesta");
}

// Row 5 reads 0 1 2 0 0 2 0: only swapping (5, 5) and (6, 5) makes a run (three zeros).
void setUpOneUsefulSwap(PuzzleAttackModel& m)
{
    // After the swap the row reads 0 1 2 0 0 0 2, with zeros in columns 3 to 5.
    int const row[] = {0, 1, 2, 0, 0, 2, 0};
    for (int c = 0; c < 7; ++c)
        m.setGridCell(c, 5, row[c], kPuzzleAttackIdle);
}

TEST_F(PuzzleAttackModelTest, TheOpponentPrefersThePairThatPopsMost)
{
    setUpOneUsefulSwap(*model);
    // Columns stop at 5 because each one is paired with its right neighbour.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(model->determineBlocksOut(c, r, c + 1, r), c == 5 && r == 5 ? 3 : 0) << c << "," << r;
    // The count is made by trying the swap, so the grid has to be as before afterwards; (5, 5)
    // still holds its 2.
    EXPECT_EQ(model->getGridCellType(5, 5), 2); // evaluating changes nothing

    model->setTurn(PuzzleAttackModel::kTeamTwo, 0, 0);
    // The first call only chooses the pair. The drags start with the second call.
    model->aiTakeTurn();
    EXPECT_EQ(model->getChoosenBlockColumn(), 5);
    EXPECT_EQ(model->getChoosenBlockRow(), 5);
    EXPECT_EQ(model->getTargetBlockColumn(), 6);

    // Two points a step: the nineteenth drag slides by 38, the twentieth swaps.
    for (int step = 1; step <= 19; ++step)
        model->aiTakeTurn();
    // Home positions are 72 + 5 * 48 = 312 and 72 + 6 * 48 = 360, and 19 steps of 2 points make
    // 38, one short of a swap.
    EXPECT_FLOAT_EQ(model->getGridCellLocation(5, 5).x, 312 + 38);
    EXPECT_FLOAT_EQ(model->getGridCellLocation(6, 5).x, 360 - 38);
    EXPECT_EQ(model->getMovesThisTurn(), 0);
    // At 40 points the swap happens, and the same call pops the run and deals the damage.
    model->aiTakeTurn();
    EXPECT_EQ(model->getMovesThisTurn(), 1);
    EXPECT_EQ(model->getGridCellState(4, 5), kPuzzleAttackPopping);
    // Jesta hits Ravo for the three zeros.
    EXPECT_EQ(model->getTeamOne()[0].getRemainingHealth(), 97);
}

TEST_F(PuzzleAttackModelTest, TheOpponentCountsRunsOfEmptyCells)
{
    // Three empty idle cells in row 0 make every swap that keeps them "worth" 3.
    for (int c = 0; c < 3; ++c)
        model->setGridCell(c, 0, kPuzzleAttackEmpty, kPuzzleAttackIdle);
    // Swapping two empty cells keeps the run of three, so it counts 3. Swapping column 2 with
    // column 3 breaks the run and counts 0.
    EXPECT_EQ(model->determineBlocksOut(0, 0, 1, 0), 3);
    EXPECT_EQ(model->determineBlocksOut(2, 0, 3, 0), 0);
    model->setTurn(PuzzleAttackModel::kTeamTwo, 0, 0);
    model->aiTakeTurn();
    // Many pairs score the same 3, and the first one looked at, the top left, is kept.
    EXPECT_EQ(model->getChoosenBlockColumn(), 0);
    EXPECT_EQ(model->getChoosenBlockRow(), 0);
}

TEST_F(PuzzleAttackModelTest, WithoutAnyUsefulSwapTheOpponentDrawsAPair)
{
    // Repeats the model's two draws, column before row, from the same seed. The column is taken
    // modulo 6 so that the target at column + 1 stays on the board. Another draw before these
    // would change the result.
    std::srand(7);
    int const column = std::rand() % 6;
    int const row = std::rand() % 6;
    std::srand(7);
    model->setTurn(PuzzleAttackModel::kTeamTwo, 0, 0);
    model->aiTakeTurn();
    EXPECT_EQ(model->getChoosenBlockColumn(), column);
    EXPECT_EQ(model->getChoosenBlockRow(), row);
    EXPECT_EQ(model->getTargetBlockColumn(), column + 1);
}

TEST_F(PuzzleAttackModelTest, TheOpponentsLastSwapEndsItsTurnBeforeTheCascadesFall)
{
    setUpOneUsefulSwap(*model);
    // One of the two moves is already used, so the coming swap is the last.
    model->setTurn(PuzzleAttackModel::kTeamTwo, 1, 0);
    // One call to choose and 19 to drag leave the blocks at 38 points, just before the swap.
    for (int step = 0; step < 20; ++step)
        model->aiTakeTurn();
    model->advanceTurn(); // the twentieth drag: swap, pops, and the turn ends in this call
    EXPECT_EQ(model->getCombatState(), PuzzleAttackModel::kBetweenTurns);
    EXPECT_EQ(model->getActingCharacter().getName(), "Ravo");
    // The cells are still popping when the turn has already passed on, so what falls afterwards
    // belongs to the time between turns.
    EXPECT_EQ(model->getGridCellState(4, 5), kPuzzleAttackPopping);
}

TEST_F(PuzzleAttackModelTest, AModelStepRunsOncePerTickAfterMoreThanFiftyMilliseconds)
{
    // This tick must come before the board is laid out, or set-up would overwrite the pattern and
    // the gap.
    model->tick(0.0f); // the first tick sets the game up
    fillPattern();
    int const types[] = {0, 1, 2, kPuzzleAttackEmpty, 3, 4};
    for (int r = 0; r < 6; ++r)
        model->setGridCell(2, r, types[r], kPuzzleAttackIdle);

    model->tick(0.05f); // not more than 0.05 s: no step
    EXPECT_EQ(model->getGridCellState(2, 2), kPuzzleAttackIdle);
    // 0.55 s have gathered, enough for many steps, but only one runs. Its two passes mark the
    // stack and move it down; a second step would already have made it idle.
    model->tick(0.5f); // one step (two passes); the excess is dropped
    EXPECT_EQ(columnTypes(2), (std::vector<int>{5, 0, 1, 2, 3, 4}));
    // Nothing was carried over from the long tick, so 0.03 s is too little and the block is still
    // falling. With 0.03 s more the next two passes let it land and come to rest.
    model->tick(0.03f);
    EXPECT_EQ(model->getGridCellState(2, 3), kPuzzleAttackFalling);
    model->tick(0.03f); // 0.06 s since the last step
    EXPECT_EQ(model->getGridCellState(2, 3), kPuzzleAttackIdle);
}

TEST_F(PuzzleAttackModelTest, ADefeatedTeamEndsTheGameAndStopsTheSteps)
{
    // Uses up the first tick's set-up, which would otherwise come after the health values are set.
    model->tick(0.0f);
    fillPattern();
    EXPECT_EQ(model->winner(), PuzzleAttackModel::kNoWinner);
    for (CharacterTraits& member : model->getTeamTwo())
        member.setRemainingHealth(-5);
    EXPECT_EQ(model->winner(), PuzzleAttackModel::kTeamOne);
    // The gap gives the blocks above something to fall into, so an idle (2, 2) after a whole
    // second shows that no step ran.
    model->setGridCell(2, 3, kPuzzleAttackEmpty, kPuzzleAttackIdle);
    model->tick(1.0f);
    EXPECT_EQ(model->getCombatState(), PuzzleAttackModel::kGameOver);
    EXPECT_FALSE(model->allowCombatInput());
    EXPECT_EQ(model->getGridCellState(2, 2), kPuzzleAttackIdle); // nothing fell

    // winner() works from the health values at the time of the call, so changing them turns the
    // result round even after the game has ended.
    for (CharacterTraits& member : model->getTeamTwo())
        member.setRemainingHealth(1);
    for (CharacterTraits& member : model->getTeamOne())
        member.setRemainingHealth(0);
    EXPECT_EQ(model->winner(), PuzzleAttackModel::kTeamTwo);
}

TEST_F(PuzzleAttackModelTest, CombatInputOnlyInTeamOnesTurnWithMovesLeft)
{
    // The untouched fixture is in team one's turn with both moves left. Each case below breaks one
    // of the conditions.
    EXPECT_TRUE(model->allowCombatInput());
    model->setTurn(PuzzleAttackModel::kTeamOne, 2, 0);
    EXPECT_FALSE(model->allowCombatInput());
    model->setTurn(PuzzleAttackModel::kTeamTwo, 0, 0);
    EXPECT_FALSE(model->allowCombatInput());
    // Team and moves are put right again first, so only the combat state can be the reason for the
    // refusal.
    model->setTurn(PuzzleAttackModel::kTeamOne, 0, 0);
    model->setCombatState(PuzzleAttackModel::kBetweenTurns);
    EXPECT_FALSE(model->allowCombatInput());
}

TEST_F(PuzzleAttackModelTest, RefillsFillEmptyTopCellsBetweenTurns)
{
    model->setGridCell(4, 0, kPuzzleAttackEmpty, kPuzzleAttackIdle);
    // This cell is empty as well but not idle, so it must wait; a refill would drop a block into a
    // cell that is still falling.
    model->setGridCell(5, 0, kPuzzleAttackEmpty, kPuzzleAttackFalling);
    model->keepScreenFull();
    EXPECT_NE(model->getGridCellType(4, 0), kPuzzleAttackEmpty);
    EXPECT_EQ(model->getGridCellType(5, 0), kPuzzleAttackEmpty);
    // Row 0, column 4: the refilled cell is the first thing the board hears of.
    EXPECT_EQ(board->calls.front(), (BoardCall{0, 4, false}));
}

} // namespace
