/*
 * Moves falling blocks one cell at a time along the current gravity. Each tick derives gravity
 * from the last notified orientation, clears the visited marks and settles the grid, handling the
 * cell a block would move into before the block itself. Settling advances falls already under way,
 * lands finished ones and asks doCalculateBlockFalling whether a block may start, wait or rest. A
 * block at rest goes from Movable to WaitingToFall to Falling, and after landing may continue into
 * the next cell without a new wait. The view may be null; positions then come from the resting
 * centres of the cells.
 */
#include "Game/BlockGame/Policies/GravityPolicies.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"

namespace {

constexpr float kWaitBeforeFall = 0.125f;
constexpr float kWaitBeforeChainFall = 0.35f;

} // namespace

onVector2 WithGravityGridCollapsePolicy::gravityForOrientation(UIDeviceOrientation o)
{
    switch (o) {
    case 3:
        return onVector2(-1.0f, 0.0f);
    case 4:
        return onVector2(1.0f, 0.0f);
    case 2:
        return onVector2(0.0f, -1.0f);
    default:
        return onVector2(0.0f, 1.0f);
    }
}

// The orientation is read once here, so the whole pass works with one gravity direction. The marks
// are rebuilt because the recursion in settle reaches cells ahead of this loop, and a second visit
// would add dt twice.
void WithGravityGridCollapsePolicy::tick(float dt, onPointer<BlockGameData> data, onPointer<BlockGameView> view)
{
    mGravity = gravityForOrientation(mOrientation);
    int const columns = data->getNumBoardColumns();
    mRows = data->getNumBoardRows();
    mVisited.assign(static_cast<std::size_t>(columns * mRows), 0);
    for (int y = 0; y < mRows; ++y)
        for (int x = 0; x < columns; ++x)
            settle(x, y, dt, *data, view.get());
}

void WithGravityGridCollapsePolicy::settle(int x, int y, float dt, BlockGameData& data, BlockGameView* view)
{
    if (!data.isBlockCoordinateInGrid(x, y))
        return;
    // Marks are stored column by column: with 10 rows, cell (2, 3) has index 23.
    char& visited = mVisited[static_cast<std::size_t>(x * mRows + y)];
    if (visited)
        return;
    visited = 1;
    BlockInstance& b = data.getBlockAtLocation(x, y);
    if (b.getStatus() == BlockInstance::Falling) {
        // A fall under way keeps the direction it started with, even if gravity has changed since.
        // Its target is settled first so that a block there can move out before this one tries to
        // land.
        onVector2 const dir = b.getDirectionBlockIsFalling();
        int const tx = x + int(dir.x);
        int const ty = y + int(dir.y);
        settle(tx, ty, dt, data, view);
        BlockInstance& falling = data.getBlockAtLocation(x, y);
        falling.tickFalling(dt);
        // A finished block whose target is still occupied stays in its cell and is looked at again
        // on the next tick.
        if (falling.isFinishedFalling() && data.isBlockCoordinateInGrid(tx, ty) && data.isBlockEmpty(tx, ty)) {
            // Read before the copy and clear below; it is passed on as the starting offset if the
            // block falls on.
            onVector2 const overshoot = falling.getOffsetDifference();
            data.copyBlockStatus(x, y, tx, ty);
            data.clearBlockAtLocation(x, y);
            // The vacated cell stays locked while another block is on its way into it, as happens
            // when a stack falls together.
            if (data.areBlocksFallingIntoLocation(x, y, onVector2(-1.0f, -1.0f)))
                data.setBlockStatusAtLocationToLocked(x, y);
            else
                data.setBlockStatusAtLocationToMovable(x, y);
            onVector2 const target{float(tx), float(ty)};
            onVector2 const source{float(x), float(y)};
            if (view) {
                view->onBlockStateChanged(tx, ty, false);
                view->resetBlockVisualPosition(target);
                view->onBlockStateChanged(x, y, false);
                view->resetBlockVisualPosition(source);
            }
            // Passing false lets the landed block go straight on to the next cell without a wait.
            // If it cannot, the fall ends here.
            if (!doCalculateBlockFalling(tx, ty, data, view, overshoot, false)) {
                data.getBlockAtLocation(tx, ty).setIsDoneFalling();
                if (view)
                    view->onBlockIsDoneFalling(target);
            }
        }
        return;
    }
    if (b.getStatus() == BlockInstance::WaitingToFall)
        b.tickWaitingToFall(dt);
    settle(x + int(mGravity.x), y + int(mGravity.y), dt, data, view);
    doCalculateBlockFalling(x, y, data, view, onVector2::ZERO, true);
}

// Returns true only when a fall was started. mayStartWait is false for the landing call, which is
// also the only case where a block with status Falling is accepted.
bool WithGravityGridCollapsePolicy::doCalculateBlockFalling(int x, int y, BlockGameData& data, BlockGameView* view,
                                                            onVector2 const& offset, bool mayStartWait)
{
    BlockInstance& b = data.getBlockAtLocation(x, y);
    BlockInstance::Status const status = b.getStatus();
    bool const mayMove = status == BlockInstance::Movable || status == BlockInstance::WaitingToFall ||
                         (status == BlockInstance::Falling && !mayStartWait);
    if (!mayMove || data.isBlockEmpty(x, y)) {
        b.setDirectionBlockWantsToFall(onVector2::ZERO);
        return false;
    }
    int const nx = x + int(mGravity.x);
    int const ny = y + int(mGravity.y);
    onVector2 const p{float(x), float(y)};
    onVector2 const n{float(nx), float(ny)};
    b.setDirectionBlockWantsToFall(mGravity);
    BlockGridCell const& source = data.getCellAtLocation(x, y);
    bool const inside = data.isBlockCoordinateInGrid(nx, ny);
    bool open = inside;
    if (open) {
        BlockGridCell const& target = data.getCellAtLocation(nx, ny);
        // The next cell must be empty or hold a block falling the same way, so a stack can follow
        // its lowest block.
        open =
            !data.areBlocksFallingIntoLocation(nx, ny, p) && data.isCellAcceptingBlocks(nx, ny) &&
            !target.doesCellCauseChainingForBlocksAbove() && target.canBlockFallInto() && source.canBlockFallOut() &&
            (data.isBlockEmpty(nx, ny) || (data.isBlockFalling(nx, ny) && data.isBlockFallingInDirection(n, mGravity)));
    }
    if (open) {
        BlockInstance& below = data.getBlockAtLocation(nx, ny);
        // The wait starts only above a Movable cell. Above a block that is already falling this
        // step is skipped, so the upper blocks do not each add a delay.
        if (b.getStatus() == BlockInstance::Movable && mayStartWait && below.getStatus() == BlockInstance::Movable) {
            b.startWaitToFall(b.shouldIncreaseChainLengthOnMatch() ? kWaitBeforeChainFall : kWaitBeforeFall);
            return false;
        }
        if (b.getInitialFallDelay() > 0.0f)
            return false;
        if (below.getStatus() == BlockInstance::WaitingToFall)
            return false;
        onVector2 const from =
            (view ? view->getBlockCurrentPosition(x, y) : BlockGameView::restCentreOfCell(x, y)) + offset;
        onVector2 const to = view ? view->getGridCellStaticPosition(nx, ny) : BlockGameView::restCentreOfCell(nx, ny);
        // The offset shortens or lengthens the path: with centres 1 apart and an offset of 0.1
        // along gravity, 0.9 remains.
        float const distance = (to - from).Length();
        b.startFalling(mGravity, offset, mGravity * distance);
        // Reserves an empty target. A target still holding a falling block is locked by settle
        // once that block leaves.
        if (data.isBlockEmpty(nx, ny))
            data.setBlockStatusAtLocationToLocked(nx, ny);
        return true;
    }
    bool waitingBelow = false;
    bool chain = false;
    bool held = false;
    if (inside) {
        BlockGridCell const& target = data.getCellAtLocation(nx, ny);
        BlockInstance const& below = target.getCurrentBlock();
        waitingBelow = below.isWaitingToFall();
        chain = data.isBlockPopping(nx, ny) || data.shouldBlockIncreaseChainLengthOnMatch(nx, ny) ||
                target.doesCellCauseChainingForBlocksAbove();
        held = !target.canBlockFallOut() || below.isBlockedByNoFallCell();
    }
    b.setIsBlockedByNoFallCell(held);
    if (chain)
        b.setIncreasesChainLengthOnMatch();
    else if (b.getStatus() != BlockInstance::Falling && b.getStatus() != BlockInstance::WaitingToFall &&
             b.shouldIncreaseChainLengthOnMatch())
        b.clearShouldIncreaseChainLengthOnMatch();
    // Both blocks are waiting, so this one keeps its status instead of being reset to Movable
    // below.
    if (waitingBelow && b.getStatus() == BlockInstance::WaitingToFall)
        return false;
    data.setBlockStatusAtLocationToMovable(x, y);
    return false;
}
