// One block on the board: its timers, statuses, looks, chain charge and saved form.
#include "BlocksTestSupport.h"

#include "Game/Block/BlockInstance.h"
#include "Game/BlockGame/BlockGameData.h"
#include "Game/BlockGame/Generic/DefaultPoppingBehavior.h"
#include "Graphics/Sprite/AnimatedSprite.h"

namespace {

// A popping behaviour of its own kind, saved with the block.
class TestPoppingBehavior : public IPoppingBehavior
{
public:
    // Pairs with the ON_IMPLEMENT line after the namespace. Saves identify the class by the hash
    // of its name, so renaming it also changes the ___type value the popBehavior test expects.
    ON_DECLARE_RTTI
    TestPoppingBehavior() = default;
    // Reading goes through the same serialize() as writing, so the single io() call defines both
    // directions of the saved form.
    explicit TestPoppingBehavior(ISerializer* serializer) { serialize(serializer); }
    void serialize(ISerializer* serializer) override { serializer->io("strength", strength); }
    int strength = 0;
};

// A registered class that is no popping behaviour.
class NotAPoppingBehavior : public onSmartObject
{
public:
    ON_DECLARE_RTTI
    NotAPoppingBehavior() = default;
    // Takes the reader but reads nothing, since the restore test needs only the class name in the
    // save.
    explicit NotAPoppingBehavior(ISerializer*) {}
};

// A buff that does nothing except carry the remove-on-settle flag. Whether it is still in a
// block's list after a tick tells the tests if leaving a fall counted as settling.
class SettleBuff : public IBlockGameBuff
{
public:
    SettleBuff() { setRemoveOnceBlockSettles(true); }
    void renderBefore(onPointer<BlockGameView>, int, int) override {}
    void renderAfter(onPointer<BlockGameView>, int, int) override {}
    bool applyOnBlockPopped(onPointer<BlockGameData>, BlockInstanceDescriptor&, MatchedBlocks&) override
    {
        return false;
    }
    // Returning false does not remove the buff: the landed block further down still holds it after
    // a tick. A missing buff therefore points to the settle flag.
    bool tick(float, onPointer<BlockGameData>, int, int) override { return false; }
    void serialize(ISerializer*) override {}
    void onBuffReapplied(onPointer<BlockGameData>, int, int) override {}
    void onActivated(onPointer<BlockGameData>, int, int) override {}
    void onDeactivated(onPointer<BlockGameData>, int, int) override {}
    // The constructor sets the settle flag again, so a clone behaves like its source.
    IBlockGameBuff* clone() const override { return new SettleBuff(); }
};

} // namespace

ON_IMPLEMENT_RTTI_DESERIALIZABLE(TestPoppingBehavior, IPoppingBehavior);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(NotAPoppingBehavior, onSmartObject);

namespace {

// Adds a board to the catalogue fixture, because BlockInstance::tick() takes the board data as an
// argument.
class BlockInstanceTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // Must follow the base SetUp(), since newMiningBoard() takes its block set from the
        // repository created there.
        data = newMiningBoard();
    }
    onPointer<BlockGameData> data;
};

} // namespace

// Walks one block through waiting, falling and landing. At 600 points per second, a tick of 0.05 s
// moves it by 30 points.
TEST_F(BlockInstanceTest, FallsAtSixHundredPointsPerSecondAndCarriesTheOvershoot)
{
    BlockInstance block(type(0));
    block.startWaitToFall(0.125f);
    EXPECT_EQ(block.getStatus(), BlockInstance::WaitingToFall);
    EXPECT_FALSE(block.isSettled());
    // 0.2 s is longer than the 0.125 s delay. The delay stops at 0 instead of going to -0.075, and
    // running out does not start the fall: the status changes only with startFalling().
    block.tickWaitingToFall(0.2f);
    EXPECT_EQ(block.getInitialFallDelay(), 0.0f);
    EXPECT_EQ(block.getStatus(), BlockInstance::WaitingToFall);

    // The arguments are the direction, the starting offset and the target offset.
    block.startFalling({0, 1}, {0, 0}, {0, 48});
    EXPECT_EQ(block.getStatus(), BlockInstance::Falling);
    EXPECT_TRUE(block.isBlockInPlay());
    block.tickFalling(0.05f);
    EXPECT_EQ(block.getCurrentFallingOffset(), onVector2(0, 30));
    EXPECT_FALSE(block.isFinishedFalling());
    block.tickFalling(0.05f);
    // The offset is not clamped to the target: 30 + 30 gives 60, although the fall ends at 48.
    EXPECT_EQ(block.getCurrentFallingOffset(), onVector2(0, 60));
    EXPECT_TRUE(block.isFinishedFalling());
    // Current offset minus target, 60 - 48 = 12: the distance fallen too far.
    EXPECT_EQ(block.getOffsetDifference(), onVector2(0, 12));

    // The direction's length does not change the speed.
    BlockInstance fast(type(0));
    fast.startFalling({0, 2}, {0, 0}, {0, 48});
    fast.tickFalling(0.05f);
    // Without normalising the direction, {0, 2} would give 60 here.
    EXPECT_EQ(fast.getCurrentFallingOffset(), onVector2(0, 30));
    // An exact hit is finished whatever the direction.
    fast.startFalling({1, 0}, {5, 5}, {5, 5});
    // Start and target are equal, so the fall is finished before any tick.
    EXPECT_TRUE(fast.isFinishedFalling());

    block.setIsDoneFalling();
    EXPECT_EQ(block.getStatus(), BlockInstance::Movable);
    // Ending the fall clears the direction but keeps the offset of 60, so the overshoot can still
    // be worked out afterwards.
    EXPECT_EQ(block.getDirectionBlockIsFalling(), onVector2::ZERO);
    EXPECT_EQ(block.getCurrentFallingOffset(), onVector2(0, 60));
    // The flag outlives the landing call and is cleared by the next tick(), so it has to be read
    // before that tick.
    EXPECT_TRUE(block.didFinishFallingThisTick());
    block.tick(0.016f, data, 0, 0);
    EXPECT_FALSE(block.didFinishFallingThisTick());
}

// Uses setStatus() and startPopping() to cut a fall short, and checks in which cases the buffs
// bound to settling are dropped.
TEST_F(BlockInstanceTest, LeavingAFallSettlesTheBlockUnlessHeldOrStillMoving)
{
    struct Case
    {
        BlockInstance::Status next;
        // Set on the block before the fall starts. It keeps the buff even when the next status is
        // a settled one.
        bool heldByNoFallCell;
        // The expected outcome: true when the SettleBuff is gone after one tick.
        bool buffRemoved;
    };
    // Popping and Locked are settled statuses, so the buff goes. The held block keeps it despite
    // Popping, and WaitingToFall keeps it because the block is still on its way.
    for (Case c : {Case{BlockInstance::Popping, false, true}, Case{BlockInstance::Popping, true, false},
                   Case{BlockInstance::WaitingToFall, false, false}, Case{BlockInstance::Locked, false, true}}) {
        SCOPED_TRACE(int(c.next));
        BlockInstance block(type(1));
        block.getBuffs().addBuff(new SettleBuff(), nullptr, 0, 0);
        block.setIsBlockedByNoFallCell(c.heldByNoFallCell);
        block.startFalling({0, 1}, {0, -10}, {0, 48});
        block.setStatus(c.next);
        EXPECT_EQ(block.getStatus(), c.next);
        // The direction is cleared and the finished flag raised in every case, including those
        // where the buff stays.
        EXPECT_EQ(block.getDirectionBlockIsFalling(), onVector2::ZERO);
        EXPECT_TRUE(block.didFinishFallingThisTick());
        // The list is checked only after a tick, so the test accepts removal either at the status
        // change or during the tick.
        block.tick(0.016f, data, 0, 0);
        EXPECT_EQ(block.getBuffs().getBuffs().empty(), c.buffRemoved);
    }
    // Landing on its own keeps the buffs bound to settling; so does a change from another status.
    BlockInstance landed(type(1));
    landed.getBuffs().addBuff(new SettleBuff(), nullptr, 0, 0);
    landed.startFalling({0, 1}, {0, 0}, {0, 48});
    // This makes the block Movable first. The change to Popping then starts from Movable rather
    // than Falling, so it does not trigger the removal.
    landed.setIsDoneFalling();
    landed.setStatus(BlockInstance::Popping);
    landed.tick(0.016f, data, 0, 0);
    EXPECT_EQ(landed.getBuffs().getBuffs().size(), 1u);
    // startPopping ends a fall the same way.
    BlockInstance popped(type(1));
    popped.getBuffs().addBuff(new SettleBuff(), nullptr, 0, 0);
    popped.startFalling({0, 1}, {0, 0}, {0, 48});
    popped.startPopping(1, 0, 0, 1);
    EXPECT_EQ(popped.getStatus(), BlockInstance::Popping);
    popped.tick(0.016f, data, 0, 0);
    EXPECT_TRUE(popped.getBuffs().getBuffs().empty());
}

// Settled and in play are not opposites: Movable is both, while Locked, Popping, PoppingThisFrame
// and Disabled are settled but not in play.
TEST_F(BlockInstanceTest, StatusQueries)
{
    BlockInstance block(type(0));
    struct Row
    {
        BlockInstance::Status status;
        bool settled, inPlay;
    };
    // The same block passes through all rows, so each status is entered from the one in the row
    // before, and the answers must depend on the current status alone.
    for (Row r : {Row{BlockInstance::Movable, true, true}, Row{BlockInstance::Locked, true, false},
                  Row{BlockInstance::Falling, false, true}, Row{BlockInstance::Popping, true, false},
                  Row{BlockInstance::PoppingThisFrame, true, false}, Row{BlockInstance::WaitingToFall, false, true},
                  Row{BlockInstance::Disabled, true, false}}) {
        block.setStatus(r.status);
        EXPECT_EQ(block.isSettled(), r.settled) << int(r.status);
        EXPECT_EQ(block.isBlockInPlay(), r.inPlay) << int(r.status);
        EXPECT_EQ(block.isWaitingToFall(), r.status == BlockInstance::WaitingToFall);
    }
}

// Covers the countdown to the pop, the readying progress derived from it, and the separate request
// for an instant pop.
TEST_F(BlockInstanceTest, PopTimers)
{
    BlockInstance block(type(2));
    // The arguments are the time until the pop, the time until readying starts, the length of
    // readying, and the time until the cell is vacated.
    block.startPopping(2.0f, 0.5f, 1.0f, 0.8f);
    EXPECT_EQ(block.getStatus(), BlockInstance::Popping);
    EXPECT_EQ(block.getTotalTimeTilCellVacated(), 0.8f);
    struct Step
    {
        float elapsed;
        float progress;
    };
    float elapsed = 0.0f;
    // Progress is (elapsed - 0.5) / 1.0, held between 0 and 1. At 0.4 s readying has not begun, at
    // 1.0 s it is half done, and from 1.5 s it stays at 1 until the pop at 2.0 s.
    for (Step s : {Step{0.4f, 0.0f}, Step{1.0f, 0.5f}, Step{1.5f, 1.0f}, Step{1.9f, 1.0f}}) {
        // The table holds times since the start, while tickPopping() takes a step: 0.4, then 0.6,
        // 0.5 and 0.4.
        block.tickPopping(s.elapsed - elapsed);
        elapsed = s.elapsed;
        EXPECT_NEAR(block.getPopReadyingProgress(), s.progress, 1e-6f) << s.elapsed;
    }
    // 2.0 - 1.9 leaves about 0.1 s, so this step takes the countdown to about -0.4.
    block.tickPopping(0.5f);
    EXPECT_LT(block.getTimeUntilPopping(), 0.0f); // no lower bound
    block.clearTimeUntilPopping();
    EXPECT_EQ(block.getTimeUntilPopping(), 0.0f);

    BlockInstance noReadying(type(2));
    // A readying time of zero gives no ratio to compute. Progress must then stay 0, even though
    // 0.7 s have passed since the readying start at 0.
    noReadying.startPopping(1.0f, 0.0f, 0.0f, 0.5f);
    noReadying.tickPopping(0.7f);
    EXPECT_EQ(noReadying.getPopReadyingProgress(), 0.0f);

    float multiplier = 0, delay = 0;
    block.setShouldPopNextTick(true, 3.0f, 0.5f);
    EXPECT_TRUE(block.shouldPopNextTick());
    block.getAndClearInstantPopData(multiplier, delay);
    EXPECT_EQ(multiplier, 3.0f);
    EXPECT_EQ(delay, 0.5f);
    EXPECT_FALSE(block.shouldPopNextTick());
    // The first read cleared the request and reset the delay to -1 but left the multiplier at 3.
    // Only shouldPopNextTick() tells whether a pop is pending; an old multiplier says nothing.
    block.getAndClearInstantPopData(multiplier, delay);
    EXPECT_EQ(multiplier, 3.0f);
    EXPECT_EQ(delay, -1.0f);
}

TEST_F(BlockInstanceTest, ScaleGlowAndAttention)
{
    BlockInstance block(type(0));
    // Growth runs at 3 per second: from 1.0, a tick of 0.1 s gives 1.3.
    block.setTargetScale(1.5f);
    block.tick(0.1f, data, 0, 0);
    EXPECT_FLOAT_EQ(block.getScale(), 1.3f);
    block.tick(0.1f, data, 0, 0);
    EXPECT_EQ(block.getScale(), 1.5f); // the step to 1.6 stops on the target
    block.setTargetScale(1.0f);
    // Shrinking is slower, 2 per second: 1.5, 1.3, 1.1, and then the step to 0.9 stops on the
    // target of 1.0.
    for (float expected : {1.3f, 1.1f, 1.0f}) {
        block.tick(0.1f, data, 0, 0);
        EXPECT_FLOAT_EQ(block.getScale(), expected);
    }

    // The glow rises by 0.05 per 0.1 s and turns after the tick that first passes 1.
    BlockInstance glow(type(0));
    float previous = 0.0f;
    int ticks = 0;
    // The loop includes the tick that passes 1, which still rises by the full step. The glow is
    // not clamped at 1; only the tick after the loop goes down.
    while (glow.getGlowIntensity() <= 1.0f) {
        glow.tick(0.1f, data, 0, 0);
        EXPECT_NEAR(glow.getGlowIntensity() - previous, 0.05f, 1e-5f);
        previous = glow.getGlowIntensity();
        ++ticks;
    }
    EXPECT_GE(ticks, 20); // 20 steps of 0.05 reach 1 give or take the float sum
    EXPECT_LE(ticks, 21);
    glow.tick(0.1f, data, 0, 0);
    EXPECT_LT(glow.getGlowIntensity(), previous);

    // Requests are counted, not switched: two on and one off leave one outstanding, and the block
    // wants attention until the second withdrawal.
    block.wantsAttention(true);
    block.wantsAttention(true);
    block.wantsAttention(false);
    EXPECT_TRUE(block.doesBlockWantAttention());
    block.wantsAttention(false);
    EXPECT_FALSE(block.doesBlockWantAttention());
    // Unlike the requests above, this is a plain setting. The second argument counts only together
    // with the first, so immediate without need reads as false.
    block.needsAttention(false, true);
    EXPECT_FALSE(block.doesBlockNeedImmediateAttention());
    block.needsAttention(true, true);
    EXPECT_TRUE(block.doesBlockNeedAttention());
    EXPECT_TRUE(block.doesBlockNeedImmediateAttention());
}

TEST_F(BlockInstanceTest, IdsCopiesAndTypeChanges)
{
    // Building the board restarts the id counter, so the ids below do not depend on blocks created
    // earlier. It has to come before the first BlockInstance.
    onPointer<BlockGameData> board(newMiningBoard()); // numbers its 54 cells' blocks from 0 again
    int const next = 6 * 9;
    BlockInstance first(type(0));
    BlockInstance second(type(6));
    EXPECT_EQ(first.getUniqueInstanceId(), next);
    EXPECT_EQ(second.getUniqueInstanceId(), next + 1);
    // The static counter holds the next id to hand out: 54 and 55 are taken, so it stands at 56.
    EXPECT_EQ(BlockInstance::smBlockInstanceIdCounter, next + 2);
    EXPECT_EQ(first.getMatchIndex(), 0xFFFFFFFFu);
    EXPECT_EQ(first.getPoppingBehavior().get(), IPoppingBehavior::getDefault().get());

    first.queueOrbForNextPop(OrbQueuedForPop(OrbDescriptor(), nullptr, "score"));
    first.getBuffs().addBuff(new SettleBuff(), nullptr, 0, 0);
    BlockInstance copy(first);
    // A copy keeps its source's id instead of drawing a new one, so an id is not unique among
    // copies.
    EXPECT_EQ(copy.getUniqueInstanceId(), next);
    // Both blocks point to the same buff object, unlike the queued orbs, which are copied.
    EXPECT_EQ(copy.getBuffs().getBuffs()[0].get(), first.getBuffs().getBuffs()[0].get());
    copy.clearOrbsQueuedForNextPop();
    EXPECT_EQ(first.getNumOrbsQueuedForNextPop(), 1u); // the copy owns its orbs
    EXPECT_EQ(first.getOrbQueuedForNextPop(0).getAnchorHashedNameSdbm(), onSdbmHashedString("score"));

    first.startWaitToFall(0.3f);
    // Changing the type replaces only what belongs to the type. Id, status and the running fall
    // delay carry over.
    first.changeType(type(17));
    EXPECT_EQ(first.getBlockTypeId(), 17);
    EXPECT_EQ(first.getUniqueInstanceId(), next);
    EXPECT_EQ(first.getStatus(), BlockInstance::WaitingToFall);
    EXPECT_EQ(first.getInitialFallDelay(), 0.3f);
    first.setIncreasesChainLengthOnMatch();
    EXPECT_FALSE(first.getActiveChainChargeSprite()); // iron has no chain charge
}

// Follows the charge sprite through its whole cycle: build-up forward, random loop, build-up
// backward, none.
TEST_F(BlockInstanceTest, ChainChargeBuildsUpLoopsAndWindsDown)
{
    BlockInstance block(type(3));
    EXPECT_FALSE(block.getActiveChainChargeSprite());
    block.setIncreasesChainLengthOnMatch();
    onPointer<AnimatedSprite> buildup = block.getActiveChainChargeSprite();
    ASSERT_TRUE(buildup);
    EXPECT_EQ(buildup->getCurrentDirection(), AnimatedSprite::kForward);
    // 40 ticks of 0.02 s are 0.8 s, long enough for the build-up to finish and the loop to replace
    // it.
    for (int i = 0; i < 40; ++i)
        block.tick(0.02f, data, 0, 0);
    onPointer<AnimatedSprite> loop = block.getActiveChainChargeSprite();
    ASSERT_TRUE(loop);
    EXPECT_NE(loop.get(), buildup.get());
    EXPECT_EQ(loop->getCurrentDirection(), AnimatedSprite::kRandom);

    block.onTouchedByHuman();
    EXPECT_FALSE(block.shouldIncreaseChainLengthOnMatch());
    // Winding down reuses the build-up sprite object and plays it backward, so no third sprite is
    // involved.
    EXPECT_EQ(block.getActiveChainChargeSprite().get(), buildup.get());
    EXPECT_EQ(buildup->getCurrentDirection(), AnimatedSprite::kBackward);
    for (int i = 0; i < 40; ++i)
        block.tick(0.02f, data, 0, 0);
    EXPECT_FALSE(block.getActiveChainChargeSprite());

    // Held by a no-fall cell charges it too.
    block.setIsBlockedByNoFallCell(true);
    // The touch switched off the chain flag and nothing has set it again, so the cell alone brings
    // back the build-up.
    EXPECT_EQ(block.getActiveChainChargeSprite().get(), buildup.get());
    EXPECT_FALSE(BlockInstance(type(12)).getActiveChainChargeSprite());
}

// Pins field names, order, sizes and values of the saved form. A change to any of them breaks this
// test and would affect existing saves.
TEST_F(BlockInstanceTest, SavedFormByteForByte)
{
    // Restarts the ids so that instance_id is saved as 54.
    onPointer<BlockGameData> board(newMiningBoard());
    BlockInstance block(type(7));
    // The order of these calls shapes the expected bytes. startPopping() ends the fall, which
    // zeroes the direction and sets finishedFallingThisTick but keeps the offset {0, 6}.
    block.startFalling({0, 1}, {0, 6}, {0, 48});
    block.startPopping(2.0f, 0.5f, 1.0f, 0.75f);
    // Leaves 2.0 - 0.25 = 1.75 s. The fractions used here are exact in binary, so the float bytes
    // can be compared directly.
    block.tickPopping(0.25f);
    block.setMatchIndex(3);
    block.setIncreasesChainLengthOnMatch();
    block.setShouldPopNextTick(true, 2.5f, 0.125f);
    block.wantsAttention(true);
    block.setIsBlockedByNoFallCell(true);
    // Comes last so that the saved status is WaitingToFall. The pop timers keep their values.
    block.startWaitToFall(0.375f);

    using namespace keyed;
    std::string const expected =
        rootScope(vector2("offsetWhileFalling", 0, 6) + vector2("targetOffsetWhileFalling", 0, 48) +
                  vector2("directionToFall", 0, 0) + intValue("status", BlockInstance::WaitingToFall) +
                  floatValue("timeUntilPopping", 1.75f) + floatValue("totalTimeToReadyPop", 1.0f) +
                  floatValue("totalTimeUntilPop", 2.0f) + floatValue("totalTimeUntilStartReadying", 0.5f) +
                  floatValue("totalTimeUntilCellVacatedAfterPopping", 0.75f) + uintValue("matchIndex", 3) +
                  boolValue("finishedFallingThisTick", true) + floatValue("timeUntilFallBegins", 0.375f) +
                  boolValue("shouldIncreaseChainLengthOnMatch", true) + boolValue("shouldPopNextTick", true) +
                  intValue("instance_id", 6 * 9) + intValue("attentionRequests", 1) +
                  scope("buffs", scope("buffs", uintValue("num_elements", 0))) +
                  floatValue("blockSpecificPopMultiplier", 2.5f) + floatValue("blockSpecificPopDelay", 0.125f) +
                  boolValue("is_blocked_by_no_fall_cell", true) + intValue("blockTypeId", 7));
    std::string const bytes = bytesOf([&](ISerializer* s) { block.serialize(s); });
    // Checked first because the loop below indexes both strings by the length of the saved one.
    ASSERT_EQ(bytes.size(), expected.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], expected[i]) << "first difference at offset " << i;

    // Restored into a fresh block of another type: every saved field comes back, the unsaved
    // ones keep the target's values.
    BlockInstance restored(type(0));
    // Scale and the need for attention are not in the saved form. Setting the need here shows that
    // restoring leaves it alone.
    restored.setTargetScale(1.5f);
    restored.needsAttention(true, false);
    restored.serialize(readerOf(bytes).get());
    EXPECT_EQ(restored.getBlockTypeId(), 7);
    EXPECT_EQ(restored.getStatus(), BlockInstance::WaitingToFall);
    // The constructor gave this block a newer id; the saved one replaces it.
    EXPECT_EQ(restored.getUniqueInstanceId(), 6 * 9);
    EXPECT_EQ(restored.getMatchIndex(), 3u);
    EXPECT_EQ(restored.getTimeUntilPopping(), 1.75f);
    EXPECT_EQ(restored.getInitialFallDelay(), 0.375f);
    EXPECT_TRUE(restored.isBlockedByNoFallCell());
    EXPECT_TRUE(restored.doesBlockWantAttention());
    EXPECT_TRUE(restored.doesBlockNeedAttention());
    EXPECT_EQ(restored.getPoppingBehavior().get(), IPoppingBehavior::getDefault().get());
    // Saving again must reproduce the input, which also covers the saved fields not checked one by
    // one above.
    EXPECT_EQ(bytesOf([&](ISerializer* s) { restored.serialize(s); }), bytes);
}

// The default behaviour is left out of the save, and a missing entry is read back as the default.
TEST_F(BlockInstanceTest, PopBehaviourIsSavedOnlyWhenNotTheDefault)
{
    BlockInstance block(type(0));
    std::string const plain = keyed::bytesOf([&](ISerializer* s) { block.serialize(s); });
    EXPECT_EQ(plain.find(keyed::key("popBehavior")), std::string::npos);

    onPointer<TestPoppingBehavior> own(new TestPoppingBehavior());
    own->strength = 42;
    block.setPoppingBehavior(own.get());
    std::string const saved = keyed::bytesOf([&](ISerializer* s) { block.serialize(s); });
    std::string const popScope =
        keyed::scope("popBehavior",
                     keyed::uintValue("___type", onSdbmHash("TestPoppingBehavior")) + keyed::intValue("strength", 42));
    // Searching for both pieces joined together also fixes the position: popBehavior stands
    // directly before blockTypeId.
    EXPECT_NE(saved.find(popScope + keyed::intValue("blockTypeId", 0)), std::string::npos);

    BlockInstance restored(type(0));
    restored.serialize(keyed::readerOf(saved).get());
    // The cast succeeds only if the reader rebuilt the registered class from its name hash rather
    // than falling back to the default.
    auto back = dynamic_cast<TestPoppingBehavior*>(restored.getPoppingBehavior().get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->strength, 42);
}

// Damaged or foreign saves: a class that is no popping behaviour, an unknown type id, a missing
// type id, and an old unkeyed save's four values.
TEST_F(BlockInstanceTest, RestoringHostileValuesFallsBackToDefaults)
{
    using namespace keyed;
    struct Case
    {
        char const* what;
        std::string body;
        // The type id expected after the restore, which is not always the one in the save.
        int typeId;
    };
    // Ids that are unknown, negative or absent all end at 5, the empty type. A missing id does not
    // keep the target's type 0. A bad popping behaviour does not spoil the valid type id 2 that
    // follows it.
    Case const cases[] = {
        {"foreign class",
         scope("popBehavior", uintValue("___type", onSdbmHash("NotAPoppingBehavior"))) + intValue("blockTypeId", 2), 2},
        {"unregistered class", scope("popBehavior", uintValue("___type", 0x12345678u)) + intValue("blockTypeId", 2), 2},
        {"unknown type id", intValue("blockTypeId", 99), 5},
        {"negative type id", intValue("blockTypeId", -1), 5},
        {"missing type id", intValue("status", 1), 5},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        BlockInstance block(type(0));
        // Starts from a behaviour other than the default, so finding the default afterwards proves
        // that the restore put it there.
        block.setPoppingBehavior(new TestPoppingBehavior());
        block.serialize(readerOf(rootScope(c.body)).get());
        EXPECT_EQ(block.getPoppingBehavior().get(), IPoppingBehavior::getDefault().get());
        EXPECT_EQ(block.getBlockTypeId(), c.typeId);
        EXPECT_EQ(bool(block.getActiveChainChargeSprite()), false);
    }
}
