#pragma once
// The rising board: a disabled row waits in the logical bottom row; after an interval that
// shrinks with the speed level the board shifts one row towards the logical top and a new
// waiting row is drawn. A scrollable view slides the board up by the elapsed fraction of one
// cell meanwhile; a two-finger swipe hurries it. Upside down the top and bottom swap roles.

#include "Game/BlockGame/Policies/IBlockRefreshPolicy.h"

class IncreaseFromBottomOverTimeRefresPolicy : public IBlockRefreshPolicy
{
public:
    IncreaseFromBottomOverTimeRefresPolicy(onPointer<ITurnPolicy> turn, bool allowWildBlocks,
                                           unsigned int startingLevel);

    void startGame(onPointer<BlockGameData> data, onPointer<BlockGameView> view) override;
    void tick(float dt, onPointer<BlockGameData> data, onPointer<BlockGameView> view) override;
    void notifyOfOrientation(UIDeviceOrientation o, onPointer<BlockGameData> data) override;
    void onBlocksCleared(MatchedBlocks const& matched) override;
    void swipedPartialBlockDistance(float distance, onPointer<BlockGameData> data,
                                    onPointer<BlockGameView> view) override;
    void serialize(ISerializer* s) override;
    void onLevelUp(unsigned int level) override;
    void nviRefreshBlocks(onPointer<BlockGameData> data, onPointer<BlockGameView> view) override;

    // LERP(20, 0.75, level / 100) seconds, never below 0.75 s (see the .cpp).
    static float intervalForLevel(float level);

    float getTimeSinceLastRefresh() const { return mTimeSinceLastRefresh; }
    float getSpeedLevel() const { return mSpeedLevel; }
    int getLogicalTopRow() const { return mTopRow; }
    int getLogicalBottomRow() const { return mBottomRow; }
    int getWalkDirection() const { return mWalk; }
    bool isRefreshForced() const { return mRefreshForced; }
    bool isNextRowReady() const { return mNextRowReady; }
    int getNumBlocksOutSoFar() const { return mBlocksOutSoFar; }
    bool areWildBlocksAllowed() const { return mAllowWildBlocks; }

    static constexpr float kRowOffset = 48.0f;

private:
    void generateNextLine(BlockGameData& data, BlockGameView* view);
    void adjustTimeElapsedSinceLastRefresh(float d, BlockGameData& data, BlockGameView* view);
    void doRefreshWith(BlockGameData& data, BlockGameView* view, int from, int to, int step);

    float mTimeSinceLastRefresh = 0.0f;
    int mBlocksOutSoFar = 0;
    int mOrientation = 0;
    bool mRefreshForced = false;
    bool mNextRowReady = true;
    float mSpeedLevel;
    bool mAllowWildBlocks;
    int mTopRow = 0;
    int mBottomRow = 0;
    int mWalk = 1;
    int mRows = 0;
};
