/*
 * Holds the shared bodies of the policy interfaces, above all the end of a game. onGameOver and
 * onQuitGame take the same path: count the result, tell the board, offer the session's stats to
 * the character, run the subclass hook, then end the score policy. sAccountSaver comes last, so
 * that the save follows the changes made by the earlier steps.
 */
#include "Game/Accounts/AccountRepository.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/Policies/IBlockRefreshPolicy.h"
#include "Game/BlockGame/Policies/IEquipmentPolicy.h"
#include "Game/BlockGame/Policies/IScorePolicy.h"
#include "Game/BlockGame/Policies/ITurnPolicy.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Host/UIKit/ViewController.h"

ON_IMPLEMENT_RTTI(ITurnPolicy, onSmartObject);
ON_IMPLEMENT_RTTI(IScorePolicy, onSmartObject);

void IEquipmentPolicy::startGame(onPointer<BlockGameData> data) { data->applyEquipmentPolicy(this); }

IBlockRefreshPolicy::IBlockRefreshPolicy(onPointer<ITurnPolicy> turn) : mTurnPolicy(turn) {}
IBlockRefreshPolicy::~IBlockRefreshPolicy() = default;

void ITurnPolicy::cleanUpGameStats(onPointer<BlockGameData> data)
{
    // If the repository, the account or the character is absent, the chain ends in null and no
    // stats are compared.
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    if (onPointer<CharacterDescriptor> character = account ? account->getCharacter() : nullptr)
        character->updateBlockGameStatsIfBetter(data->getSessionGameStats());
}

ns::Ref<ui::ViewController> ITurnPolicy::getSummaryController(onPointer<BlockGameData>) { return {}; }

void ITurnPolicy::onGameOver(onPointer<BlockGameData> data, GameOverState state)
{
    // 0 and 4 have no saved counter.
    if (unsigned int* counter = data->getStatisticsRecord().counterForGameOverState(static_cast<int>(state)))
        ++*counter;
    data->onGameOver();
    cleanUpGameStats(data);
    // The hook runs before the score policy ends, so a subclass acts before, for example,
    // ResourcesAndXpScorePolicy hands its totals to the character.
    nviOnGameOver(data, state);
    if (mScorePolicy)
        mScorePolicy->onGameOver();
    if (sAccountSaver)
        sAccountSaver();
}

void ITurnPolicy::onQuitGame(onPointer<BlockGameData> data)
{
    // Quitting has its own counter, so no GameOverState is looked up.
    ++data->getStatisticsRecord().mNumGamesCancelled;
    data->onGameOver();
    cleanUpGameStats(data);
    nviOnQuitGame(data);
    if (mScorePolicy)
        mScorePolicy->onGameOver();
    if (sAccountSaver)
        sAccountSaver();
}
