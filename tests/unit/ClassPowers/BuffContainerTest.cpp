// The buff container: activation, ticking and expiry, one buff per class, removal, copies, and
// its saved form.
#include "ClassPowersTestSupport.h"

#include "Game/Block/BlockBuffs/BlockBuffAdjustChainLength.h"
#include "Game/Block/BlockBuffs/CellBuffNoFallZone.h"
#include "Game/Block/GameParameterKeys.h"

#include <stdexcept>

using namespace cptest;

// Drives buff containers directly on the fixture's fresh mining board and judges them by two kinds
// of evidence. Recording buffs write each call into a shared log, so the order of activation,
// ticks and removal can be compared as text. Real buffs show remaining time, role and flags after
// being reapplied, copied or restored. A container keeps one buff per class, so the second
// recording class needs the RTTI defined here to sit beside the first.
ON_IMPLEMENT_RTTI(cptest::OtherRecordingBuff, IBlockGameBuff);

namespace {

using Log = std::vector<std::string>;

class BuffContainerTest : public ClassPowersTest
{
};

} // namespace

TEST_F(BuffContainerTest, BuffsAddedBeforeTheFirstTickAreActivatedThereBeforeTheyTick)
{
    // Declared before the container so that it is destroyed after it: the recording buffs keep a
    // raw pointer to the log.
    Log log;
    BuffContainer container;
    container.addBuff(new RecordingBuff(&log, "a"), data, 1, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(container.isActive());
    container.tick(0.1f, data, 1, 2);
    EXPECT_EQ(log, (Log{"a:activated", "a:tick"}));
    // Once active, a new buff is activated as it is added.
    log.clear();
    // Another class on purpose: a second RecordingBuff would count as the held one being
    // reapplied, not as a new buff.
    container.addBuff(new OtherRecordingBuff(&log, "b"), data, 1, 2);
    EXPECT_EQ(log, (Log{"b:activated"}));
}

TEST_F(BuffContainerTest, ASecondBuffOfAClassReappliesTheHeldOneWhateverItsInstanceName)
{
    BuffContainer container;
    onPointer<BlockBuffAdjustChainLength> held(
        new BlockBuffAdjustChainLength(GameParameterKeys::sAlchemistChainParams, 0, "", false, nullptr));
    held->setInstanceTypeHash(onSdbmHashedString("alchemist_multiplier_buff"));
    container.addBuff(onPointer<IBlockGameBuff>(held), data, 0, 0);
    // Leaves 1000 - 999.5 = 0.5 s, so the restart further down cannot be mistaken for time that
    // never ran.
    container.tick(999.5f, data, 0, 0);
    EXPECT_FLOAT_EQ(held->getRemaining(), 0.5f);
    // Differs from the held buff in record, level and role; the class is all they share, and that
    // alone decides that they collide.
    onPointer<BlockBuffAdjustChainLength> strategist(
        new BlockBuffAdjustChainLength(GameParameterKeys::sStrategistChainParams, 7, "", false, nullptr));
    strategist->setInstanceTypeHash(onSdbmHashedString("strategist_buff"));
    container.addBuff(onPointer<IBlockGameBuff>(strategist), data, 0, 0);
    ASSERT_EQ(container.getNumBuffs(), 1u);
    // The container still points at the first object; the newcomer is not stored.
    EXPECT_EQ(container.getBuff(0).get(), static_cast<IBlockGameBuff*>(held.get()));
    // Restarted at the held buff's own record's full duration (the alchemist's 1000 s).
    EXPECT_FLOAT_EQ(held->getRemaining(), 1000.0f);
    EXPECT_EQ(held->getInstanceTypeHash(), onSdbmHashedString("alchemist_multiplier_buff"));
    EXPECT_THROW(container.getBuff(1), std::out_of_range);
}

TEST_F(BuffContainerTest, BuffsExpiringInOneTickAreDeactivatedAndRemovedInListOrder)
{
    Log log;
    BuffContainer container;
    onPointer<RecordingBuff> first(new RecordingBuff(&log, "a"));
    onPointer<RecordingBuff> second(new OtherRecordingBuff(&log, "b"));
    container.addBuff(onPointer<IBlockGameBuff>(first), data, 0, 0);
    container.addBuff(onPointer<IBlockGameBuff>(second), data, 0, 0);
    // Uses up the activation, so the log cleared next holds just the calls of the expiring tick.
    container.tick(0.1f, data, 0, 0);
    log.clear();
    first->expireNow = second->expireNow = true;
    container.tick(0.1f, data, 0, 0);
    // Each buff is deactivated straight after its own tick, before the next one ticks. Removing
    // "a" in the middle of the pass must not make the pass skip "b", which moves into its place.
    EXPECT_EQ(log, (Log{"a:tick", "a:deactivated", "b:tick", "b:deactivated"}));
    EXPECT_EQ(container.getNumBuffs(), 0u);
}

TEST_F(BuffContainerTest, SettlingRemovesOnlyFlaggedBuffsAndRemovingAllKeepsTheContainerActive)
{
    Log log;
    BuffContainer container;
    onPointer<RecordingBuff> stays(new RecordingBuff(&log, "a"));
    container.addBuff(onPointer<IBlockGameBuff>(stays), data, 0, 0);
    // Makes the container active; "b", added later, is then activated at once, and clearing the
    // log drops that entry.
    container.tick(0.1f, data, 0, 0);
    log.clear();
    // The flag is off unless set, so "a" survives and gets no call at all.
    container.removeBuffsOnBlockSettled(data, 0, 0);
    EXPECT_EQ(container.getNumBuffs(), 1u);
    EXPECT_TRUE(log.empty());

    onPointer<RecordingBuff> goes(new OtherRecordingBuff(&log, "b"));
    goes->setRemoveOnceBlockSettles(true);
    container.addBuff(onPointer<IBlockGameBuff>(goes), data, 0, 0);
    log.clear();
    container.removeBuffsOnBlockSettled(data, 0, 0);
    EXPECT_EQ(log, (Log{"b:deactivated"}));
    ASSERT_EQ(container.getNumBuffs(), 1u);

    // The same object can be added again after its removal. It still carries the settle flag, but
    // removing all buffs pays no heed to flags.
    container.addBuff(onPointer<IBlockGameBuff>(goes), data, 0, 0);
    log.clear();
    container.removeAllBuffsNow(data, 0, 0);
    EXPECT_EQ(log, (Log{"a:deactivated", "b:deactivated"}));
    EXPECT_EQ(container.getNumBuffs(), 0u);
    // The flag outlives the buffs, so one added from now on is activated without waiting for a
    // tick.
    EXPECT_TRUE(container.isActive());
}

TEST_F(BuffContainerTest, PopsReachEveryBuffAndDrawingCallsEachInOrder)
{
    Log log;
    BuffContainer container;
    container.addBuff(new RecordingBuff(&log, "a"), data, 0, 0);
    container.addBuff(new OtherRecordingBuff(&log, "b"), data, 0, 0);
    MatchedBlocks matches(data);
    BlockInstanceDescriptor popped(0, 0, type(kFire), 1.0f, -1.0f);
    // The container has never been ticked, and the log shows no activation: pops and drawing reach
    // buffs that are not yet activated.
    container.applyBuffsOnBlockPopped(data, popped, matches, nullptr);
    container.renderBuffsBefore(nullptr, 0, 0);
    container.renderBuffsAfter(nullptr, 0, 0);
    EXPECT_EQ(log, (Log{"a:pop", "b:pop", "a:before", "b:before", "a:after", "b:after"}));
}

TEST_F(BuffContainerTest, ACopySharesTheBuffObjectsAndTheActiveFlag)
{
    BuffContainer container;
    onPointer<CellBuffNoFallZone> zone(new CellBuffNoFallZone(10.0f));
    container.addBuff(onPointer<IBlockGameBuff>(zone), data, 0, 0);
    container.tick(1.0f, data, 0, 0);
    BuffContainer copy(container);
    EXPECT_TRUE(copy.isActive());
    // The container took 1 s and the copy takes 2 s from the same zone: 10 - 1 - 2 = 7.
    copy.tick(2.0f, data, 0, 0);
    EXPECT_FLOAT_EQ(zone->getRemaining(), 7.0f); // seen through both
    EXPECT_EQ(container.getBuff(0).get(), copy.getBuff(0).get());
}

TEST_F(BuffContainerTest, RestoredBuffsKeepTheirRoleAndSettleFlagAndAreActivatedAgain)
{
    BuffContainer container;
    onPointer<BlockBuffAdjustChainLength> chain(
        new BlockBuffAdjustChainLength(GameParameterKeys::sDreamEaterChainParams, 2, "", false, nullptr));
    chain->setInstanceTypeHash(onSdbmHashedString("dreameater_multiplier_buff"));
    chain->setRemoveOnceBlockSettles(true);
    container.addBuff(onPointer<IBlockGameBuff>(chain), data, 0, 0);
    container.addBuff(new CellBuffNoFallZone(4.0f), data, 0, 0);
    container.tick(1.0f, data, 0, 0);

    BuffContainer restored = roundTrip(container);
    // The active flag does not come back with the buffs. That is what makes the next tick activate
    // them, so effects on the board are set up anew.
    EXPECT_FALSE(restored.isActive());
    ASSERT_EQ(restored.getNumBuffs(), 2u);
    auto back = dynamic_cast<BlockBuffAdjustChainLength*>(restored.getBuff(0).get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getInstanceTypeHash(), onSdbmHashedString("dreameater_multiplier_buff"));
    EXPECT_TRUE(back->getRemoveOnceBlockSettles());
    EXPECT_EQ(back->getBlockLevel(), 2);
    // The dreameater record's 10000 s less the one second ticked before saving.
    EXPECT_FLOAT_EQ(back->getRemaining(), 9999.0f);
    EXPECT_TRUE(restored.getBuff(1)->IsA(&CellBuffNoFallZone::s_RTTI));
    // The first tick activates the restored zone again: its cell is frozen.
    restored.tick(0.5f, data, 3, 3);
    EXPECT_FALSE(data->getCellAtLocation(3, 3).canBlockFallInto());
    // Settling still ends the dreameater's buff.
    restored.removeBuffsOnBlockSettled(data, 3, 3);
    // The zone was saved without the settle flag, so it stays while the flagged chain buff goes.
    ASSERT_EQ(restored.getNumBuffs(), 1u);
    EXPECT_TRUE(restored.getBuff(0)->IsA(&CellBuffNoFallZone::s_RTTI));
}

TEST_F(BuffContainerTest, ReadingDropsUnknownClassesSecondBuffsOfAClassAndBrokenBuffs)
{
    using namespace keyed;
    // Builds one saved buff: the hash of its class name, by which reading picks the class,
    // followed by that class's own keys.
    auto typed = [](char const* className, std::string const& body) {
        return scope("buff", value4("___type", onSdbmHash(className)) + body);
    };
    std::string const zone = floatValue("remaining", 2.0f) + floatValue("full_duration", 10.0f);
    // Five entries are announced: an unknown class, a zone, the same zone class again, a change to
    // block type 99, and a dissolve with no keys. Just the first zone may survive, which also
    // shows that a dropped entry does not stop the reading of those after it.
    std::string const bytes = rootScope(
        scope("buffs", uintValue("num_elements", 5) + typed("NoSuchBuff", "") + typed("CellBuffNoFallZone", zone) +
                           typed("CellBuffNoFallZone", zone) +
                           typed("BlockBuffChangeType", intValue("oldBlockType", 0) + intValue("newBlockType", 99)) +
                           typed("OrbDissolveBlock", "")));
    BuffContainer restored;
    restored.serialize(readerOf(bytes).get());
    ASSERT_EQ(restored.getNumBuffs(), 1u);
    auto back = dynamic_cast<CellBuffNoFallZone*>(restored.getBuff(0).get());
    ASSERT_TRUE(back);
    // The saved remaining time, not the full duration of 10.
    EXPECT_FLOAT_EQ(back->getRemaining(), 2.0f);
    EXPECT_EQ(back->getInstanceTypeHash(), onSdbmHashedString()); // older saves: no role, no flag
    EXPECT_FALSE(back->getRemoveOnceBlockSettles());
}
