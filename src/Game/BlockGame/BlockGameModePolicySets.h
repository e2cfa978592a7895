#pragma once
// Which policy classes each game mode plugs into its model, with which arguments: the Mine
// (rising board, wild blocks in new rows, top-out only), the Smith (rising board at the
// character's level, no wild rows, top-out and the blueprint's clock) and the Tower (a fixed
// layout, nothing rises, only the turn policy ends the game). The mode's own turn policy is made
// by the caller from the score policy, since it belongs to the mode.

#include "Common/onPointer.h"
#include "Game/Accounts/Statistics.h"
#include "Game/BlockGame/BlockGameModel.h"

#include <functional>
#include <vector>

class CharacterDescriptor;

struct BlockGameModeSet
{
    onPointer<BlockGameData> data;
    BlockGameModelPolicies policies;

    // The model of the set (the mode's factory adds it to the state's container after the view).
    onPointer<BlockGameModel> makeModel(onPointer<CharacterDescriptor> character) const;
};

using TurnPolicyMaker = std::function<onPointer<ITurnPolicy>(IScorePolicy* score)>;

struct MineSettings
{
    unsigned int startingSpeed = 0; // "starting_game_perceived_level"
    bool canPlayerLose = true;      // "can_player_lose_game"
};

BlockGameModeSet makeMinePolicySet(Statistics::Game& stats, onPointer<CharacterDescriptor> character,
                                   TurnPolicyMaker const& makeTurn, MineSettings const& settings);
BlockGameModeSet makeSmithPolicySet(Statistics::Game& stats, onPointer<CharacterDescriptor> character,
                                    TurnPolicyMaker const& makeTurn, unsigned int overallLevel, float timeToBuild);
BlockGameModeSet makeTowerPolicySet(Statistics::Game& stats, TurnPolicyMaker const& makeTurn,
                                    std::vector<std::vector<int>> const& initialGrid);
