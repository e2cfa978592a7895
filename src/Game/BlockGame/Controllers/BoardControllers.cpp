/*
 * Turns touches into calls on the model and view, which are looked up through the parent on each
 * event. The number of changed touches picks the gesture: one drags or taps, two swipe, and more
 * do neither. One flag carries a drag from event to event, and it is cleared together with the
 * view's chosen blocks.
 */
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Controllers/BlockGameControllerStatePlaying.h"
#include "Game/BlockGame/Controllers/IBlockGameController.h"

onPointer<BlockGameModel> IBlockGameController::getModel()
{
    if (!getParent())
        return {};
    return onPointer<BlockGameModel>(getParent()->getComponentByType(&BlockGameModel::s_RTTI));
}

onPointer<BlockGameView> IBlockGameController::getView()
{
    if (!getParent())
        return {};
    return onPointer<BlockGameView>(getParent()->getComponentByType(&BlockGameView::s_RTTI));
}

bool IBlockGameController::isPointOnPauseButton(onVector2 const& point)
{
    onPointer<BlockGameView> view = getView();
    if (!view)
        return false;
    onVector2 const at = view->getPauseButtonLocation();
    onVector2 const size = view->getPauseButtonDimensions();
    // Points exactly on an edge miss. With the base view's zero size at -100 no point can pass,
    // since x would have to be both above and below -100.
    return at.x < point.x && point.x < at.x + size.x && at.y < point.y && point.y < at.y + size.y;
}

void BlockGameControllerStatePlaying::onTouchesBegan(InputMessageList const& changed, InputMessageList const&)
{
    onPointer<BlockGameModel> model = getModel();
    onPointer<BlockGameView> view = getView();
    if (!hasValidViewAndModel(model, view))
        return;
    // Closed input also drops a selection made earlier, so an old drag cannot resume once input
    // opens again.
    if (!model->allowInput()) {
        view->resetAllChosenBlocks();
        mIsMovingBlock = false;
        return;
    }
    // This counts the touches that changed in this event, not the fingers down: two fingers
    // landing in separate events each come through here and restart the selection.
    if (changed.size() == 1) {
        view->resetAllChosenBlocks();
        mIsMovingBlock = false;
        onVector2 const p = get2DSpaceInput(changed[0]);
        if (isPointOnPauseButton(p))
            model->pauseTheGame();
        view->chooseBlockAt(p);
        if (view->isPlayerMovingABlock())
            mIsMovingBlock = true;
    } else if (changed.size() == 2) {
        view->resetAllChosenBlocks();
        mIsMovingBlock = false;
        view->swipeStartedAt(get2DSpaceInput(changed[0]), get2DSpaceInput(changed[1]));
    }
}

void BlockGameControllerStatePlaying::onTouchesMoved(InputMessageList const& changed, InputMessageList const&)
{
    onPointer<BlockGameModel> model = getModel();
    onPointer<BlockGameView> view = getView();
    if (!hasValidViewAndModel(model, view))
        return;
    if (!model->allowInput()) {
        view->resetAllChosenBlocks();
        mIsMovingBlock = false;
        return;
    }
    if (changed.size() == 1) {
        onVector2 const p = get2DSpaceInput(changed[0]);
        // A drag can also start here, when the touch began where no block could be moved or while
        // input was closed.
        if (!mIsMovingBlock) {
            view->chooseBlockAt(p);
            if (view->isPlayerMovingABlock())
                mIsMovingBlock = true;
        }
        if (mIsMovingBlock) {
            view->moveChosenBlockTo(p);
            view->singleTapBlockAt(p);
            // Runs after the view has handled the move, so the model works on the board as this
            // touch left it.
            model->updateBlockStatesNow();
        }
    } else if (changed.size() == 2) {
        view->swipeMovedTo(get2DSpaceInput(changed[0]), get2DSpaceInput(changed[1]));
    }
}

void BlockGameControllerStatePlaying::onTouchesEnded(InputMessageList const& changed, InputMessageList const&)
{
    onPointer<BlockGameModel> model = getModel();
    onPointer<BlockGameView> view = getView();
    if (!hasValidViewAndModel(model, view))
        return;
    view->resetAllChosenBlocks();
    mIsMovingBlock = false;
    // Lifting two fingers together ends the swipe without counting as a tap.
    if (changed.size() != 1)
        return;
    onVector2 const p = get2DSpaceInput(changed[0]);
    // Other tap counts, such as 0 or 3, call nothing.
    if (changed[0].mTapCount == 2)
        view->doubleTapBlockAt(p);
    else if (changed[0].mTapCount == 1)
        view->singleTapBlockAt(p);
}

void BlockGameControllerStatePlaying::tick(float)
{
    onPointer<BlockGameModel> model = getModel();
    onPointer<BlockGameView> view = getView();
    // Covers input closing while a finger rests still: no move event arrives then, so the drag is
    // dropped from here.
    if (hasValidViewAndModel(model, view) && !model->allowInput()) {
        view->resetAllChosenBlocks();
        mIsMovingBlock = false;
    }
}
