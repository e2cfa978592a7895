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
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    if (onPointer<CharacterDescriptor> character = account ? account->getCharacter() : nullptr)
        character->updateBlockGameStatsIfBetter(data->getSessionGameStats());
}

ns::Ref<ui::ViewController> ITurnPolicy::getSummaryController(onPointer<BlockGameData>) { return {}; }

void ITurnPolicy::onGameOver(onPointer<BlockGameData> data, GameOverState state)
{
    Statistics::Game& stats = data->getStatisticsRecord();
    switch (state) {
    case kGameFailed:
        stats.increment("num_games_failed");
        break;
    case kGameCompleted:
        stats.increment("num_games_completed");
        break;
    case kGameEndedSilently:
        stats.increment("num_games_cancelled");
        break;
    default:
        break; // 0 and 4 have counters of their own that are not saved
    }
    data->onGameOver();
    cleanUpGameStats(data);
    nviOnGameOver(data, state);
    if (mScorePolicy)
        mScorePolicy->onGameOver();
    if (sAccountSaver)
        sAccountSaver();
}

void ITurnPolicy::onQuitGame(onPointer<BlockGameData> data)
{
    data->getStatisticsRecord().increment("num_games_cancelled");
    data->onGameOver();
    cleanUpGameStats(data);
    nviOnQuitGame(data);
    if (mScorePolicy)
        mScorePolicy->onGameOver();
    if (sAccountSaver)
        sAccountSaver();
}
