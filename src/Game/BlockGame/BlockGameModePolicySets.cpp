/*
 * Builds the board and the complete policy set for each of three game modes. The order inside a
 * builder follows the dependencies: the score policy needs the board, the turn policy is made from
 * the score policy, and the refresh and game-over policies take the turn policy. Each builder ends
 * by setting the block behaviours in the shared catalogue, so the set built last decides them for
 * everyone. makeModel then hands the finished parts to a model.
 */
#include "Game/BlockGame/BlockGameModePolicySets.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Policies/EquipmentPolicies.h"
#include "Game/BlockGame/Policies/GravityPolicies.h"
#include "Game/BlockGame/Policies/GridSetupPolicies.h"
#include "Game/BlockGame/Policies/IncreaseFromBottomOverTimeRefresPolicy.h"
#include "Game/BlockGame/Policies/ResourcesAndXpScorePolicy.h"
#include "Game/BlockGame/Policies/TimeAndTopOptionsGameOver.h"
#include "Game/BlockGame/Policies/WithWorldGravityOrientationPolicy.h"
#include "Game/Character/CharacterDescriptor.h"

namespace {

constexpr float kTopGraceTime = 2.5f;
constexpr float kOrientationHalfWidth = 20.0f;

// The part common to the three modes: blocks fall and move by the device's orientation, and
// nothing is recorded.
void addGravity(BlockGameModelPolicies& p)
{
    p.mCollapse = new WithGravityGridCollapsePolicy();
    p.mMove = new ByOrientationBlockMovePolicy();
    p.mOrientation = new WithWorldGravityOrientationPolicy(kOrientationHalfWidth);
    p.mRecord = new NoRecordingRecordPolicy();
}

void switchClassPowers(bool on)
{
    BlockSetRepository* catalogue = BlockSetRepository::Instance();
    // Without a catalogue there are no behaviours to change, so the call does nothing.
    if (!catalogue)
        return;
    // Clears in both cases, so behaviours enabled for an earlier game neither survive into a mode
    // without powers nor mix with newly enabled ones.
    catalogue->clearAllBlockBehaviors();
    if (on)
        catalogue->enableCraftingBehaviors();
}

} // namespace

onPointer<BlockGameModel> BlockGameModeSet::makeModel(onPointer<CharacterDescriptor> character) const
{
    // The model shares the board and policies with this set by pointer. A second call would give
    // two models working on the same board, so make one model per set.
    BlockGameModelPolicies const& p = policies;
    return new BlockGameModel(data, nullptr, character, p.mSetup, p.mTurn, p.mRefresh, p.mGameOver, p.mCollapse,
                              p.mMove, p.mOrientation, p.mEquipment, p.mScore, p.mRecord);
}

BlockGameModeSet makeMinePolicySet(Statistics::Game& stats, onPointer<CharacterDescriptor> character,
                                   TurnPolicyMaker const& makeTurn, MineSettings const& settings)
{
    BlockGameModeSet set;
    set.data =
        new BlockGameData(BlockSetRepository::Instance()->getMiningBlockSetWithFrequencies(), 6, 9, stats, nullptr);
    BlockGameModelPolicies& p = set.policies;
    p.mSetup = new RandomGridSetupPolicy();
    p.mScore = new ResourcesAndXpScorePolicy(true, true, true, true, character.get(), set.data.get());
    // The maker may return null; the lines below allow for that.
    p.mTurn = makeTurn(p.mScore.get());
    p.mRefresh = new IncreaseFromBottomOverTimeRefresPolicy(p.mTurn, true, settings.startingSpeed);
    // The two policies refer to each other. The refresh policy takes the turn policy in its
    // constructor, so the turn policy can learn of the refresh policy only afterwards.
    if (p.mTurn)
        p.mTurn->setBlockRefreshPolicy(p.mRefresh);
    p.mGameOver = new TimeAndTopOptionsGameOver(p.mTurn.get(), 1, 0, kTopGraceTime, 0.0f, settings.canPlayerLose);
    p.mEquipment = new EquipmentCompletePolicy(character, false);
    addGravity(p);
    switchClassPowers(true);
    return set;
}

BlockGameModeSet makeSmithPolicySet(Statistics::Game& stats, onPointer<CharacterDescriptor> character,
                                    TurnPolicyMaker const& makeTurn, unsigned int overallLevel, float timeToBuild)
{
    BlockGameModeSet set;
    set.data =
        new BlockGameData(BlockSetRepository::Instance()->getSmithingBlockSetWithFrequencies(), 6, 9, stats, nullptr);
    BlockGameModelPolicies& p = set.policies;
    p.mSetup = new RandomGridSetupPolicy();
    p.mScore = new ResourcesAndXpScorePolicy(false, false, false, true, character.get(), set.data.get());
    p.mTurn = makeTurn(p.mScore.get());
    p.mRefresh = new IncreaseFromBottomOverTimeRefresPolicy(p.mTurn, false, overallLevel);
    // Uses the same grace time as the Mine, but also passes a build time, and losing is always
    // possible here.
    p.mGameOver = new TimeAndTopOptionsGameOver(p.mTurn.get(), 1, 1, kTopGraceTime, timeToBuild, true);
    p.mEquipment = new EquipmentCompletePolicy(character, true);
    addGravity(p);
    switchClassPowers(true);
    return set;
}

BlockGameModeSet makeTowerPolicySet(Statistics::Game& stats, TurnPolicyMaker const& makeTurn,
                                    std::vector<std::vector<int>> const& initialGrid)
{
    BlockGameModeSet set;
    set.data =
        new BlockGameData(BlockSetRepository::Instance()->getAlchemyBlockSetWithFrequencies(), 6, 7, stats, nullptr);
    BlockGameModelPolicies& p = set.policies;
    // The layout comes from the caller while the board is fixed at 6 columns and 7 rows, so the
    // two have to match.
    p.mSetup = new PredefinedSetupPolicy(initialGrid);
    p.mScore = new NoTrackingScorePolicy();
    p.mTurn = makeTurn(p.mScore.get());
    p.mRefresh = new NoRefreshRefreshPolicy(p.mTurn);
    p.mGameOver = new TimeAndTopOptionsGameOver(p.mTurn.get(), 0, 0, 0.0f, 0.0f, true);
    p.mEquipment = new EquipmentDoesNothingPolicy();
    addGravity(p);
    // Needed even though this mode has no powers: an earlier Mine or Smith game leaves its
    // behaviours enabled in the shared catalogue.
    switchClassPowers(false);
    return set;
}
