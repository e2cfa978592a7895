#pragma once
// Gravity: the collapse policy lets blocks wait briefly and fall cell by cell in the gravity
// direction of the orientation (marking blocks that will extend a chain); the move policy says
// whether gravity is horizontal.

#include "Game/BlockGame/Policies/IBlockMovePolicy.h"
#include "Game/BlockGame/Policies/IGridCollapsePolicy.h"
#include "Math/onVector2.h"

#include <vector>

class WithGravityGridCollapsePolicy : public IGridCollapsePolicy
{
public:
    void tick(float dt, onPointer<BlockGameData> data, onPointer<BlockGameView> view) override;
    void notifyOfOrientation(UIDeviceOrientation o) override { mOrientation = o; }

    // 3 -> (-1, 0), 4 -> (1, 0), 2 -> (0, -1), anything else towards the bottom row.
    static onVector2 gravityForOrientation(UIDeviceOrientation o);
    onVector2 const& getGravityDirection() const { return mGravity; }

private:
    void settle(int x, int y, float dt, BlockGameData& data, BlockGameView* view);
    bool doCalculateBlockFalling(int x, int y, BlockGameData& data, BlockGameView* view, onVector2 const& offset,
                                 bool mayStartWait);

    UIDeviceOrientation mOrientation = 1;
    onVector2 mGravity;
    std::vector<char> mVisited;
    int mRows = 0;
};

class ByOrientationBlockMovePolicy : public IBlockMovePolicy
{
public:
    void notifyOfOrientation(UIDeviceOrientation o) override { mOrientation = o; }
    bool blocksMoveHorizontalInPlane() const override { return mOrientation == 3 || mOrientation == 4; }

private:
    UIDeviceOrientation mOrientation = 0;
};
