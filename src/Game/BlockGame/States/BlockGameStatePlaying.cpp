/*
 * Drives ordinary play, one step per tick, over the board in mData and the shared policies. A step
 * scales the time, ticks the policies, lets blocks collapse, gathers the matches in one
 * MatchedBlocks object and passes it through class powers, scoring and popping in that order. That
 * order matters because the clearing updates the chain length from which the pop delay is then
 * taken. Time left for a mini-game, or a game-over result, makes it change to another state.
 */
#include "Game/BlockGame/States/BlockGameStatePlaying.h"

#include "Audio/AQWrapper.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Controllers/BlockGameControllerStatePlaying.h"
#include "Game/BlockGame/Generic/IPoppingBehavior.h"
#include "Game/BlockGame/Generic/MatchedBlocks.h"
#include "Game/BlockGame/States/BlockGameStateDragToSwap.h"
#include "Game/BlockGame/States/BlockGameStateOutro.h"
#include "Game/BlockGame/States/BlockGameStateTapToPop.h"
#include "Game/Character/CharacterDescriptor.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(BlockGameStatePlaying, IBlockGameState);

namespace {

constexpr float kBaseDelay = 0.525f;
constexpr float kShortChainDelay = 1.275f;
constexpr float kMinimumTableDelay = 0.75f;
constexpr float kPerSetReduction = 0.2f;
constexpr float kStagger = 0.1f;
constexpr float kInstant = 0.00001f;

void vibrateDevice()
{
    if (AQWrapper* audio = AQWrapper::Instance())
        audio->vibrateDeviceNow();
}

} // namespace

// Held as a pointer so that setVibrator() can replace it; a null pointer turns the vibration off.
BlockGameStatePlaying::Vibrator BlockGameStatePlaying::sVibrator = &vibrateDevice;

// Indexed by chain length in popDelayFor(), which answers a length of 0 before reading the table
// and uses the last entry for lengths of 35 and more.
const float BlockGameStatePlaying::sPopDelayTable[36] = {
    3.5f,  3.3f, 3.1f,  2.9f, 2.7f,  2.5f, 2.6f,  2.3f, 2.2f,  2.1f, 2.0f,  1.9f, 1.8f,  1.7f, 1.6f,  1.5f, 0.95f, 0.9f,
    0.85f, 0.8f, 0.75f, 0.7f, 0.65f, 0.6f, 0.55f, 0.5f, 0.45f, 0.4f, 0.35f, 0.3f, 0.25f, 0.2f, 0.15f, 0.1f, 0.05f, 0.0f,
};

BlockGameStatePlaying::BlockGameStatePlaying(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data)
    : IBlockGameState(policies, data)
{}

float BlockGameStatePlaying::popDelayFor(unsigned int c, unsigned int setsSinceChain)
{
    if (c == 0)
        return kBaseDelay;
    float const t = sPopDelayTable[c > 34 ? 35 : c];
    float const base = t < kMinimumTableDelay ? kShortChainDelay : t + kBaseDelay;
    float const delay = base - kPerSetReduction * float(setsSinceChain);
    return delay < kBaseDelay ? kBaseDelay : delay;
}

void BlockGameStatePlaying::tick(float dt, onPointer<BlockGameView> view, onPointer<CharacterDescriptor> character)
{
    // Mini-games are looked for before anything is ticked, so the policies stand still in the tick
    // that starts one. If both countdowns are above zero, tap-to-pop goes first.
    if (mData->getRemainingTapToPopMiniGameTime() > 0.0f) {
        changeTo(new BlockGameStateTapToPop(mPolicies, mData));
        return;
    }
    if (mData->getRemainingDragToSwapMiniGameTime() > 0.0f) {
        changeTo(new BlockGameStateDragToSwap(mPolicies, mData));
        return;
    }
    // Compared before and after the whole step, so the record policy hears of one change per tick,
    // from the first value to the last.
    unsigned int const multiplier = mData->getChainMultiplier();
    tickPolicies(dt * mData->getGameTimeScale(), view, character);
    unsigned int const now = mData->getChainMultiplier();
    if (now != multiplier && mPolicies.mRecord)
        mPolicies.mRecord->onMultiplierChanged(multiplier, now);
}

void BlockGameStatePlaying::tickPolicies(float dt, onPointer<BlockGameView> const& view,
                                         onPointer<CharacterDescriptor> const& character)
{
    BlockGameModelPolicies& p = mPolicies;
    if (p.mRecord)
        p.mRecord->tick(dt, mData);
    if (p.mOrientation)
        p.mOrientation->tick(dt, mData);
    // A turn policy can forbid the change; then none of the parties below hears of it, and they
    // all keep the same orientation.
    if (p.mOrientation && p.mOrientation->didOrientationChangeThisTick() &&
        (!p.mTurn || p.mTurn->allowChangingOrientation())) {
        UIDeviceOrientation const o = p.mOrientation->getCurrentOrientation();
        mData->notifyOfOrientation(o);
        if (p.mRefresh)
            p.mRefresh->notifyOfOrientation(o, mData);
        if (p.mTurn)
            p.mTurn->notifyOfOrientation(o);
        if (p.mGameOver)
            p.mGameOver->notifyOfOrientation(o);
        if (p.mCollapse)
            p.mCollapse->notifyOfOrientation(o);
        if (p.mMove)
            p.mMove->notifyOfOrientation(o);
        if (view)
            view->notifyOfOrientation(o);
    }
    // While refresh ticking is not allowed the policy still gets its tick, but with no time
    // passing.
    if (p.mRefresh)
        p.mRefresh->tick(mData->isRefreshTickingAllowed() ? dt : 0.0f, mData, view);
    if (mData->getBoardNeedsRefresh()) {
        // The request is used up even when the turn policy refuses it or there is no refresh
        // policy.
        mData->setBoardNeedsRefresh(false);
        onPointer<ITurnPolicy> const& turn = p.mRefresh ? p.mRefresh->getTurnPolicy() : onPointer<ITurnPolicy>();
        if (p.mRefresh && (!turn || turn->allowRefreshOfBlocks()))
            p.mRefresh->nviRefreshBlocks(mData, view);
    }
    updateBlockStates(dt, view, character);
    mData->checkIfGridIsSettled();
    if (p.mScore)
        p.mScore->tick(dt, mData);
    if (p.mTurn)
        p.mTurn->tick(dt, mData);
    if (p.mGameOver)
        p.mGameOver->tick(dt, mData, view);
    if (p.mMove)
        p.mMove->tick(dt, mData);
    // Keeps the first result found, so that later ticks do not create a second outro.
    if (mGameOverState == kGameNotOver) {
        mGameOverState = p.checkGameOver(mData);
        if (mGameOverState != kGameNotOver)
            changeTo(new BlockGameStateOutro(mPolicies, mData, mGameOverState));
    }
}

void BlockGameStatePlaying::updateBlockStates(float dt, onPointer<BlockGameView> view,
                                              onPointer<CharacterDescriptor> character)
{
    if (mPolicies.mCollapse)
        mPolicies.mCollapse->tick(dt, mData, view);
    discoverAndProcessBlockMatches(view, character);
    // A second collapse tick of almost no length lets the collapse policy act on the blocks that
    // started popping in this same step, without waiting a frame.
    if (mPolicies.mCollapse)
        mPolicies.mCollapse->tick(0.001f, mData, view);
}

void BlockGameStatePlaying::discoverAndProcessBlockMatches(onPointer<BlockGameView> const& view,
                                                           onPointer<CharacterDescriptor> const& character)
{
    MatchedBlocks matched(mData);
    matched.discoverAllNormalMatches();
    notifyBlocksOnPopped(matched, view, character);
    onBlocksPopped(matched, view);
    startPoppingBlocks(matched, view);
}

void BlockGameStatePlaying::notifyBlocksOnPopped(MatchedBlocks& matched, onPointer<BlockGameView> const& view,
                                                 onPointer<CharacterDescriptor> const& character)
{
    int const rows = mData->getNumBoardRows();
    // One flag per cell, at column * rows + row: with 8 rows, column 2 and row 3 use flag 19. A
    // block listed in both a horizontal and a vertical match so runs its power once.
    std::vector<char> done(static_cast<std::size_t>(mData->getNumBoardColumns() * rows), 0);
    // The count is read again on every pass, so blocks that are added to matched while powers run
    // are visited too.
    for (unsigned int i = 0; i < matched.getNumBlocksInAllMatches(); ++i) {
        BlockInstanceDescriptor const d = matched.getBlockAcrossMatches(i);
        char& flag = done[static_cast<std::size_t>(int(d.mColumn) * rows + int(d.mRow))];
        if (flag)
            continue;
        flag = 1;
        if (onPointer<BlockData const> type = mData->getBlockTypeAtLocation(int(d.mColumn), int(d.mRow)))
            type->onBeenPopped(matched, mData, view, int(d.mColumn), int(d.mRow), character);
    }
}

void BlockGameStatePlaying::onBlocksPopped(MatchedBlocks& matched, onPointer<BlockGameView> const& view)
{
    if (matched.getNumBlocksInAllMatches() == 0)
        return;
    // Taken before onBlocksCleared(), since a longer chain afterwards is what triggers the
    // vibration, once however far it grew.
    unsigned int const chainBefore = mData->getChainLength();
    mData->onBlocksCleared(matched);
    if (mData->getChainLength() > chainBefore && sVibrator)
        sVibrator();
    mPolicies.notifyBlocksCleared(matched, mData, view);
    if (view)
        view->onBlocksCleared(matched);
}

void BlockGameStatePlaying::startPoppingBlocks(MatchedBlocks& matched, onPointer<BlockGameView> const& view)
{
    unsigned int const c = mData->getChainLength();
    float const popDelay = popDelayFor(c, c == 0 ? 0 : mData->getNumSetsMatchedSinceLastChain());
    unsigned int const n = matched.getNumBlocksInAllMatches();
    if (n == 0)
        return;
    // Block i pops 0.1 s after the one before it, and its vacate time shrinks to match. With 4
    // blocks s runs 0, 0.1, 0.2, 0.3 while vacate runs about 0.3, 0.2, 0.1, 0, so their sum stays
    // near 0.3 for all four.
    float const spread = n > 1 ? kStagger * float(n - 1) : kInstant;
    float const extra = mData->getAdditionalPopDelay();
    for (unsigned int i = 0; i < n; ++i) {
        BlockInstanceDescriptor const& d = matched.getBlockAcrossMatches(i);
        int const x = int(d.mColumn);
        int const y = int(d.mRow);
        float const s = kStagger * float(i);
        // A single block is handled apart, as n - 1 would divide by zero.
        float const t = n == 1 ? 0.0f : float(i) / float(n - 1);
        float const vacate = n == 1 ? spread : t * kInstant + (1.0f - t) * spread;
        BlockInstance& block = mData->getBlockAtLocation(x, y);
        onVector2 const cell{float(x), float(y)};
        // A delay of zero or more in the descriptor replaces the chain's delay, the extra delay
        // and the stagger; a negative one means the block has none of its own.
        if (d.mPopDelay >= 0.0f) {
            block.startPopping(d.mPopDelay, 0.0f, 0.0f, vacate);
            if (view)
                view->onBlockStartPopping(cell, d.mPopDelay);
            continue;
        }
        float const total = extra + popDelay + s;
        onPointer<IPoppingBehavior> behaviour = block.getPoppingBehavior();
        if (behaviour && behaviour->shouldPopInstantly())
            block.startPopping(kInstant, kInstant, kInstant, kInstant);
        else
            block.startPopping(total, s, total, vacate);
        if (view)
            view->onBlockStartPopping(cell, total);
    }
}

void BlockGameStatePlaying::onStateActivated(onPointer<BlockGameView> view)
{
    // Undoes the pop sounds set by BlockGameStateTapToPop, which does not put them back itself.
    if (view)
        view->restoreBlockPopSounds();
}

void BlockGameStatePlaying::immediatelyEndGame()
{
    if (mPolicies.mTurn && mData)
        mPolicies.mTurn->onQuitGame(mData);
}

// Without a turn policy input is allowed.
bool BlockGameStatePlaying::allowInput() const { return !mPolicies.mTurn || mPolicies.mTurn->allowInput(); }

onPointer<IBlockGameController> BlockGameStatePlaying::createController() const
{
    return new BlockGameControllerStatePlaying();
}
