/*
 * Declares the one board object that the model, its policies and its states share and change in
 * turn. The grid is a vector of columns, and the inline status queries and setters all end at the
 * status of the block inside a cell. Chain, slow-motion and refresh getters derive their answers
 * from stored numbers at the moment of the call, so nothing has to be switched back when a timer
 * runs out there. Changed values go out to listeners under a text key, while the statistics record
 * is written in place through a reference.
 */
#pragma once
// The state of one board game: the grid of cells and blocks, the running chain and its
// multiplier, per-type score multipliers, the slow-motion, pop-delay and mini-game timers, the
// game's statistics, the listener registry of changed values and the saved form. It holds no
// rules beyond bookkeeping; policies, states and class powers change it through its operations.
// Game thread only. Cells are (column, row), row 0 at the top; most operations do not check
// bounds (callers pass cells inside the grid).

#include "Common/onPointer.h"
#include "Common/onSdbmHashedString.h"
#include "Common/onSmartObject.h"
#include "Game/Accounts/Statistics.h"
#include "Game/Block/BlockData.h"
#include "Game/Block/BlockInstance.h"
#include "Game/Block/BlockInstanceDescriptor.h"
#include "Game/Block/BlockSetWithFrequencies.h"
#include "Game/BlockGame/BlockGameStats.h"
#include "Game/BlockGame/BlockGridCell.h"
#include "Game/BlockGame/GameOverState.h"
#include "Game/BlockGame/IBlockGameDataListener.h"
#include "Math/onMath.h"
#include "Math/onVector2.h"

#include <map>
#include <vector>

class BlockGameData;
class IEquipmentPolicy;
class ISerializer;
class MatchedBlocks;

// Optional extension of a board; no game passes one.
class IBlockGameExtraData : public onSmartObject
{
public:
    // Takes a raw pointer while the board holds the extension by onPointer; a counted pointer in
    // both directions would form a cycle that keeps both objects alive.
    virtual void setData(BlockGameData* data) = 0;
    virtual void tick(float dt) = 0;
    virtual void serialize(ISerializer* serializer) = 0;
};

// Block type ids dropped one per tick into the first empty top cell, once the delay is over.
struct QueuedBlockSetInfo
{
    std::vector<int> mBlockTypeIds;
    // Zero by default, so a set queued without a delay has nothing to wait for.
    float mDelay = 0.0f;
};

class BlockGameData : public onSmartObject
{
public:
    // The set arrives by pointer, but the board keeps its own BlockSetWithFrequencies object in
    // mBlockSet. The statistics are kept by reference, so the record must outlive the board. The
    // extension may be null, which is what the mode builders pass.
    BlockGameData(onPointer<BlockSetWithFrequencies> set, int columns, int rows, Statistics::Game& stats,
                  onPointer<IBlockGameExtraData> extra);
    ~BlockGameData() override;

    // Geometry and cells ------------------------------------------------------------------------
    int getNumBoardColumns() const { return mColumns; }
    int getNumBoardRows() const { return mRows; }
    // Both upper bounds are exclusive: on a board of 6 columns and 9 rows, (5, 8) is the last cell
    // inside and (6, 0) is already outside.
    bool isBlockCoordinateInGrid(int x, int y) const { return x >= 0 && x < mColumns && y >= 0 && y < mRows; }
    // The conversion drops the fraction toward zero, so (2.9, 1.2) is tested as cell (2, 1).
    bool isBlockCoordinateInGrid(onVector2 const& p) const { return isBlockCoordinateInGrid(int(p.x), int(p.y)); }
    // The column index comes first because the outer vector holds columns. Writing through the
    // returned reference changes the board at once and notifies no listener.
    BlockGridCell& getCellAtLocation(int x, int y) { return mGrid[x][y]; }
    BlockGridCell const& getCellAtLocation(int x, int y) const { return mGrid[x][y]; }
    BlockInstance& getBlockAtLocation(int x, int y) { return mGrid[x][y].getCurrentBlock(); }
    BlockInstance const& getBlockAtLocation(int x, int y) const { return mGrid[x][y].getCurrentBlock(); }
    BlockInstance& getBlockAtLocation(onVector2 const& p) { return getBlockAtLocation(int(p.x), int(p.y)); }
    onPointer<BlockData const> getBlockTypeAtLocation(int x, int y) const { return mGrid[x][y].getBlockType(); }
    onPointer<BlockData const> getBlockTypeAtLocation(onVector2 const& p) const
    {
        return getBlockTypeAtLocation(int(p.x), int(p.y));
    }
    // Row by row; null (x, y untouched) when no block has the id.
    BlockInstance* getBlockWithInstanceId(int id, int& x, int& y);
    std::vector<onPointer<BlockData const>> const& getBlockSet() const { return mBlockSet.getBlockSet(); }
    BlockSetWithFrequencies const& getBlockSetWithFrequencies() const { return mBlockSet; }
    // Emptiness is a block type of its own rather than a null type. Compare with this pointer to
    // recognise an empty cell, as isBlockEmpty does.
    onPointer<BlockData const> getEmptyType() const { return mEmptyType; }
    BlockGameStats& getSessionGameStats() { return mGameStats; }
    Statistics::Game& getStatisticsRecord() { return mStatistics; }
    float getGlobalMultiplier(int typeId) const;
    void applyEquipmentPolicy(onPointer<IEquipmentPolicy> policy);

    // Changing cells ------------------------------------------------------------------------------
    void setBlockTypeAtLocation(int x, int y, onPointer<BlockData const> type);
    void changeBlockTypeAtLocation(int x, int y, onPointer<BlockData const> type);
    void setBlockTypeAtLocationToEmpty(int x, int y);
    onPointer<BlockData const> setBlockTypeAtLocationRandomlyWithoutThrees(int x, int y, bool excludeWild);
    void clearBlockAtLocation(int x, int y);
    void copyBlockStatus(int x1, int y1, int x2, int y2);
    void swapBlocks(int x1, int y1, int x2, int y2);
    void moveCellTransferableData(int x1, int y1, int x2, int y2);
    void setGridCellAtLocationToDisallowBlocks(int x, int y);
    // Like the other inline status setters, this overwrites whatever status the block had. Whether
    // the change is allowed, for instance in the middle of a pop, is for the caller to decide.
    void setBlockStatusAtLocationToMovable(int x, int y) { getBlockAtLocation(x, y).setStatus(BlockInstance::Movable); }
    void setBlockStatusAtLocationToLocked(int x, int y) { getBlockAtLocation(x, y).setStatus(BlockInstance::Locked); }
    void setBlockStatusAtLocationToPoppingThisFrame(int x, int y)
    {
        getBlockAtLocation(x, y).setStatus(BlockInstance::PoppingThisFrame);
    }
    void setBlockStatusAtLocationToDisabled(int x, int y)
    {
        getBlockAtLocation(x, y).setStatus(BlockInstance::Disabled);
    }
    void setColumnNeedsAttention(int x, bool immediate);
    void setColumnDoesNotNeedAttention(int x);
    void collectBlocksOfType(onPointer<BlockData const> type, std::vector<BlockInstanceDescriptor>& out) const;
    void destroyTwoRowsOfBlocks();

    // Queries ---------------------------------------------------------------------------------------
    bool isBlockEmpty(int x, int y) const { return getBlockTypeAtLocation(x, y).get() == mEmptyType.get(); }
    // Looks at the cell and not at the block in it, so a cell can hold the empty type and still
    // refuse blocks.
    bool isCellAcceptingBlocks(int x, int y) const
    {
        return getCellAtLocation(x, y).getCellStatus() == BlockGridCell::AcceptsBlocks;
    }
    // A block has one status at a time, so at most one of the five inline queries that start here
    // is true for a given cell.
    bool isBlockMovable(int x, int y) const { return statusAt(x, y) == BlockInstance::Movable; }
    bool isBlockLocked(int x, int y) const { return statusAt(x, y) == BlockInstance::Locked; }
    bool isBlockFalling(int x, int y) const { return statusAt(x, y) == BlockInstance::Falling; }
    bool isBlockWaitingToFall(int x, int y) const { return statusAt(x, y) == BlockInstance::WaitingToFall; }
    // PoppingThisFrame is a status apart from Popping. The model runs the pop timer only for
    // Popping, so a block marked this way is not counted down until its status has moved on.
    bool isBlockPoppingThisFrame(int x, int y) const { return statusAt(x, y) == BlockInstance::PoppingThisFrame; }
    bool isBlockPopping(int x, int y) const;
    bool isBlockMovableByPlayer(int x, int y) const;
    bool shouldBlockIncreaseChainLengthOnMatch(int x, int y) const;
    bool isBlockFallingInDirection(onVector2 const& pos, onVector2 const& dir) const;
    bool areBlocksFallingIntoLocation(int x, int y, onVector2 const& ignore) const;
    bool getBlockThatWantsToFallIntoLocation(int x, int y, BlockInstanceDescriptor& out) const;
    bool isBlockSurroundedByTwoWildBlocksInDirection(onVector2 const& pos, onVector2 const& dir) const;
    bool areAnyBlocksPopping() const;
    bool doesAnyBlockNeedAttention() const;
    bool areAllBlocksInColumnMovable(int x) const;
    bool isColumnFullAndMovable(int x) const;
    // Returns a stored flag without scanning the grid, so a cell changed since the flag was last
    // written is not reflected yet.
    bool isGridSettled() const { return mGridSettled; }
    bool isChainMiniGameActive() const { return false; }

    // Matching ----------------------------------------------------------------------------------------
    bool isMatchableType(bool onlyMovable, onVector2 const& pos, onPointer<BlockData const> const& type) const;
    bool isMatchableType(bool onlyMovable, onVector2 const& posA, onVector2 const& posB) const;
    bool causesAThreeSome(onPointer<BlockData const> const& type, int x, int y, bool onlyMovable, onVector2* outA,
                          onVector2* outB) const;

    // Chain and statistics ----------------------------------------------------------------------------
    // The longest chain a restored game may hold; past it the save is damaged.
    static constexpr float kLongestChain = 1000000.0f;
    // The chain is kept as a float, and a plain cast of a float outside the unsigned range is
    // undefined in C++, hence the saturating conversion.
    unsigned int getChainLength() const { return onMath::SATURATED<unsigned int>(mChainLength); }
    // The one is added before the conversion, so no chain gives a multiplier of 1 and a chain of 3
    // gives 4.
    unsigned int getChainMultiplier() const { return onMath::SATURATED<unsigned int>(mChainLength + 1.0f); }
    // Gives the stored float itself; use it where a fraction of a chain matters, since
    // getChainLength returns a whole number.
    float getClearedChainLength() const { return mChainLength; }
    void adjustClearedChainLength(float delta);
    unsigned int getNumSetsMatchedSinceLastChain() const { return mSetsMatchedSinceLastChain; }
    int getNumChainedFireBlockMatches() const { return mChainedMatches; }
    float getNumBlocksClearedDuringChain() const { return mBlocksClearedDuringChain; }
    onPointer<BlockData const> getExpectedBlockTypeForChains() const;
    int getExpectedChainResourceIndex() const { return mExpectedChainResource; }
    void onBlocksCleared(MatchedBlocks& matched);
    void checkIfGridIsSettled();

    // Time --------------------------------------------------------------------------------------------
    void tick(float dt);
    void startSlowMotion(float gameTimeScale, float viewTimeScale, float duration);
    // The stored scale counts only while time remains. With a stored scale of 0.25 and 1.5
    // remaining this returns 0.25; with 0 remaining it returns 1, whatever scale the last slow
    // motion left behind.
    float getGameTimeScale() const { return mSlowMotionRemaining > 0.0f ? mSlowMotionGameScale : 1.0f; }
    float getViewTimeScale() const { return mSlowMotionRemaining > 0.0f ? mSlowMotionViewScale : 1.0f; }
    // The stored scales ignore the timer and are 0 until a slow motion has been set. Code that
    // scales time needs getGameTimeScale or getViewTimeScale instead, or time would stand still.
    float getStoredGameTimeScale() const { return mSlowMotionGameScale; }
    float getStoredViewTimeScale() const { return mSlowMotionViewScale; }
    float getRemainingSlowMotion() const { return mSlowMotionRemaining; }
    // Replaces both the delay and its duration; a second call does not add to the first.
    void setAdditionalPopDelay(float delay, float duration)
    {
        mAdditionalPopDelay = delay;
        mPopDelayOverrideRemaining = duration;
    }
    // Does not look at the remaining duration, unlike the slow-motion getters, so the delay
    // applies until something writes a new value to it.
    float getAdditionalPopDelay() const { return mAdditionalPopDelay; }
    float getRemainingTapToPopMiniGameTime() const { return mTapToPopRemaining; }
    // The remaining and total times of a mini-game are stored separately and unclamped. A caller
    // that starts one sets both, or a ratio of the two would be wrong.
    void setRemainingTapToPopMiniGameTime(float t) { mTapToPopRemaining = t; }
    float getTotalTapToPopMiniGameTime() const { return mTapToPopTotal; }
    void setTotalTapToPopMiniGameTime(float t) { mTapToPopTotal = t; }
    float getRemainingDragToSwapMiniGameTime() const { return mDragToSwapRemaining; }
    void setRemainingDragToSwapMiniGameTime(float t) { mDragToSwapRemaining = t; }
    float getTotalDragToSwapMiniGameTime() const { return mDragToSwapTotal; }
    void setTotalDragToSwapMiniGameTime(float t) { mDragToSwapTotal = t; }
    // Adds to the hold instead of replacing it: calls with 2 and then 3, with no time run off
    // between them, hold the refresh for 5.
    void stopRefreshingBlocks(float seconds) { mRefreshHoldTime += seconds; }
    float getRefreshHoldTime() const { return mRefreshHoldTime; }
    // Written as a negated comparison, so zero and negative times allow ticking, and so does a
    // NaN, for which every ordering comparison is false.
    bool isRefreshTickingAllowed() const { return !(mRefreshHoldTime > 0.0f); }
    void setBoardNeedsRefresh(bool needs) { mBoardNeedsRefresh = needs; }
    bool getBoardNeedsRefresh() const { return mBoardNeedsRefresh; }
    void notifyOfOrientation(UIDeviceOrientation orientation) { mOrientation = orientation; }
    UIDeviceOrientation getOrientation() const { return mOrientation; }
    double getTimePlayed() const { return mTimePlayed; }
    void onGameOver();
    // Hands out the live queue, so callers append to it directly. Growing it may move the entries,
    // so do not keep a reference to one of them.
    std::vector<QueuedBlockSetInfo>& getQueuedBlockSetDrops() { return mQueuedDrops; }

    // Listeners and saving -------------------------------------------------------------------------
    // The listener is not owned and never removed.
    void addListenerForData(char const* key, IBlockGameDataListener* listener);
    // The registry is keyed by a hashed string, so the key must be spelled exactly as it was when
    // the listener was added.
    void notifyDataChanged(char const* key, float oldValue, float newValue);
    // One method serves both saving and loading; the serializer knows the direction.
    void serialize(ISerializer* serializer);
    // The model calls this after reading a save, when the types on the grid may differ from those
    // of the board that was built at the start.
    void loadSupportingAssetsForCurrentBlockTypes();

private:
    BlockInstance::Status statusAt(int x, int y) const { return getBlockAtLocation(x, y).getStatus(); }
    bool isWildAt(onVector2 const& p) const;
    bool isMatchable(bool onlyMovable, int x, int y, BlockData const* type) const;
    void processQueuedDrops(float dt);
    void sendMultiplier(float oldChain, float newChain);

    BlockSetWithFrequencies mBlockSet;
    std::map<int, float> mGlobalMultipliers;
    float mRefreshHoldTime = 0.0f;
    BlockGameStats mGameStats;
    std::vector<std::vector<BlockGridCell>> mGrid;
    // Neither size has a default, so the constructor must set both. They must agree with the
    // dimensions of mGrid, because the bounds checks use these numbers and never ask the vectors.
    int mColumns;
    int mRows;
    bool mBoardNeedsRefresh = false;
    UIDeviceOrientation mOrientation = 0;
    // A reference member is bound once and cannot be reseated, so a board writes to the same
    // record for its whole life and cannot be assigned over.
    Statistics::Game& mStatistics;
    double mTimePlayed = 0.0;
    bool mGridSettled = false;
    float mChainLength = 0.0f;
    float mBlocksClearedDuringChain = 0.0f;
    unsigned int mSetsMatchedSinceLastChain = 0;
    int mExpectedChainResource = 0;
    int mChainedMatches = 0;
    onPointer<IBlockGameExtraData> mExtraData;
    float mSlowMotionRemaining = 0.0f;
    // Both scales start at zero, which would freeze time if it were applied. The time scale
    // getters return 1 as long as mSlowMotionRemaining is zero, so the starting value stays out of
    // sight.
    float mSlowMotionGameScale = 0.0f;
    float mSlowMotionViewScale = 0.0f;
    float mLastSlowMotionDuration = 0.0f;
    float mAdditionalPopDelay = 0.0f;
    float mPopDelayOverrideRemaining = 0.0f;
    float mTapToPopRemaining = 0.0f;
    float mTapToPopTotal = 0.0f;
    float mDragToSwapRemaining = 0.0f;
    float mDragToSwapTotal = 0.0f;
    // Several listeners can share one key. As entries hold raw pointers, a registered listener has
    // to live for as long as the board may still notify.
    std::map<onSdbmHashedString, std::vector<IBlockGameDataListener*>> mListeners;
    std::vector<QueuedBlockSetInfo> mQueuedDrops;
    // Emptiness is decided by comparing addresses, so cleared cells must hold this very object and
    // not an equal copy.
    onPointer<BlockData const> mEmptyType;
};
