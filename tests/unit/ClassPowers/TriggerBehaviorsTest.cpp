// The trigger behaviours of the class powers: slow motion and pop delay, the mini-game timers, and
// the copies of buffs put on blocks and cells.
#include "ClassPowersTestSupport.h"

#include "Game/Block/BehaviorFilters/BlockFilterByType.h"
#include "Game/Block/BlockBehaviors/BehaviorDragToSwapMiniGame.h"
#include "Game/Block/BlockBehaviors/BehaviorSetBlockBuff.h"
#include "Game/Block/BlockBehaviors/BehaviorSetBlockChainAdjustment.h"
#include "Game/Block/BlockBehaviors/BehaviorStopTime.h"
#include "Game/Block/BlockBehaviors/BehaviorTapToPopMiniGame.h"
#include "Game/Block/BlockBuffs/BlockBuffAdjustChainLength.h"
#include "Game/Block/CustomBlockEffects/Strategist/StrategistEffect.h"
#include "Game/Block/CustomBlockEffects/Timestopper/TimestopperEffect.h"
#include "Game/Block/GameParameterKeys.h"

using namespace cptest;

namespace {

// Runs each power's behaviour on a small drawn board and reads back what it changed: the
// slow-motion and mini-game timers in the board data, the buffs held by blocks, or the effects
// handed to a recording view. A test draws a board, finds its matches and then executes the
// behaviour at the popping block's cell, in that order, because type filters work from the
// matches. Behaviours without a filter are also run on empty matches.
class TriggerBehaviorsTest : public ClassPowersTest
{
protected:
    // Passes no view and no character, so only the changes to the board data are exercised; tests
    // that look at effects call execute themselves.
    void pop(BlockBehavior const& behavior, int column, int row, int level)
    {
        MatchedBlocks matches(data);
        matches.discoverMatches();
        behavior.execute(matches, data, nullptr, column, row, nullptr, level);
    }
};

} // namespace

TEST_F(TriggerBehaviorsTest, StopTimeSlowsTimeAndDelaysPopsForTenSecondsPlusTheLevel)
{
    BehaviorStopTime const stopTime(10.0f, 1.0f, 0.2f, 0.5f, 1.0f);
    draw({"", "", "", "", "", "", "", "", "FFT"});
    // Each level adds one second to the base of ten, so level -1 gives 10 - 1 = 9 s and level 4,
    // further down, gives 10 + 4 = 14 s.
    pop(stopTime, 2, 8, -1); // no mastery: 9 s
    EXPECT_FLOAT_EQ(data->getRemainingSlowMotion(), 9.0f);
    EXPECT_FLOAT_EQ(data->getGameTimeScale(), 0.2f);
    EXPECT_FLOAT_EQ(data->getViewTimeScale(), 0.5f);
    EXPECT_FLOAT_EQ(data->getAdditionalPopDelay(), 1.0f);
    EXPECT_FLOAT_EQ(stopTime.getDurationForLevel(4), 14.0f);

    // A second timestopper with 6 s left: the longer time wins.
    onPointer<BlockGameData> board = newMiningBoard();
    board->startSlowMotion(0.2f, 0.5f, 6.0f);
    MatchedBlocks matches(board);
    // Level 0 asks for 10 s while 6 s are running. The result is the larger of the two, not their
    // sum of 16.
    stopTime.execute(matches, board, nullptr, 0, 0, nullptr, 0);
    EXPECT_FLOAT_EQ(board->getRemainingSlowMotion(), 10.0f);
}

TEST_F(TriggerBehaviorsTest, MiniGamePowersSetBothTimersFromTheirLevelBoundRecords)
{
    BehaviorTapToPopMiniGame const sorcerer(GameParameterKeys::sSorcererDurationParams);
    BehaviorDragToSwapMiniGame const illusionist(GameParameterKeys::sIllusionistDurationParams);
    // Both pop in the same step: both timers are set (the playing state starts tap-to-pop first).
    draw({"", "", "", "", "", "", "", "", "FFOLWW"});
    MatchedBlocks matches(data);
    matches.discoverMatches();
    // The two pops use different levels, 4 and 0, and each timer must come from its own record: 4
    // s for this one and 8 s for the other.
    sorcerer.execute(matches, data, nullptr, 2, 8, nullptr, 4);
    illusionist.execute(matches, data, nullptr, 3, 8, nullptr, 0);
    EXPECT_FLOAT_EQ(data->getRemainingTapToPopMiniGameTime(), 4.0f);
    // At the start the total equals the remaining time; both are checked since they are separate
    // values.
    EXPECT_FLOAT_EQ(data->getTotalTapToPopMiniGameTime(), 4.0f);
    EXPECT_FLOAT_EQ(data->getRemainingDragToSwapMiniGameTime(), 8.0f);
    EXPECT_FLOAT_EQ(data->getTotalDragToSwapMiniGameTime(), 8.0f);

    // Without a record nothing starts.
    onPointer<BlockGameData> board = newMiningBoard();
    // No record is stored under this key, so the behaviour finds no duration and must leave the
    // timer at 0.
    BehaviorTapToPopMiniGame const unknown(onSdbmHashedString("no_such_duration"));
    MatchedBlocks none(board);
    unknown.execute(none, board, nullptr, 0, 0, nullptr, 0);
    EXPECT_EQ(board->getRemainingTapToPopMiniGameTime(), 0.0f);
}

TEST_F(TriggerBehaviorsTest, SetBlockBuffGivesCopiesAndRestartsBuffsAlreadyHeld)
{
    onPointer<IBlockGameBuff> prototype(
        new BlockBuffAdjustChainLength(GameParameterKeys::sAlchemistChainParams, 2, "", false, nullptr));
    prototype->setInstanceTypeHash(onSdbmHashedString("alchemist_multiplier_buff"));
    // The filter picks the in-play blocks of the matched type, and the behaviour gives each a copy
    // of the prototype. With fire matched below, these are the blocks at (0, 0) and (0, 2).
    BehaviorSetBlockBuff const alchemist(new BlockFilterByType(), prototype);
    draw({"F", "", "F", "", "W", "", "", "", ".FFA"});
    // (0, 2) already holds a strategist's buff with little time left.
    onPointer<BlockBuffAdjustChainLength> held(
        new BlockBuffAdjustChainLength(GameParameterKeys::sStrategistChainParams, 0, "", false, nullptr));
    held->setInstanceTypeHash(onSdbmHashedString("strategist_buff"));
    // The container shares this object with held, so the test can go on watching the same buff
    // through its own pointer.
    data->getBlockAtLocation(0, 2).getBuffs().addBuff(onPointer<IBlockGameBuff>(held), data, 0, 2);
    // Leaves 1 s of the buff's 1000, so a restart is easy to tell from a buff left alone.
    held->tick(999.0f, data, 0, 2);
    pop(alchemist, 3, 8, 0);

    ASSERT_EQ(data->getBlockAtLocation(0, 0).getBuffs().getNumBuffs(), 1u);
    auto copy = dynamic_cast<BlockBuffAdjustChainLength*>(data->getBlockAtLocation(0, 0).getBuffs().getBuff(0).get());
    ASSERT_TRUE(copy);
    EXPECT_NE(static_cast<IBlockGameBuff*>(copy), prototype.get());
    EXPECT_EQ(copy->getInstanceTypeHash(), onSdbmHashedString("alchemist_multiplier_buff"));
    // The level comes from the prototype, which was built with 2, and not from the pop, which ran
    // at level 0.
    EXPECT_EQ(copy->getBlockLevel(), 2);
    // The held buff keeps its role and is restarted at its own record's time.
    ASSERT_EQ(data->getBlockAtLocation(0, 2).getBuffs().getNumBuffs(), 1u);
    EXPECT_EQ(data->getBlockAtLocation(0, 2).getBuffs().getBuff(0).get(), static_cast<IBlockGameBuff*>(held.get()));
    // The alchemist's buff was not added beside it, although the two have different hashes: a held
    // chain buff is restarted instead.
    EXPECT_FLOAT_EQ(held->getRemaining(), 1000.0f);
    // Water was not matched; the popping fire run is not in play.
    EXPECT_EQ(data->getBlockAtLocation(0, 4).getBuffs().getNumBuffs(), 0u);
    EXPECT_EQ(data->getBlockAtLocation(1, 8).getBuffs().getNumBuffs(), 0u);
}

TEST_F(TriggerBehaviorsTest, TheStrategistRunsWithAnEmptyTypeList)
{
    BehaviorSetBlockChainAdjustment const strategist(new BlockFilterByType());
    data->setBlockTypeAtLocation(3, 3, typeFor('G'));
    // Marks the lone block to pop by itself, which makes it a match without partners, so the
    // filter finds no type to list.
    data->getBlockAtLocation(3, 3).setShouldPopNextTick(true, 1.0f, -1.0f);
    pop(strategist, 3, 3, 0);
    // There is no state to compare: the test passes when the behaviour returns normally from an
    // empty list.
    SUCCEED();
}

TEST_F(TriggerBehaviorsTest, TheTimestopperAndTheStrategistStartTheirEffectsOnTheirLayers)
{
    // Stores each effect it is given together with its layer, in the order they were started.
    onPointer<EffectRecordingView> view(new EffectRecordingView());
    BehaviorStopTime const stopTime(10.0f, 1.0f, 0.2f, 0.5f, 1.0f);
    MatchedBlocks none(data);
    stopTime.execute(none, data, onPointer<BlockGameView>(view), 0, 0, nullptr, 2);
    // This pop asks for 10 s, less than the 12 s already running, yet it still starts an effect of
    // its own.
    stopTime.execute(none, data, onPointer<BlockGameView>(view), 0, 0, nullptr, 0);
    ASSERT_EQ(view->effects.size(), 2u); // one effect per pop
    auto first = dynamic_cast<TimestopperEffect*>(view->effects[0].first.get());
    ASSERT_TRUE(first);
    EXPECT_EQ(view->effects[0].second, BlockGameView::kParticleLayerEffects);
    // Level 2 gives 10 + 2 = 12 s of slow motion.
    EXPECT_FLOAT_EQ(first->getDuration(), 13.0f); // 12 s of slow motion, and one more

    // Empties the record so that the count below covers the strategist alone; first is not used
    // after this.
    view->effects.clear();
    // The only water on the board is the popping run itself, which is not in play, so the effect
    // has to start even with no block to adjust.
    draw({"", "", "", "", "", "", "", "", "WWG"});
    BehaviorSetBlockChainAdjustment const strategist(new BlockFilterByType());
    MatchedBlocks matches(data);
    matches.discoverMatches();
    strategist.execute(matches, data, onPointer<BlockGameView>(view), 2, 8, nullptr, 3);
    ASSERT_EQ(view->effects.size(), 1u);
    EXPECT_TRUE(view->effects[0].first->IsA(&StrategistEffect::s_RTTI));
    EXPECT_EQ(view->effects[0].second, BlockGameView::kParticleLayerBoard);
}
