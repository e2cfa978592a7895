/*
 * Keeps the policies and board data that the concrete states work on, whether they arrive through
 * the constructor or after loading.
 */
#include "Game/BlockGame/States/IBlockGameState.h"

#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/BlockGame/Controllers/IBlockGameController.h"

ON_IMPLEMENT_RTTI(IBlockGameState, onSmartObject);

IBlockGameState::IBlockGameState(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data)
    : mPolicies(policies), mData(data)
{}

IBlockGameState::IBlockGameState() = default;
IBlockGameState::~IBlockGameState() = default;

void IBlockGameState::onStateDeserialized(BlockGameModelPolicies const& policies, onPointer<BlockGameData> data,
                                          onPointer<BlockGameView> view)
{
    mPolicies = policies;
    mData = data;
    // Raised only around the hook, so a subclass can ask isRestoring to tell a restore from an
    // ordinary activation.
    mRestoring = true;
    nviOnStateDeserialized(view);
    mRestoring = false;
}
