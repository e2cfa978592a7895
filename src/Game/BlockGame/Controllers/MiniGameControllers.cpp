/*
 * Turns touches into block changes by asking the view which cell lies under a finger and then
 * working on the board data behind the model. The tap side only raises a flag on the block. The
 * drag side is a small state machine: a touch stores the dragged cell and a grab offset, moves
 * reposition just the drawn block, and the end either swaps two cells in the data or cancels. The
 * stored cell is the state the drag handlers share, with -1 meaning no drag, and a finished or
 * cancelled drag resets it together with the view's focus.
 */
#include "Game/BlockGame/Controllers/MiniGameControllers.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/BlockGameView.h"

#include <algorithm>

void BlockGameControllerTapToPop::onTouchesBegan(InputMessageList const& changed, InputMessageList const&)
{
    onPointer<BlockGameModel> model = getModel();
    onPointer<BlockGameView> view = getView();
    if (!hasValidViewAndModel(model, view) || !model->allowInput() || changed.size() != 1)
        return;
    onVector2 const p = get2DSpaceInput(changed[0]);
    if (isPointOnPauseButton(p))
        model->pauseTheGame();
    attemptToDestroyBlockAt(view, model, p);
}

void BlockGameControllerTapToPop::attemptToDestroyBlockAt(onPointer<BlockGameView> const& view,
                                                          onPointer<BlockGameModel> const& model,
                                                          onVector2 const& point)
{
    onPointer<BlockGameData> data = model->getBlockGameData();
    if (!data)
        return;
    // Both start at -1 so that a point for which the view fills in no cell fails the range check
    // below.
    int row = -1;
    int column = -1;
    view->getRowAndColumnForPoint(point, row, column);
    if (row < 0 || column < 0 || row >= data->getNumBoardRows() || column >= data->getNumBoardColumns())
        return;
    // The view reports row before column, but the data lookups take column first; swapping them
    // would address another cell.
    onPointer<BlockData const> type = data->getBlockTypeAtLocation(column, row);
    if (!type || type->isBlockWild() || data->isBlockEmpty(column, row))
        return;
    BlockInstance& block = data->getBlockAtLocation(column, row);
    if (block.isBlockInPlay())
        block.setFlaggedToPopForSorcerer(true);
}

BlockGameControllerDragToSwap::~BlockGameControllerDragToSwap() = default;

void BlockGameControllerDragToSwap::onTouchesBegan(InputMessageList const& changed, InputMessageList const&)
{
    onPointer<BlockGameModel> model = getModel();
    onPointer<BlockGameView> view = getView();
    if (!hasValidViewAndModel(model, view))
        return;
    // Input can be shut off while a block is still held, so the drag is cancelled here rather than
    // left hanging.
    if (!model->allowInput()) {
        cancelDrag(view.get(), model.get());
        return;
    }
    // A lone new touch during a drag changes nothing unless it hits the pause button, so a second
    // finger cannot replace the held block.
    if (changed.size() == 1) {
        onVector2 const p = get2DSpaceInput(changed[0]);
        if (isPointOnPauseButton(p)) {
            model->pauseTheGame();
        } else if (!isDragging()) {
            int row = -1;
            int column = -1;
            view->getRowAndColumnForPoint(p, row, column);
            if (row >= 0 && column >= 0 && row < model->getNumBoardRows() && column < model->getNumBoardColumns())
                tryStartDragging(p, onVector2(float(column), float(row)), view.get(), model.get());
        }
        return;
    }
    // Several touches in one message end a running drag first; exactly two then begin a swipe, and
    // more do nothing else.
    cancelDrag(view.get(), model.get());
    if (changed.size() == 2)
        view->swipeStartedAt(get2DSpaceInput(changed[0]), get2DSpaceInput(changed[1]));
}

// Expects a cell inside the grid, which the caller has checked, because the block is looked up
// before any other test. No drag state is set until the block proves to be present and in play.
void BlockGameControllerDragToSwap::tryStartDragging(onVector2 const& point, onVector2 const& cell, BlockGameView* view,
                                                     BlockGameModel* model)
{
    onPointer<BlockGameData> data = model->getBlockGameData();
    if (!data)
        return;
    int const x = int(cell.x);
    int const y = int(cell.y);
    BlockInstance& block = data->getBlockAtLocation(x, y);
    if (data->isBlockEmpty(x, y) || !block.isBlockInPlay())
        return;
    view->setFocusBlock(cell);
    mDraggedColumn = x;
    mDraggedRow = y;
    onVector2 boardOffset;
    if (view->IsA(&BlockGameScrollableView::s_RTTI))
        boardOffset = static_cast<BlockGameScrollableView*>(view)->getBoardOffset();
    // Keeps the distance from finger to block, so the block does not jump under the finger. With
    // no board offset, a block at (100, 200) grabbed at (110, 190) gives (-10, 10); moving the
    // finger to (150, 190) then draws it at (140, 200).
    mGrabOffset = boardOffset + view->getBlockCurrentPosition(x, y) - point;
    block.setIsBeingMovedFreely(true);
    block.onTouchedByHuman();
    view->teleportBlockVisualPosition(cell, point + mGrabOffset);
}

void BlockGameControllerDragToSwap::onTouchesMoved(InputMessageList const& changed, InputMessageList const&)
{
    onPointer<BlockGameModel> model = getModel();
    onPointer<BlockGameView> view = getView();
    if (!hasValidViewAndModel(model, view))
        return;
    // A drag survives only while one finger moves and input is allowed; the other branch is
    // harmless without a drag, since cancelDrag then returns at once.
    if (isDragging() && changed.size() == 1 && model->allowInput()) {
        onVector2 const p = get2DSpaceInput(changed[0]);
        int row = -1;
        int column = -1;
        view->getRowAndColumnForPoint(p, row, column);
        // Off the grid the block waits at its last drawn place and the drag goes on. The data is
        // untouched during moves, so the block is still addressed by the cell it started from.
        if (row >= 0 && column >= 0 && row < model->getNumBoardRows() && column < model->getNumBoardColumns())
            view->teleportBlockVisualPosition(onVector2(float(mDraggedColumn), float(mDraggedRow)), p + mGrabOffset);
    } else {
        cancelDrag(view.get(), model.get());
    }
    if (changed.size() == 2)
        view->swipeMovedTo(get2DSpaceInput(changed[0]), get2DSpaceInput(changed[1]));
}

void BlockGameControllerDragToSwap::onTouchesEnded(InputMessageList const& changed, InputMessageList const&)
{
    onPointer<BlockGameModel> model = getModel();
    onPointer<BlockGameView> view = getView();
    if (!hasValidViewAndModel(model, view))
        return;
    if (isDragging() && model->allowInput() && !changed.empty()) {
        if (!tryReleaseBlock(get2DSpaceInput(changed[0]), view.get(), model.get()))
            cancelDrag(view.get(), model.get());
        return;
    }
    cancelDrag(view.get(), model.get());
}

// False means nothing was swapped and the drag is still on, so the caller has to cancel it.
bool BlockGameControllerDragToSwap::tryReleaseBlock(onVector2 p, BlockGameView* view, BlockGameModel* model)
{
    onPointer<BlockGameData> data = model->getBlockGameData();
    if (!data || !isDragging())
        return false;
    // Pulls a drop near the edge inwards: on a width of 320, x = 5 becomes 30 and x = 318 becomes
    // 290. Small y values are left alone. The width must be at least 60, or the clamp's bounds
    // would cross.
    p.x = std::clamp(p.x, 30.0f, sScreenWidth - 30.0f);
    p.y = std::min(p.y, sScreenHeight - 30.0f);
    int row = -1;
    int column = -1;
    view->getRowAndColumnForPoint(p, row, column);
    // The grid test has to stay first, as it keeps the lookups after it from running on a cell
    // outside the board.
    if (!data->isBlockCoordinateInGrid(column, row) || !data->getBlockAtLocation(column, row).isBlockInPlay() ||
        !data->isBlockMovableByPlayer(column, row) || !data->isCellAcceptingBlocks(column, row))
        return false;
    onVector2 const dragged{float(mDraggedColumn), float(mDraggedRow)};
    onVector2 const target{float(column), float(row)};
    // The data is swapped before the view is told, and from here on the dragged block is found in
    // the target cell; that is why the free-moving mark is cleared there.
    data->swapBlocks(mDraggedColumn, mDraggedRow, column, row);
    view->onBlockStateChanged(mDraggedColumn, mDraggedRow, true);
    view->onBlockStateChanged(column, row, true);
    model->blockSwapped();
    view->swapBlockPositions(dragged, target, true);
    view->onMiniGameBlockDropped(target);
    data->getBlockAtLocation(column, row).setIsBeingMovedFreely(false);
    view->setFocusBlock(BlockGameView::sInvalidElement);
    mDraggedColumn = -1;
    mDraggedRow = -1;
    return true;
}

// Copes with a null view or model by skipping that half of the work, and does nothing when no drag
// is on.
void BlockGameControllerDragToSwap::cancelDrag(BlockGameView* view, BlockGameModel* model)
{
    if (!isDragging())
        return;
    onPointer<BlockGameData> data = model ? model->getBlockGameData() : nullptr;
    if (view)
        view->interpolateBlockToPosition(onVector2(float(mDraggedColumn), float(mDraggedRow)),
                                         view->getGridCellStaticPosition(mDraggedColumn, mDraggedRow), 0.25f);
    if (data && data->isBlockCoordinateInGrid(mDraggedColumn, mDraggedRow))
        data->getBlockAtLocation(mDraggedColumn, mDraggedRow).setIsBeingMovedFreely(false);
    if (view)
        view->setFocusBlock(BlockGameView::sInvalidElement);
    // Reset last, because the steps above still need the cell to find the block.
    mDraggedColumn = -1;
    mDraggedRow = -1;
}
