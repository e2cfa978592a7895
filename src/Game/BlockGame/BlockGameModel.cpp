/*
 * Runs one game by driving the current state, the board and the blocks in a fixed order on each
 * tick, then switching state if the current one asks for it. A block whose pop timer ends is
 * locked, and its cell is cleared later: when cellFinishedAnimating is called, or after a counted
 * delay if there is no view. Input and display calls are passed on to the policies, which may be
 * absent. Setup, ticking, saving and several outside calls take the same recursive lock, because
 * they reach each other.
 */
#include "Game/BlockGame/BlockGameModel.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Controllers/IBlockGameController.h"
#include "Game/BlockGame/Generic/OrbQueuedForPop.h"
#include "Game/BlockGame/States/BlockGameStateIntro.h"
#include "Game/BlockGame/States/BlockGameStatePlaying.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Input/IInputController.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI(BlockGameModel, IGameComponent);

namespace {

constexpr float kPi = 3.141592f;
// A nearly zero step, so that updateBlockStatesNow can run the state's block logic during a drag
// while hardly any game time passes.
constexpr float kDragStepTime = 0.001f;

} // namespace

// Only stores its parts; no policy is started and no state exists until setUpGame or a restored
// save. The braces fill mPolicies by position, so their order must match the member order of
// BlockGameModelPolicies.
BlockGameModel::BlockGameModel(onPointer<BlockGameData> data, onPointer<IBlockGameExtraData> extra,
                               onPointer<CharacterDescriptor> character, onPointer<IGridSetupPolicy> setup,
                               onPointer<ITurnPolicy> turn, onPointer<IBlockRefreshPolicy> refresh,
                               onPointer<IGameOverPolicy> gameOver, onPointer<IGridCollapsePolicy> collapse,
                               onPointer<IBlockMovePolicy> move, onPointer<IOrientationPolicy> orientation,
                               onPointer<IEquipmentPolicy> equipment, onPointer<IScorePolicy> score,
                               onPointer<IRecordPolicy> record)
    : mExtraData(extra),
      mData(data), mPolicies{setup, turn, refresh, gameOver, collapse, move, orientation, equipment, score, record},
      mCharacter(character)
{}

BlockGameModel::~BlockGameModel() = default;

// Searches the parent at each call instead of caching, so a view added later is found. The result
// is null without a parent or a view, and callers must cope with both.
onPointer<BlockGameView> BlockGameModel::findView()
{
    if (!getParent())
        return {};
    return onPointer<BlockGameView>(getParent()->getComponentByType(&BlockGameView::s_RTTI));
}

void BlockGameModel::setUpGame()
{
    // The lock must be recursive: nviTick, for example, holds it while tickHeadlessPops calls
    // cellFinishedAnimating, which locks again.
    std::lock_guard<std::recursive_mutex> hold(mLock);
    mIsSetUp = true;
    ++mData->getStatisticsRecord().mNumGamesStarted;
    // Equipment starts before the setup policy, so whatever it changes on the board is in place
    // when the grid is laid out. The view is refreshed last, once all policies have started.
    if (mPolicies.mEquipment)
        mPolicies.mEquipment->startGame(mData);
    onPointer<BlockGameView> view = findView();
    if (mPolicies.mSetup)
        mPolicies.mSetup->startGame(mData, view);
    if (mPolicies.mTurn)
        mPolicies.mTurn->startGame(mData);
    if (mPolicies.mRefresh)
        mPolicies.mRefresh->startGame(mData, view);
    if (mPolicies.mGameOver)
        mPolicies.mGameOver->startGame(mData);
    if (mPolicies.mCollapse)
        mPolicies.mCollapse->startGame(mData);
    if (mPolicies.mOrientation)
        mPolicies.mOrientation->startGame(mData);
    // A game being resumed skips the intro; its state comes from serialize instead.
    if (!mIsStartingInProgressGame)
        activateState(new BlockGameStateIntro(mPolicies, mData), view, false);
    if (view)
        view->refreshView();
}

bool BlockGameModel::nviTick(float dt)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    onPointer<BlockGameView> view = findView();
    // Returns before anything advances, so the state, the board's timers and the blocks all stand
    // still together while an effect plays.
    if (view && view->shouldPauseForEffects())
        return true;
    // Runs before the blocks are ticked, so a pop queued during this tick starts its wait on the
    // next one and gets its full delay.
    if (!view)
        tickHeadlessPops(dt);
    if (mCurrentState)
        mCurrentState->tick(dt, view, mCharacter);
    // The state has already run, so the statuses it set are seen by the block pass of the same
    // tick.
    mData->tick(dt);
    tickBlockInstances(dt, view);
    if (mCurrentState) {
        // Asked last, so a new state takes over only after the whole board has finished this tick.
        if (onPointer<IBlockGameState> next = mCurrentState->stateToChangeTo())
            activateState(next, view, false);
    }
    return true;
}

void BlockGameModel::tickBlockInstances(float dt, onPointer<BlockGameView> const& view)
{
    int const columns = mData->getNumBoardColumns();
    int const rows = mData->getNumBoardRows();
    // Refills the marks with zeros on each tick but keeps the vector's memory.
    mVisited.assign(static_cast<std::size_t>(columns * rows), 0);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            tickBlock(mVisited, dt, column, row, view);
}

void BlockGameModel::tickBlock(std::vector<char>& visited, float dt, int column, int row,
                               onPointer<BlockGameView> const& view)
{
    if (!mData->isBlockCoordinateInGrid(column, row))
        return;
    // Flattens the cell by columns: with 9 rows, (2, 3) gives 2 * 9 + 3 = 21, and the last cell of
    // a 6 by 9 board gives 53, the end of the 54 marks.
    char& mark = visited[static_cast<std::size_t>(column * mData->getNumBoardRows() + row)];
    if (mark)
        return;
    mark = 1;
    mData->getCellAtLocation(column, row).tick(dt, mData, column, row);
    BlockInstance& block = mData->getBlockAtLocation(column, row);
    block.tick(dt, mData, column, row);
    if (block.getStatus() != BlockInstance::Popping)
        return;
    block.tickPopping(dt);
    if (block.getTimeUntilPopping() > 0.0f)
        return;
    // Locking does two jobs: the block is no longer Popping, so the next tick does not pop and
    // count it again, and cellFinishedAnimating clears only locked cells.
    mData->setBlockStatusAtLocationToLocked(column, row);
    ++mData->getStatisticsRecord().mNumBlocksPopped;
    if (view) {
        // From here the view is in charge; the cell stays locked until cellFinishedAnimating is
        // called for it.
        view->onBlockPopped(column, row);
        return;
    }
    // No view launches the orbs or plays the pop: they arrive now, and the cell is vacated after
    // the block's own vacate delay.
    for (unsigned int i = 0; i < block.getNumOrbsQueuedForNextPop(); ++i)
        if (onPointer<IOrbBehavior> behaviour = block.getOrbQueuedForNextPop(i).getBehavior())
            behaviour->arriveAt(*this);
    // The orbs have arrived, so they must not remain queued and be delivered a second time.
    block.clearOrbsQueuedForNextPop();
    mHeadlessPops.push_back(
        PendingVacate{column, row, block.getUniqueInstanceId(), block.getTotalTimeTilCellVacated()});
}

void BlockGameModel::tickHeadlessPops(float dt)
{
    // Due pops are first moved to a separate list, so mHeadlessPops is no longer being walked when
    // clearing a cell changes the board.
    std::vector<PendingVacate> due;
    for (auto it = mHeadlessPops.begin(); it != mHeadlessPops.end();) {
        // A pop with a delay of 0.5 and steps of 0.25 reaches 0 on the second step and is cleared
        // then.
        it->remaining -= dt;
        if (it->remaining <= 0.0f) {
            due.push_back(*it);
            it = mHeadlessPops.erase(it);
        } else {
            ++it;
        }
    }
    for (PendingVacate const& pop : due) {
        // Must come before the block is fetched, since the board indexes its grid unchecked.
        if (!mData->isBlockCoordinateInGrid(pop.column, pop.row))
            continue;
        // If another block has taken the cell during the wait, its id differs and the old pop must
        // not clear it.
        if (mData->getBlockAtLocation(pop.column, pop.row).getUniqueInstanceId() == pop.instanceId)
            cellFinishedAnimating(pop.column, pop.row);
    }
}

void BlockGameModel::activateState(onPointer<IBlockGameState> state, onPointer<BlockGameView> view, bool deserialized)
{
    if (mCurrentState) {
        mCurrentState->onStateDeactivated(view);
        mCurrentState = nullptr;
        // Input controllers belong to the state that created them. Left in place, the old one
        // would go on handling input beside that of the new state.
        if (getParent())
            getParent()->removeComponentsWithType(&IInputController::s_RTTI);
    }
    // Set before the activation call, so code reached from there already finds the new state as
    // the current one.
    mCurrentState = state;
    if (!mCurrentState)
        return;
    // A state read from a save was built without policies or board, so it is given them here; a
    // new state received them in its constructor.
    if (!deserialized)
        mCurrentState->onStateActivated(view);
    else
        mCurrentState->onStateDeserialized(mPolicies, mData, view);
    // A state may offer no controller, and then no input controller is added.
    if (onPointer<IBlockGameController> controller = mCurrentState->createController()) {
        if (getParent())
            addSiblingComponent(onPointer<IGameComponent>(controller));
    }
}

void BlockGameModel::ensureState(onPointer<BlockGameView> const& view)
{
    // A saved game without a readable state still plays on, from ordinary play.
    if (!mCurrentState)
        activateState(new BlockGameStatePlaying(mPolicies, mData), view, false);
}

bool BlockGameModel::allowInput()
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (!mCurrentState || !mCurrentState->allowInput())
        return false;
    // Closes input as soon as the policies report an end, even if the state has not changed yet.
    if (mPolicies.checkGameOver(mData) != kGameNotOver)
        return false;
    onPointer<BlockGameView> view = findView();
    return !(view && view->shouldPauseForEffects());
}

void BlockGameModel::pauseTheGame()
{
    if (mPolicies.mTurn)
        mPolicies.mTurn->pauseTheGame(mData);
}

ns::Ref<ui::ViewController> BlockGameModel::getSummaryController()
{
    return mPolicies.mTurn ? mPolicies.mTurn->getSummaryController(mData) : ns::Ref<ui::ViewController>();
}

void BlockGameModel::blockSwapped()
{
    if (mPolicies.mTurn)
        mPolicies.mTurn->blockWasSwapped();
}

void BlockGameModel::singleTapBlock(int column, int row)
{
    if (mPolicies.mTurn)
        mPolicies.mTurn->singleTapBlock(mData, column, row, findView());
}

void BlockGameModel::doubleTapBlock(int column, int row)
{
    if (mPolicies.mTurn)
        mPolicies.mTurn->doubleTapBlock(mData, column, row, findView());
}

void BlockGameModel::swipedPartialBlockDistance(float blocks)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (mPolicies.mRefresh)
        mPolicies.mRefresh->swipedPartialBlockDistance(blocks, mData, findView());
}

void BlockGameModel::updateBlockStatesNow()
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (mCurrentState)
        mCurrentState->updateBlockStates(kDragStepTime, findView(), mCharacter);
}

void BlockGameModel::cellFinishedAnimating(int column, int row)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    // A late report for a block that is no longer locked is ignored, as is a cell outside the
    // grid.
    if (mData->isBlockCoordinateInGrid(column, row) && mData->isBlockLocked(column, row))
        mData->clearBlockAtLocation(column, row);
}

void BlockGameModel::immediatelyEndGame()
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    if (mHasEnded)
        return;
    // Set before the state is told: the lock lets the same thread in again, and a nested call must
    // find the game already ended.
    mHasEnded = true;
    if (mCurrentState)
        mCurrentState->immediatelyEndGame();
}

int BlockGameModel::getNumBoardColumns() const { return mData->getNumBoardColumns(); }
int BlockGameModel::getNumBoardRows() const { return mData->getNumBoardRows(); }

onPointer<BlockData const> BlockGameModel::getGridBlockType(int column, int row) const
{
    return mData->getBlockTypeAtLocation(column, row);
}

bool BlockGameModel::didBlocksChangeOrientationThisTick() const
{
    return mPolicies.mOrientation && mPolicies.mOrientation->didOrientationChangeThisTick();
}

// Orientation 3 is a quarter turn (about 1.57), 2 a half turn and 4 three quarters (about 4.71).
// Other values, including the 0 used when there is no orientation policy, leave blocks unrotated.
float BlockGameModel::angleForOrientation(int orientation)
{
    switch (orientation) {
    case 3:
        return kPi / 2.0f;
    case 2:
        return kPi;
    case 4:
        return kPi * 3.0f * 0.5f;
    default:
        return 0.0f;
    }
}

float BlockGameModel::getCurrentAngleForBlocksInRadians() const
{
    return angleForOrientation(mPolicies.mOrientation ? mPolicies.mOrientation->getCurrentOrientation() : 0);
}

void BlockGameModel::serialize(ISerializer* s)
{
    std::lock_guard<std::recursive_mutex> hold(mLock);
    onPointer<BlockGameView> view = findView();
    {
        // The board goes first because the turn policy is handed it while being read and should
        // find the restored one. Each section is opened even if its policy is absent, so the
        // layout of the save stays the same.
        ISerializer::Scope scope(s, "game_data");
        mData->serialize(s);
    }
    {
        ISerializer::Scope scope(s, "score");
        if (mPolicies.mScore)
            mPolicies.mScore->serialize(s);
    }
    {
        ISerializer::Scope scope(s, "turn");
        if (mPolicies.mTurn)
            mPolicies.mTurn->serialize(s, mData);
    }
    {
        ISerializer::Scope scope(s, "refresh");
        if (mPolicies.mRefresh)
            mPolicies.mRefresh->serialize(s);
    }
    {
        ISerializer::Scope scope(s, "game_over");
        if (mPolicies.mGameOver)
            mPolicies.mGameOver->serialize(s);
    }
    {
        ISerializer::Scope scope(s, "record");
        if (mPolicies.mRecord)
            mPolicies.mRecord->serialize(s);
    }
    // After a read the grid may be entirely different, so the view is redrawn before a state is
    // activated on it.
    if (view)
        view->refreshView();
    if (!s->isReading()) {
        onPointer<IBlockGameState> state = mCurrentState;
        s->serializePolymorphic("current_state", state);
        return;
    }
    // Only a game state is accepted back (the reader drops any other class); a missing or
    // unreadable state becomes ordinary play, never no state at all.
    onPointer<IBlockGameState> restored;
    s->serializePolymorphic("current_state", restored);
    mData->loadSupportingAssetsForCurrentBlockTypes();
    // Pending clears belong to the board before the load. Kept, they could empty a restored cell
    // whose block happens to have the same id.
    mHeadlessPops.clear();
    if (restored)
        activateState(restored, view, true);
    else if (mCurrentState)
        activateState(new BlockGameStatePlaying(mPolicies, mData), view, false);
    // Covers the case with neither a restored state nor a current one; otherwise a state is
    // already active and this does nothing.
    ensureState(view);
}
