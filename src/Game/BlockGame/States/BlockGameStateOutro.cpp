/*
 * Ends a game by showing the result text and then reporting the result to the turn policy.
 * Activation queues the text, and tick() waits until the view has no effects playing before it
 * reports, once per state object.
 */
#include "Game/BlockGame/States/BlockGameStateOutro.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Controllers/IBlockGameController.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(BlockGameStateOutro, IBlockGameState);

BlockGameStateOutro::BlockGameStateOutro(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data,
                                         GameOverState state)
    : IBlockGameState(policies, data), mGameOverState(state)
{}

onPointer<IBlockGameController> BlockGameStateOutro::createController() const { return {}; }

void BlockGameStateOutro::onStateActivated(onPointer<BlockGameView> view)
{
    if (mGameOverState == kGameEndedSilently || !mPolicies.mTurn)
        return;
    std::string const text = mPolicies.mTurn->getGameOverText(mGameOverState);
    if (!text.empty() && view)
        view->queueFullscreenTextNotice(text, false);
}

void BlockGameStateOutro::tick(float, onPointer<BlockGameView> view, onPointer<CharacterDescriptor>)
{
    if (mHandedOver || (view && view->areAnyEffectsPlaying()))
        return;
    // Set before the call, so a tick arriving from inside onGameOver() finds the work already
    // done.
    mHandedOver = true;
    if (mPolicies.mTurn && mData)
        mPolicies.mTurn->onGameOver(mData, mGameOverState);
}

// Only the result is saved. A restored outro starts with mHandedOver false and reports in its
// first quiet tick.
void BlockGameStateOutro::serialize(ISerializer* s) { s->io("game_over_state", mGameOverState); }
