#pragma once
// The rule engine of one block game: a game component beside the mode's board view that owns
// the board data, the player's character, the ten policies and the current game state. Once a
// frame it ticks the state, the board data and every cell and block (pop countdowns on the raw
// frame time), and switches to the state the current one named. It gates input, forwards the
// view's taps, swipes and swaps to the policies, and saves and restores a game in progress.
//
// It runs without any view too (tests, benchmarks): popped blocks then arrive at their orbs and
// vacate their cells on the model's own clock, after the block's vacate delay.
//
// The game thread drives it; the few calls that reach it from the main thread (leaving a game
// from a menu) take the model's lock, which every entry point holds while it works.

#include "Common/onPointer.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameModelPolicies.h"
#include "Game/BlockGame/States/IBlockGameState.h"
#include "Game/Character/CharacterDescriptor.h"
#include "GameComponent/IGameComponent.h"
#include "Host/UIKit/ViewController.h"
#include "Math/onVector2.h"

#include <mutex>
#include <vector>

class BlockData;
class BlockGameView;
class CharacterDescriptor;
class IBlockGameExtraData;
class IBlockGameState;

class BlockGameModel : public IGameComponent
{
public:
    ON_DECLARE_RTTI

    BlockGameModel(onPointer<BlockGameData> data, onPointer<IBlockGameExtraData> extra,
                   onPointer<CharacterDescriptor> character, onPointer<IGridSetupPolicy> setup,
                   onPointer<ITurnPolicy> turn, onPointer<IBlockRefreshPolicy> refresh,
                   onPointer<IGameOverPolicy> gameOver, onPointer<IGridCollapsePolicy> collapse,
                   onPointer<IBlockMovePolicy> move, onPointer<IOrientationPolicy> orientation,
                   onPointer<IEquipmentPolicy> equipment, onPointer<IScorePolicy> score,
                   onPointer<IRecordPolicy> record);
    ~BlockGameModel() override;

    void setIsStartingInProgressGame(bool starting) { mIsStartingInProgressGame = starting; }
    bool isStartingInProgressGame() const { return mIsStartingInProgressGame; }

    void setUpGame();
    void serialize(ISerializer* serializer) override;
    bool allowInput();
    void pauseTheGame();
    void blockSwapped();
    void singleTapBlock(int column, int row);
    void doubleTapBlock(int column, int row);
    void swipedPartialBlockDistance(float blocks);
    void updateBlockStatesNow();
    void cellFinishedAnimating(int column, int row);
    // Leaves the running game through the state (once); safe from the main thread.
    void immediatelyEndGame();
    bool hasEnded() const { return mHasEnded; }
    // The turn policy's paused page for this game.
    ns::Ref<ui::ViewController> getSummaryController();

    BlockGameModelPolicies& getPolicies() { return mPolicies; }
    onPointer<BlockGameData> getBlockGameData() const { return mData; }
    onPointer<CharacterDescriptor> getCharacter() const { return mCharacter; }
    onPointer<IBlockGameState> getCurrentState() const { return mCurrentState; }
    int getNumBoardColumns() const;
    int getNumBoardRows() const;
    onPointer<BlockData const> getGridBlockType(int column, int row) const;
    bool didBlocksChangeOrientationThisTick() const;
    float getCurrentAngleForBlocksInRadians() const;
    static float angleForOrientation(int orientation);

    // Activates a state (deserialized: through onStateDeserialized, no onStateActivated).
    void activateState(onPointer<IBlockGameState> state, onPointer<BlockGameView> view, bool deserialized);
    // The sibling board view, or empty.
    onPointer<BlockGameView> findView();
    // Entry points reached from another thread hold this while they run.
    std::recursive_mutex& getLock() { return mLock; }

protected:
    bool nviTick(float dt) override;
    void initializeWithComponents() override { setUpGame(); }

private:
    struct PendingVacate
    {
        int column;
        int row;
        int instanceId;
        float remaining;
    };

    void tickBlockInstances(float dt, onPointer<BlockGameView> const& view);
    void tickBlock(std::vector<char>& visited, float dt, int column, int row, onPointer<BlockGameView> const& view);
    void tickHeadlessPops(float dt);
    void ensureState(onPointer<BlockGameView> const& view);

    onPointer<IBlockGameExtraData> mExtraData;
    onPointer<BlockGameData> mData;
    BlockGameModelPolicies mPolicies;
    onPointer<IBlockGameState> mCurrentState;
    onPointer<CharacterDescriptor> mCharacter;
    bool mIsStartingInProgressGame = false;
    bool mHasEnded = false;
    bool mIsSetUp = false;
    std::vector<PendingVacate> mHeadlessPops;
    std::vector<char> mVisited;
    std::recursive_mutex mLock;
};
