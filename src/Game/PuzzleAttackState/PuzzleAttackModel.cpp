/*
 * Runs a block-matching duel between two teams. Once per timed step, nviTick pops runs, lets
 * blocks fall, refills the top row between turns and then advances the turn. Pops made during a
 * turn become damage to the other team. The player's drags and the opponent's simulated ones share
 * the same chosen and target cells, and both end in swapChoosenBlocks, which pops at once without
 * waiting for a step. setUpGame has to run before play, because the constructor leaves the grid
 * empty, and popping cells hold up the turn until cellFinishedAnimating releases them.
 */
#include "Game/PuzzleAttackState/PuzzleAttackModel.h"

#include "Game/PuzzleAttackState/FindSibling.h"
#include "Game/PuzzleAttackState/IPuzzleAttackView.h"
#include "Game/PuzzleAttackState/PuzzleAttackViewBoard.h"
#include "Host/Foundation/Log.h"

#include <cstdlib>
#include <cstring>

ON_IMPLEMENT_RTTI(PuzzleAttackModel, IGameComponent);

PuzzleAttackModel::PuzzleAttackModel(std::vector<CharacterTraits> const& teamOne,
                                     std::vector<CharacterTraits> const& teamTwo)
    : mTeamOne(teamOne), mTeamTwo(teamTwo), mTeamOneSize(int(teamOne.size())), mTeamTwoSize(int(teamTwo.size()))
{
    // Sizes are known before the first tick, so winner() asked early sees two living teams
    // rather than "both defeated".
    for (int c = 0; c < kNumColumns; ++c)
        for (int r = 0; r < kNumRows; ++r) {
            mGridCellTypes[c][r] = kPuzzleAttackEmpty;
            mGridCellLocations[c][r] = homeLocation(c, r);
        }
}

onVector2 PuzzleAttackModel::homeLocation(int column, int row)
{
    // Row 0 is where refills enter and the last row is the floor, since collapseGrid moves blocks
    // from r to r + 1.
    return {kBoardLeft + kCellSize * float(column), kCellSize * float(row)};
}

// --- Queries ---

CharacterTraits& PuzzleAttackModel::getActingCharacter()
{
    return mActingTeam == kTeamOne ? mTeamOne[mTeamOneIndex] : mTeamTwo[mTeamTwoIndex];
}

CharacterTraits& PuzzleAttackModel::getReceivingCharacter()
{
    std::vector<CharacterTraits>& team = mActingTeam == kTeamOne ? mTeamTwo : mTeamOne;
    int const current = mActingTeam == kTeamOne ? mTeamTwoIndex : mTeamOneIndex;
    int const size = mActingTeam == kTeamOne ? mTeamTwoSize : mTeamOneSize;
    // Searches from the team's current member and wraps round: with three members and current 1,
    // the order is 1, 2, 0. If all are defeated, the current one is returned, so the caller still
    // gets a valid reference.
    for (int k = 0; k < size; ++k) {
        CharacterTraits& member = team[(current + k) % size];
        if (member.getRemainingHealth() > 0)
            return member;
    }
    return team[current];
}

bool PuzzleAttackModel::allowCombatInput() const
{
    // The move count is tested as well because the state stays kTurnInProgress while the last
    // swap's blocks pop and fall; without it a further swap could slip in during that time.
    return mCombatState == kTurnInProgress && mActingTeam == kTeamOne && mMovesThisTurn < mMovesPerTurn;
}

int PuzzleAttackModel::winner() const
{
    // Damage is not clamped, so health of 0 and health below 0 both count as defeated.
    auto living = [](std::vector<CharacterTraits> const& team, int size) {
        int alive = 0;
        for (int i = 0; i < size; ++i)
            alive += team[i].getRemainingHealth() > 0 ? 1 : 0;
        return alive;
    };
    int const teamOneAlive = living(mTeamOne, mTeamOneSize);
    int const teamTwoAlive = living(mTeamTwo, mTeamTwoSize);
    if (teamOneAlive == 0 && teamTwoAlive > 0)
        return kTeamTwo;
    if (teamTwoAlive == 0 && teamOneAlive > 0)
        return kTeamOne;
    if (teamOneAlive == 0 && teamTwoAlive == 0)
        ns::logWarning("This Shouldnt happen");
    return kNoWinner;
}

// --- Model step ---

bool PuzzleAttackModel::nviTick(float dt)
{
    // Tested on each tick ahead of the timer, so play stops as soon as one team is defeated: no
    // more pops, falls or turn changes follow, and blocks in mid-fall stay where they are.
    if (winner() != kNoWinner) {
        mCombatState = kGameOver;
        return true;
    }
    mTimeSinceLastStep += dt;
    if (mTimeSinceLastStep <= kStepSeconds)
        return true;
    animateBlocksGone();
    // The excess is dropped: at most one step per tick.
    mTimeSinceLastStep = 0.0f;
    // Holes made during a turn stay open until the turn has ended; only then do new blocks come
    // in.
    if (mCombatState == kBetweenTurns)
        keepScreenFull();
    advanceTurn();
    return true;
}

// --- Set-up ---

void PuzzleAttackModel::setUpGame()
{
    clearChoice();
    mTeamOneIndex = 0;
    mTeamOneSize = int(mTeamOne.size());
    mTeamTwoIndex = 0;
    mTeamTwoSize = int(mTeamTwo.size());
    mActingTeam = kTeamOne;
    resetAllPlayerHealthToMax();
    // The first bonus turn takes more than 8 popped blocks; exactly 8 is not enough.
    mBaseBonusThreshold = 8;
    mBlocksPoppedThisTurn = 0;
    mMovesPerTurn = 2;
    mMovesThisTurn = 0;
    mBonusThreshold = 8;
    for (int c = 0; c < kNumColumns; ++c)
        for (int r = 0; r < kNumRows; ++r)
            mGridCellLocations[c][r] = homeLocation(c, r);
    setUpBlocks();
    mCombatState = kTurnInProgress;
    mTimeSinceLastStep = 0.0f;
}

void PuzzleAttackModel::resetAllPlayerHealthToMax()
{
    for (CharacterTraits& member : mTeamOne)
        member.setRemainingHealth(member.getMaxHealth());
    for (CharacterTraits& member : mTeamTwo)
        member.setRemainingHealth(member.getMaxHealth());
}

void PuzzleAttackModel::setUpBlocks()
{
    // From the bottom right, so the cells below and to the right are final when a cell draws.
    for (int c = kNumColumns - 1; c >= 0; --c) {
        for (int r = kNumRows - 1; r >= 0; --r) {
            auto const& types = mGridCellTypes;
            auto makesVerticalRun = [&](int t) { return r <= 3 && t == types[c][r + 1] && t == types[c][r + 2]; };
            auto makesHorizontalRun = [&](int t) { return c <= 4 && t == types[c + 1][r] && t == types[c + 2][r]; };
            // A draw is kept only if it completes neither a vertical nor a horizontal run, and
            // each redraw is tested against both again. Each direction rules out at most one type,
            // so at least three of the five remain and the loop ends. The new game therefore
            // starts without ready-made runs.
            int t = std::rand() % 5;
            for (;;) {
                while (makesVerticalRun(t))
                    t = std::rand() % 5;
                if (!makesHorizontalRun(t))
                    break;
                t = std::rand() % 5;
            }
            mGridCellTypes[c][r] = t;
            mGridCellStates[c][r] = kPuzzleAttackIdle;
            notifyBoard(r, c, false);
        }
    }
}

// --- Runs, pops and damage ---

bool PuzzleAttackModel::standsInRun(TypeGrid const& types, int c, int r) const
{
    // Tests whether the cell is the end or the middle of three equal cells in a line; longer runs
    // are covered because each of their cells belongs to such a triple. Neighbours must be idle,
    // so falling or popping blocks don't count. The cell's own state and emptiness are not tested:
    // a caller that wants blocks only must do so, as animateBlocksGone does.
    int const t = types[c][r];
    auto same = [&](int c1, int r1, int c2, int r2) {
        return types[c1][r1] == t && types[c2][r2] == t && isIdle(c1, r1) && isIdle(c2, r2);
    };
    return (r <= 3 && same(c, r + 1, c, r + 2)) || (r >= 2 && same(c, r - 1, c, r - 2)) ||
           (r >= 1 && r <= 4 && same(c, r - 1, c, r + 1)) || (c <= 4 && same(c + 1, r, c + 2, r)) ||
           (c >= 2 && same(c - 1, r, c - 2, r)) || (c >= 1 && c <= 5 && same(c - 1, r, c + 1, r));
}

void PuzzleAttackModel::animateBlocksGone()
{
    collapseGrid();
    std::vector<BlockDescriptorOld> popped;
    // The whole list is gathered before any cell is marked. Marking during the scan would make the
    // first cell of a run no longer idle, and its neighbours would then fail standsInRun.
    for (int c = 0; c < kNumColumns; ++c)
        for (int r = 0; r < kNumRows; ++r)
            if (mGridCellTypes[c][r] != kPuzzleAttackEmpty && isIdle(c, r) && standsInRun(mGridCellTypes, c, r))
                popped.push_back({c, r, mGridCellTypes[c][r]});
    // Chain pops in later steps also count towards the turn's bonus, as the turn can't end before
    // the board has settled.
    if (mCombatState == kTurnInProgress)
        mBlocksPoppedThisTurn += int(popped.size());
    if (!popped.empty())
        onBlocksPopped(popped);
    for (BlockDescriptorOld const& cell : popped) {
        // The views have been called since the scan, so each cell is tested again before it is
        // marked.
        if (mGridCellTypes[cell.column][cell.row] != kPuzzleAttackEmpty && isIdle(cell.column, cell.row)) {
            mGridCellStates[cell.column][cell.row] = kPuzzleAttackPopping;
            notifyBoard(cell.row, cell.column, true);
        }
    }
    collapseGrid();
}

void PuzzleAttackModel::onBlocksPopped(std::vector<BlockDescriptorOld> const& popped)
{
    std::vector<onPointer<IPuzzleAttackView>> const views =
        getParent() ? getSiblingsDescendantFrom<IPuzzleAttackView>() : std::vector<onPointer<IPuzzleAttackView>>();
    // Pops from refills only inform the views; no attack is queued and no health is lost.
    if (mCombatState != kTurnInProgress) {
        for (onPointer<IPuzzleAttackView> const& view : views)
            view->onBlocksPopped(popped);
        return;
    }
    CharacterTraits& acting = getActingCharacter();
    CharacterTraits& receiving = getReceivingCharacter();
    // One point per block, doubled if at least one is blue: four blocks with one blue do 8.
    // Separate runs found in the same scan make a single attack with their sizes added.
    int damage = int(popped.size());
    bool heavy = false;
    for (BlockDescriptorOld const& cell : popped)
        heavy = heavy || cell.type == kPuzzleAttackBlue;
    if (heavy) {
        acting.queueHeavyAttack();
        damage *= 2;
    } else {
        acting.queueAttack();
    }
    receiving.queueBeenHit();
    // The views are called before the damage is applied, so the health they read is the value from
    // before this hit.
    for (onPointer<IPuzzleAttackView> const& view : views)
        view->onBlocksPopped(acting, receiving, popped);
    // Not clamped: a character may end below 0.
    receiving.setRemainingHealth(receiving.getRemainingHealth() - damage);
}

void PuzzleAttackModel::cellFinishedAnimating(int column, int row)
{
    // A late or repeated call has no effect, so it can't erase a block that has since moved into
    // the cell. Until the call comes, a popping cell keeps its type, supports the blocks above it
    // and keeps advanceTurn from seeing a settled board.
    if (mGridCellStates[column][row] != kPuzzleAttackPopping)
        return;
    mGridCellTypes[column][row] = kPuzzleAttackEmpty;
    mGridCellStates[column][row] = kPuzzleAttackIdle;
}

// --- Falling and refilling ---

void PuzzleAttackModel::collapseGrid()
{
    // One pass moves a block at most one cell. Take block A over an empty bottom cell, with B on
    // top of A. Pass 1 marks A falling and B following. Pass 2 moves A down, leaving its cell
    // vacated, and B moves into that cell. Pass 3 finds no cell below A, so A lands and B lands
    // with it. Pass 4 makes both idle, and only then can they form runs.
    auto& types = mGridCellTypes;
    auto& states = mGridCellStates;
    for (int c = 0; c < kNumColumns; ++c) {
        int gapRow = -1;
        int leadRow = -1;
        // Upward, so a stack of following blocks moves one cell per pass behind its lead.
        for (int r = kNumRows - 1; r >= 0; --r) {
            int const state = states[c][r];
            bool const hasBelow = r < kNumRows - 1;
            int const belowType = hasBelow ? types[c][r + 1] : kPuzzleAttackEmpty;
            int const belowState = hasBelow ? states[c][r + 1] : kPuzzleAttackIdle;
            if (gapRow < 0 && types[c][r] == kPuzzleAttackEmpty && state == kPuzzleAttackIdle) {
                gapRow = r;
            } else if (gapRow >= 0 && leadRow < 0 && types[c][r] != kPuzzleAttackEmpty && state == kPuzzleAttackIdle) {
                states[c][r] = kPuzzleAttackFalling;
                leadRow = r;
            } else if (state == kPuzzleAttackVacated) {
                // The cell stays vacated while a following block is above it, because that block
                // may only move into a vacated cell.
                if (!(r != 0 && states[c][r - 1] == kPuzzleAttackFollowing))
                    states[c][r] = kPuzzleAttackIdle;
            } else if (state == kPuzzleAttackFalling &&
                       (!hasBelow || belowType != kPuzzleAttackEmpty || belowState != kPuzzleAttackIdle)) {
                states[c][r] = kPuzzleAttackLanded;
            } else if (state == kPuzzleAttackFollowing && hasBelow && belowState == kPuzzleAttackLanded) {
                states[c][r] = kPuzzleAttackLanded;
            } else if (gapRow >= 0 && leadRow >= 0 && state == kPuzzleAttackIdle) {
                if (hasBelow && (belowState == kPuzzleAttackFollowing || belowState == kPuzzleAttackFalling))
                    states[c][r] = kPuzzleAttackFollowing;
            } else if ((state == kPuzzleAttackFalling && belowType == kPuzzleAttackEmpty &&
                        belowState == kPuzzleAttackIdle) ||
                       (state == kPuzzleAttackFollowing && hasBelow && belowState == kPuzzleAttackVacated)) {
                // The block moves down one cell and keeps its state there.
                types[c][r + 1] = types[c][r];
                states[c][r + 1] = state;
                types[c][r] = kPuzzleAttackEmpty;
                states[c][r] = kPuzzleAttackVacated;
                notifyBoard(r + 1, c, false);
                notifyBoard(r, c, false);
            } else if (state == kPuzzleAttackLanded) {
                states[c][r] = kPuzzleAttackIdle;
            }
        }
    }
}

void PuzzleAttackModel::keepScreenFull()
{
    // Only the top cell of a column is filled, so a deep hole takes several steps: each new block
    // has to fall away before the next can enter. These draws may form runs, which pop without
    // damage.
    for (int c = 0; c < kNumColumns; ++c) {
        if (!isEmptyAndIdle(c, 0))
            continue;
        mGridCellTypes[c][0] = std::rand() % 5;
        notifyBoard(0, c, false);
    }
    collapseGrid();
}

// --- Choosing and dragging ---

void PuzzleAttackModel::chooseBlockAt(onVector2 const& point)
{
    // Whole points first; both divisions truncate toward zero (x 50 is still column 0).
    int const column = (int(point.x) - int(kBoardLeft)) / int(kCellSize);
    int const row = int(point.y) / int(kCellSize);
    if (column < 0 || column >= kNumColumns || row < 0 || row >= kNumRows)
        return;
    if (mGridCellTypes[column][row] == kPuzzleAttackEmpty || !isIdle(column, row))
        return;
    mChoosenBlockColumn = column;
    mChoosenBlockRow = row;
    // Drag distances are measured from this point, not from the block's home, so the block doesn't
    // jump to the finger when touched.
    mChoosePoint = point;
}

void PuzzleAttackModel::moveChoosenBlockTo(onVector2 const& point)
{
    if (mChoosenBlockColumn < 0 || mChoosenBlockRow < 0)
        return;
    int const column = mChoosenBlockColumn;
    int const row = mChoosenBlockRow;
    // Only the horizontal distance counts, in whole points toward zero.
    int const dx = int(point.x - mChoosePoint.x);
    // The former target goes home first, so when the drag changes direction the neighbour on the
    // old side doesn't stay displaced.
    auto retarget = [&](int targetColumn) {
        if (mTargetBlockColumn >= 0)
            putHome(mTargetBlockColumn, mTargetBlockRow);
        mTargetBlockColumn = targetColumn;
        mTargetBlockRow = row;
    };
    if (dx > 0 && column != kNumColumns - 1)
        retarget(column + 1);
    if (dx < 0 && column != 0)
        retarget(column - 1);
    // Without a target the choice is dropped. This happens when the first move is purely vertical
    // or leads out of the board from an edge column. A neighbour that is falling or popping also
    // ends the drag.
    if (mTargetBlockColumn < 0 || !isIdle(mTargetBlockColumn, mTargetBlockRow)) {
        resetChoosenBlocks();
        return;
    }
    float const distance = float(dx);
    bool const towardsRight = dx > 0 && column != kNumColumns - 1;
    bool const towardsLeft = dx < 0 && column != 0;
    if ((towardsRight && distance < kSwapDistance) || (towardsLeft && distance > -kSwapDistance)) {
        // The two blocks slide in opposite directions: with dx 20 the chosen one is drawn 20
        // points right of its home and the neighbour 20 points left of its own.
        mGridCellLocations[column][row].x = homeLocation(column, row).x + distance;
        mGridCellLocations[mTargetBlockColumn][mTargetBlockRow].x =
            homeLocation(mTargetBlockColumn, mTargetBlockRow).x - distance;
    } else if (towardsRight || towardsLeft) {
        swapChoosenBlocks();
    }
}

void PuzzleAttackModel::swapChoosenBlocks()
{
    int const column = mChoosenBlockColumn;
    int const row = mChoosenBlockRow;
    int const targetColumn = mTargetBlockColumn;
    int const targetRow = mTargetBlockRow;
    // Only the types change places. The states stay with their cells, and the target has just been
    // found idle.
    std::swap(mGridCellTypes[column][row], mGridCellTypes[targetColumn][targetRow]);
    notifyBoard(row, column, false);
    notifyBoard(targetRow, targetColumn, false);
    // A swap costs a move whether or not it makes a run.
    ++mMovesThisTurn;
    // Both cells go home before the pop check, so the exchanged blocks are drawn at their new
    // places and the choice is free for the next drag.
    resetChoosenBlocks();
    animateBlocksGone();
}

void PuzzleAttackModel::resetChoosenBlocks()
{
    if (mChoosenBlockColumn >= 0)
        putHome(mChoosenBlockColumn, mChoosenBlockRow);
    if (mTargetBlockColumn >= 0)
        putHome(mTargetBlockColumn, mTargetBlockRow);
    clearChoice();
}

void PuzzleAttackModel::putHome(int column, int row)
{
    if (column >= 0 && column < kNumColumns && row >= 0 && row < kNumRows)
        mGridCellLocations[column][row] = homeLocation(column, row);
}

void PuzzleAttackModel::clearChoice()
{
    mChoosenBlockColumn = -1;
    mChoosenBlockRow = -1;
    mTargetBlockColumn = -1;
    mTargetBlockRow = -1;
}

// --- Turns ---

void PuzzleAttackModel::advanceTurn()
{
    // One survey of the grid serves all the decisions below: settled means that each cell is idle,
    // so nothing is popping, falling or landing.
    bool settled = true;
    bool emptyPresent = false;
    bool runPending = false;
    for (int c = 0; c < kNumColumns; ++c)
        for (int r = 0; r < kNumRows; ++r) {
            settled = settled && isIdle(c, r);
            emptyPresent = emptyPresent || mGridCellTypes[c][r] == kPuzzleAttackEmpty;
            runPending = runPending || standsInRun(mGridCellTypes, c, r);
        }

    if (mActingTeam == kTeamTwo && mCombatState == kTurnInProgress && mMovesThisTurn < mMovesPerTurn && settled)
        aiTakeTurn();

    // The survey is not repeated: an opponent's last swap ends the turn in this same step.
    if (mCombatState == kTurnInProgress && mMovesThisTurn >= mMovesPerTurn && settled) {
        // With 10 blocks popped against a threshold of 8, the same character gets 3 moves and the
        // threshold becomes 10, so another bonus takes at least 11. The threshold has to take the
        // count before the count is cleared.
        if (mBlocksPoppedThisTurn > mBonusThreshold) {
            // Bonus turn for the same character, one move longer; the next bonus needs more.
            mMovesPerTurn += 1;
            mMovesThisTurn = 0;
            mBonusThreshold = mBlocksPoppedThisTurn;
            mBlocksPoppedThisTurn = 0;
        } else {
            mMovesPerTurn = 2;
            mMovesThisTurn = 0;
            mBlocksPoppedThisTurn = 0;
            mBonusThreshold = mBaseBonusThreshold;
            handOverTurn();
        }
        // A bonus turn passes through this state too, so the board is refilled before the extra
        // moves begin.
        mCombatState = kBetweenTurns;
        return;
    }
    // Play resumes only on a full, resting board without runs; otherwise refill pops still to come
    // would be counted as the next character's attack.
    if (mCombatState == kBetweenTurns && !emptyPresent && settled && !runPending)
        mCombatState = kTurnInProgress;
}

void PuzzleAttackModel::handOverTurn()
{
    // A defeated current member loses its team's turn. Bounded: with both teams defeated (which
    // the rules never reach) the loop would not end.
    for (int attempt = 0; attempt < 2 * (mTeamOneSize + mTeamTwoSize) + 2; ++attempt) {
        // The team that just acted moves on to its next member, then the other team's current
        // member is tried. If that one is defeated, its team's index moves on as well and the turn
        // returns to the first team's next member. Both teams need at least one member because of
        // the modulo.
        CharacterTraits* candidate = nullptr;
        if (mActingTeam == kTeamOne) {
            mTeamOneIndex = (mTeamOneIndex + 1) % mTeamOneSize;
            mActingTeam = kTeamTwo;
            candidate = &mTeamTwo[mTeamTwoIndex];
        } else {
            mTeamTwoIndex = (mTeamTwoIndex + 1) % mTeamTwoSize;
            mActingTeam = kTeamOne;
            candidate = &mTeamOne[mTeamOneIndex];
        }
        if (candidate->getRemainingHealth() > 0)
            return;
    }
}

// --- The opponent ---

void PuzzleAttackModel::aiTakeTurn()
{
    // A drag under way advances by one kOpponentDragStep per call, through the same function as
    // the player's, until moveChoosenBlockTo reaches the swap distance. The opponent's swap is
    // thus spread over several steps.
    if (mChoosenBlockColumn >= 0) {
        onVector2 const& at = mGridCellLocations[mChoosenBlockColumn][mChoosenBlockRow];
        float const x = mChoosenBlockColumn < mTargetBlockColumn ? at.x + kOpponentDragStep : at.x - kOpponentDragStep;
        moveChoosenBlockTo(onVector2(x, at.y));
        return;
    }
    // Starting at -1 tells "no idle pair" apart from "pairs exist but none makes a run", which
    // gives 0.
    int best = -1;
    int bestColumn = -1;
    int bestRow = -1;
    for (int r = 0; r < kNumRows; ++r)
        for (int c = 0; c < kNumColumns - 1; ++c) {
            if (!isIdle(c, r) || !isIdle(c + 1, r))
                continue;
            int const n = determineBlocksOut(c, r, c + 1, r);
            // Ties keep the pair found first, so the topmost row wins and within it the leftmost
            // column.
            if (n > best) {
                best = n;
                bestColumn = c;
                bestRow = r;
            }
        }
    if (best < 0)
        return;
    if (best == 0) {
        // No swap makes a run: any idle pair will do.
        clearChoice();
        // This ends because a best of 0 means that the search above found at least one idle pair.
        do {
            bestColumn = std::rand() % (kNumColumns - 1);
            bestRow = std::rand() % kNumRows;
        } while (!isIdle(bestColumn, bestRow) || !isIdle(bestColumn + 1, bestRow));
    }
    mChoosenBlockColumn = bestColumn;
    mChoosenBlockRow = bestRow;
    mTargetBlockColumn = bestColumn + 1;
    mTargetBlockRow = bestRow;
    onVector2 const& at = mGridCellLocations[bestColumn][bestRow];
    // The block rests at its home here, so taking its own x as the start makes the first distance
    // equal to one drag step. The y offset has no influence on the drag.
    mChoosePoint = onVector2(at.x, at.y + kCellSize / 2.0f);
}

int PuzzleAttackModel::determineBlocksOut(int column1, int row1, int column2, int row2) const
{
    // The swap is tried on a copy, so the real grid and the board view stay untouched. The result
    // counts cells in runs across the whole grid, not just around the pair. States are read from
    // the real grid, which fits because the caller offers idle pairs only.
    TypeGrid types;
    std::memcpy(types, mGridCellTypes, sizeof types);
    std::swap(types[column1][row1], types[column2][row2]);
    int count = 0;
    for (int c = 0; c < kNumColumns; ++c)
        for (int r = 0; r < kNumRows; ++r)
            count += standsInRun(types, c, r) ? 1 : 0;
    return count;
}

// --- Test and tool use ---

void PuzzleAttackModel::setGridCell(int column, int row, int type, int state)
{
    // Writes without a range check and without telling the board, so the indices must be valid and
    // a shown board won't follow the change.
    mGridCellTypes[column][row] = type;
    mGridCellStates[column][row] = state;
}

void PuzzleAttackModel::setTurn(int actingTeam, int movesThisTurn, int blocksPoppedThisTurn)
{
    // The combat state, the moves allowed and the bonus threshold keep their values, so the result
    // depends on what was set before.
    mActingTeam = actingTeam;
    mMovesThisTurn = movesThisTurn;
    mBlocksPoppedThisTurn = blocksPoppedThisTurn;
}

void PuzzleAttackModel::notifyBoard(int row, int column, bool popping)
{
    // Looked up anew each time: the board may come and go with the state's components.
    if (PuzzleAttackViewBoard* board = findSibling<PuzzleAttackViewBoard>(*this))
        board->onBlockStateChanged(row, column, popping);
}
