/*
 * Runs the mini-game in which tapped blocks pop, with its countdown in mData. Taps arrive as flags
 * on the blocks; a playing tick collects the flagged ones into a MatchedBlocks object, runs their
 * powers, reports them as cleared to the data, the policies and the view, and starts the pops. The
 * explosion and the hidden wisps are set through static calls on DefaultPoppingBehavior and so
 * outlive this object unless undone. For that reason deactivation, an immediate end and the
 * destructor all restore the defaults.
 */
#include "Game/BlockGame/States/BlockGameStateTapToPop.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Controllers/MiniGameControllers.h"
#include "Game/BlockGame/Generic/DefaultPoppingBehavior.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"
#include "Graphics/Sprite/AnimationDescriptor.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(BlockGameStateTapToPop, IBlockGameStateMiniGame);

namespace {

constexpr float kTapPopDelay = 0.1f;

// The share of the mini-game's time left (0 without a total).
float tapToPopTimeFraction(float remaining, float total) { return total > 0.0f ? remaining / total : 0.0f; }

// Can be called repeatedly, as happens when a deactivated state is later destroyed.
void restoreDefaultPops()
{
    DefaultPoppingBehavior::clearPoppingDescriptorOverride();
    DefaultPoppingBehavior::setDisplayWisps(true);
}

} // namespace

BlockGameStateTapToPop::BlockGameStateTapToPop(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data)
    : IBlockGameStateMiniGame(policies, data)
{}

BlockGameStateTapToPop::~BlockGameStateTapToPop() { restoreDefaultPops(); }

void BlockGameStateTapToPop::immediatelyEndGame() { restoreDefaultPops(); }

onPointer<IBlockGameController> BlockGameStateTapToPop::createController() const
{
    return new BlockGameControllerTapToPop();
}

void BlockGameStateTapToPop::nviOnActivated(onPointer<BlockGameView> view)
{
    // The assets are queued before the view test, so a restored mini-game asks for them even
    // without a view.
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    if (isRestoring() && catalogue)
        if (onPointer<BlockData const> sorcerer = catalogue->getBlockWithName("sorcerer"))
            sorcerer->queueLoadPoppingAssets(false);
    if (!view)
        return;
    static onPointer<AnimationDescriptor const> sorcererPoppingDescriptor;
    // The descriptor is built on the first activation with a view and then shared by later
    // mini-games.
    static bool hasInitializedDescriptor = false;
    if (!hasInitializedDescriptor) {
        sorcererPoppingDescriptor = new AnimationDescriptor("tex_fx_pop_sorcerer_explosion", 4, 4, 16, 1.5f, false);
        hasInitializedDescriptor = true;
    }
    DefaultPoppingBehavior::overridePoppingDescriptor(sorcererPoppingDescriptor);
    DefaultPoppingBehavior::setDisplayWisps(false);
    view->changeBlockPopSounds({"sfx_sorcerer_block1", "sfx_sorcerer_block2", "sfx_sorcerer_block3"});
    view->showTapToPopHud(
        tapToPopTimeFraction(mData->getRemainingTapToPopMiniGameTime(), mData->getTotalTapToPopMiniGameTime()),
        isRestoring() ? 0.0f : 0.5f);
    view->queueFullscreenTextNotice("Click Blocks!", true);
}

void BlockGameStateTapToPop::nviTickPlaying(float dt, onPointer<BlockGameView> view,
                                            onPointer<CharacterDescriptor> character)
{
    // Stored before the end test, so the value left in mData is zero or less and
    // BlockGameStatePlaying does not enter this state again for it. With 0.01 s left and a dt of
    // 0.03, -0.02 is stored. Blocks flagged but not yet collected in that last tick no longer pop;
    // clearPopFlags() drops their flags.
    float const remaining = mData->getRemainingTapToPopMiniGameTime() - dt;
    mData->setRemainingTapToPopMiniGameTime(remaining);
    if (view)
        view->setMiniGameHudProgress(tapToPopTimeFraction(remaining, mData->getTotalTapToPopMiniGameTime()));
    if (remaining <= 0.0f)
        fadeOut();
    else
        findAndProcessPoppedBlocks(view, character);
}

void BlockGameStateTapToPop::discoverFlaggedBlocks(MatchedBlocks& matched)
{
    for (int x = 0; x < mData->getNumBoardColumns(); ++x) {
        for (int y = 0; y < mData->getNumBoardRows(); ++y) {
            BlockInstance& block = mData->getBlockAtLocation(x, y);
            if (mData->isBlockEmpty(x, y) || !block.isFlaggedToPopForSorcerer())
                continue;
            // The last value of the descriptor, -1, says that the block has no pop delay of its
            // own; popBlocks() then uses 0.1 s.
            matched.addBlock(
                BlockInstanceDescriptor(unsigned(x), unsigned(y), mData->getBlockTypeAtLocation(x, y), 1.0f, -1.0f), 1,
                -1);
            // Cleared as soon as the block is collected, or the next tick would count the same tap
            // again.
            block.setFlaggedToPopForSorcerer(false);
            // Only tapped cells are noted here; blocks that powers add to matched later are not.
            mChainCells.push_back(onVector2(float(x), float(y)));
        }
    }
}

void BlockGameStateTapToPop::findAndProcessPoppedBlocks(onPointer<BlockGameView> const& view,
                                                        onPointer<CharacterDescriptor> const& character)
{
    // Powers run first, so blocks they add to matched are still cleared, scored and popped in this
    // tick. The loop reads the count anew on each pass for the same reason.
    MatchedBlocks matched(mData);
    discoverFlaggedBlocks(matched);
    for (unsigned int i = 0; i < matched.getNumBlocksInAllMatches(); ++i) {
        BlockInstanceDescriptor const d = matched.getBlockAcrossMatches(i);
        if (onPointer<BlockData const> type = mData->getBlockTypeAtLocation(int(d.mColumn), int(d.mRow)))
            type->onBeenPopped(matched, mData, view, int(d.mColumn), int(d.mRow), character);
    }
    if (matched.getNumBlocksInAllMatches() > 0) {
        mData->onBlocksCleared(matched);
        mPolicies.notifyBlocksCleared(matched, mData, view);
        if (view)
            view->onBlocksCleared(matched);
    }
    popBlocks(matched, view);
}

void BlockGameStateTapToPop::popBlocks(MatchedBlocks const& matched, onPointer<BlockGameView> const& view)
{
    for (unsigned int i = 0; i < matched.getNumBlocksInAllMatches(); ++i) {
        BlockInstanceDescriptor const& d = matched.getBlockAcrossMatches(i);
        // A delay of zero or more set in the descriptor wins over the 0.1 s. There is no stagger
        // as in ordinary play: blocks tapped in the same tick pop together.
        float const delay = d.mPopDelay < 0.0f ? kTapPopDelay : d.mPopDelay;
        mData->getBlockAtLocation(int(d.mColumn), int(d.mRow)).startPopping(delay, delay, delay, delay);
        if (view)
            view->onBlockStartPopping(onVector2(float(d.mColumn), float(d.mRow)), delay);
    }
}

// Covers the whole board, empty cells included, so that no flag is left to pop a block in a later
// mini-game.
void BlockGameStateTapToPop::clearPopFlags()
{
    for (int x = 0; x < mData->getNumBoardColumns(); ++x)
        for (int y = 0; y < mData->getNumBoardRows(); ++y)
            mData->getBlockAtLocation(x, y).setFlaggedToPopForSorcerer(false);
}

void BlockGameStateTapToPop::nviOnDeactivated(onPointer<BlockGameView> view)
{
    if (view)
        view->endMiniGameHud(0.5f);
    clearPopFlags();
    restoreDefaultPops();
}
