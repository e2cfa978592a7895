/*
 * Runs the mini-game in which blocks are dragged, working on the countdown and the board held in
 * mData. Activation shows the HUD and the notice; a playing tick then takes dt off the stored time
 * and either calls fadeOut() once it is used up or carries out a pending board refresh.
 * Deactivation first sends home blocks that are still being carried, then walks the board again to
 * hand out the chain-length buff. A null view skips the HUD and block animations, while the
 * countdown and the buffs go on without it.
 */
#include "Game/BlockGame/States/BlockGameStateDragToSwap.h"

#include "Game/Block/BlockBuffs/BlockBuffAdjustChainLength.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/Block/GameParameterKeys.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Controllers/MiniGameControllers.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(BlockGameStateDragToSwap, IBlockGameStateMiniGame);

namespace {

// The share of the mini-game's time left (0 without a total).
float timeFraction(float remaining, float total) { return total > 0.0f ? remaining / total : 0.0f; }

} // namespace

BlockGameStateDragToSwap::BlockGameStateDragToSwap(BlockGameModelPolicies const& policies,
                                                   onPointer<BlockGameData> data)
    : IBlockGameStateMiniGame(policies, data)
{}

onPointer<IBlockGameController> BlockGameStateDragToSwap::createController() const
{
    return new BlockGameControllerDragToSwap();
}

void BlockGameStateDragToSwap::nviOnActivated(onPointer<BlockGameView> view)
{
    // Comes before the view test, so a restored mini-game queues the illusionist's popping assets
    // even without a view.
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    if (isRestoring() && catalogue)
        if (onPointer<BlockData const> illusionist = catalogue->getBlockWithName("illusionist"))
            illusionist->queueLoadPoppingAssets(false);
    if (!view)
        return;
    view->setFocusBlock(BlockGameView::sInvalidElement);
    view->showDragToSwapHud(
        timeFraction(mData->getRemainingDragToSwapMiniGameTime(), mData->getTotalDragToSwapMiniGameTime()),
        isRestoring() ? 0.0f : 0.5f);
    view->queueFullscreenTextNotice("Drag Blocks!", true);
}

void BlockGameStateDragToSwap::nviTickPlaying(float dt, onPointer<BlockGameView> view, onPointer<CharacterDescriptor>)
{
    // The reduced time is stored before the end test, so mData holds zero or less when the fade
    // starts. BlockGameStatePlaying enters this state only for a time above zero, so the same
    // countdown cannot start it twice. With 0.01 s left and a dt of 0.03, -0.02 is stored.
    float const remaining = mData->getRemainingDragToSwapMiniGameTime() - dt;
    mData->setRemainingDragToSwapMiniGameTime(remaining);
    if (view)
        view->setMiniGameHudProgress(timeFraction(remaining, mData->getTotalDragToSwapMiniGameTime()));
    if (remaining <= 0.0f) {
        fadeOut();
        return;
    }
    if (mData->getBoardNeedsRefresh()) {
        // Cleared before the turn policy is asked, so a refresh it refuses is dropped and not kept
        // for a later tick.
        mData->setBoardNeedsRefresh(false);
        if (mPolicies.mRefresh) {
            onPointer<ITurnPolicy> const& turn = mPolicies.mRefresh->getTurnPolicy();
            if (!turn || turn->allowRefreshOfBlocks())
                mPolicies.mRefresh->nviRefreshBlocks(mData, view);
        }
    }
}

void BlockGameStateDragToSwap::nviOnDeactivated(onPointer<BlockGameView> view)
{
    if (view)
        view->endMiniGameHud(0.5f);
    // A block still carried when the mini-game ends (the finger stayed still through the fade)
    // goes home: its controller leaves with the state and would never let it go.
    for (int c = 0; c < mData->getNumBoardColumns(); ++c) {
        for (int r = 0; r < mData->getNumBoardRows(); ++r) {
            BlockInstance& block = mData->getBlockAtLocation(c, r);
            if (!block.isBeingMovedFreely())
                continue;
            block.setIsBeingMovedFreely(false);
            if (view) {
                view->interpolateBlockToPosition(onVector2(float(c), float(r)), view->getGridCellStaticPosition(c, r),
                                                 0.25f);
                view->setFocusBlock(BlockGameView::sInvalidElement);
            }
        }
    }
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    onPointer<BlockData const> illusionist = catalogue ? catalogue->getBlockWithName("illusionist") : nullptr;
    // Without a catalogue or an illusionist entry the level is -1, and the buffs are still added.
    int const level = illusionist ? illusionist->getBlockLevel() : -1;
    for (int r = 0; r < mData->getNumBoardRows(); ++r) {
        for (int c = 0; c < mData->getNumBoardColumns(); ++c) {
            BlockInstance& block = mData->getBlockAtLocation(c, r);
            if (mData->isBlockEmpty(c, r) || !block.isBlockInPlay())
                continue;
            onPointer<BlockBuffAdjustChainLength> buff(
                new BlockBuffAdjustChainLength(GameParameterKeys::sIllusionistChainParams, level, "", false, nullptr));
            buff->setRemoveOnceBlockSettles(true);
            buff->setInstanceTypeHash(onSdbmHashedString("illusionist_multiplier_buff"));
            block.getBuffs().addBuff(onPointer<IBlockGameBuff>(buff), mData, c, r);
            // Blocks that are falling or about to fall also get the chain mark on top of the buff;
            // blocks in other states get the buff alone.
            if (block.getStatus() == BlockInstance::Falling || block.getStatus() == BlockInstance::WaitingToFall)
                block.setIncreasesChainLengthOnMatch();
        }
    }
}
