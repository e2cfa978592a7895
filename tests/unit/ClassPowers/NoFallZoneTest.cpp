// The dreameater's no-fall zone: it freezes its cell for its time, then frees it and hands copies
// of its buffs to the blocks held back behind it; a second pop restarts it; a saved zone freezes
// its cell again after a restore and still hands out its buffs.
#include "ClassPowersTestSupport.h"

#include "Game/Block/BehaviorFilters/BlockFilterByMatchDirection.h"
#include "Game/Block/BlockBehaviors/BehaviorSetCellBuff.h"
#include "Game/Block/BlockBuffs/BlockBuffAdjustChainLength.h"
#include "Game/Block/BlockBuffs/CellBuffNoFallZone.h"
#include "Game/Block/GameParameterKeys.h"

using namespace cptest;

namespace {

// Drives the zone through the buff container of cell (2, 5) on the board in data. The helpers
// build a prototype zone, stack blocks above the cell and report whether it is closed; the tests
// put copies of the prototype into cells, directly or through the pop behaviour, move time on by
// ticking containers by hand, and then read the cell's flags and the buffs that blocks received. A
// zone does nothing between being added and the first tick, so a tick must come before a cell is
// expected to be frozen. The helpers look data up on every call, so they follow a test that
// replaces the board.
class NoFallZoneTest : public ClassPowersTest
{
protected:
    // The wiring's zone: 10 s, handing out the dreameater's chain buff.
    onPointer<CellBuffNoFallZone> wiredZone()
    {
        onPointer<IBlockGameBuff> chain(
            new BlockBuffAdjustChainLength(GameParameterKeys::sDreamEaterChainParams, 1, "", false, nullptr));
        // The hash and the settle flag are set on the prototype because the zone hands out copies,
        // and the tests recognise those copies by these values.
        chain->setInstanceTypeHash(onSdbmHashedString("dreameater_multiplier_buff"));
        chain->setRemoveOnceBlockSettles(true);
        onPointer<CellBuffNoFallZone> zone(new CellBuffNoFallZone(10.0f));
        zone->addBuffThatAppliesToBlockedBlocksWhenDeactivated(chain);
        return zone;
    }
    // Blocks in the cells above (2, 5) waiting to fall into the cell below them.
    void stackAboveZone(int count)
    {
        // Rows count downwards, so the stack grows from row 4 towards row 0: a count of 2 fills
        // rows 4 and 3. At most 5 blocks fit above the zone.
        for (int r = 4; r > 4 - count; --r) {
            data->setBlockTypeAtLocation(2, r, typeFor('W'));
            // The type alone makes a resting block, which the zone passes over; the wanted
            // direction is what marks it as held back.
            data->getBlockAtLocation(2, r).setDirectionBlockWantsToFall(BlockData::directionDown);
        }
    }
    BuffContainer& zoneCell() { return data->getCellAtLocation(2, 5).getBuffs(); }
    bool frozen() const
    {
        BlockGridCell const& cell = data->getCellAtLocation(2, 5);
        return !cell.canBlockFallInto() && !cell.canBlockFallOut();
    }
    unsigned int buffsAt(int c, int r) { return data->getBlockAtLocation(c, r).getBuffs().getNumBuffs(); }
};

} // namespace

TEST_F(NoFallZoneTest, FreezesItsCellUntilItsTimeIsUpAndExpiresAtExactlyZero)
{
    zoneCell().addBuff(onPointer<IBlockGameBuff>(wiredZone()->clone()), data, 2, 5);
    EXPECT_FALSE(frozen()); // activated at the container's first tick
    // The tick that activates the zone also uses up its time: 10 - 4 leaves 6 s, and the next tick
    // of 5 leaves 1 s.
    zoneCell().tick(4.0f, data, 2, 5);
    EXPECT_TRUE(frozen());
    zoneCell().tick(5.0f, data, 2, 5);
    EXPECT_TRUE(frozen());
    zoneCell().tick(1.0f, data, 2, 5); // remaining reaches exactly 0
    EXPECT_EQ(zoneCell().getNumBuffs(), 0u);
    // Both flags are tested here because !frozen() would also hold with only one direction open.
    BlockGridCell const& cell = data->getCellAtLocation(2, 5);
    EXPECT_TRUE(cell.canBlockFallInto() && cell.canBlockFallOut());
}

TEST_F(NoFallZoneTest, HandsACopyOfItsBuffToEveryBlockOfTheStackHeldBehindIt)
{
    data->setBlockTypeAtLocation(2, 5, typeFor('F')); // the zone's own block gets nothing
    // Fills rows 4 to 1 and leaves row 0 empty, so the last count below can show that an empty
    // cell gets nothing.
    stackAboveZone(4);
    zoneCell().addBuff(onPointer<IBlockGameBuff>(wiredZone()->clone()), data, 2, 5);
    // One tick covers the zone's whole life: it activates, expires and hands out its buffs within
    // this call.
    zoneCell().tick(10.0f, data, 2, 5);
    EXPECT_EQ(buffsAt(2, 5), 0u);
    for (int r = 4; r >= 1; --r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(buffsAt(2, r), 1u);
        auto chain =
            dynamic_cast<BlockBuffAdjustChainLength*>(data->getBlockAtLocation(2, r).getBuffs().getBuff(0).get());
        ASSERT_TRUE(chain);
        EXPECT_EQ(chain->getInstanceTypeHash(), onSdbmHashedString("dreameater_multiplier_buff"));
        EXPECT_TRUE(chain->getRemoveOnceBlockSettles());
        EXPECT_EQ(chain->getBlockLevel(), 1);
    }
    EXPECT_EQ(buffsAt(2, 0), 0u);
    // Each block has its own copy.
    EXPECT_NE(data->getBlockAtLocation(2, 4).getBuffs().getBuff(0).get(),
              data->getBlockAtLocation(2, 3).getBuffs().getBuff(0).get());
}

TEST_F(NoFallZoneTest, NothingIsHandedOutWithoutABlockWaitingToFallIn)
{
    // No fall direction is set, so the block directly above the zone does not count as held back.
    data->setBlockTypeAtLocation(2, 4, typeFor('W')); // resting, not waiting to fall
    zoneCell().addBuff(onPointer<IBlockGameBuff>(wiredZone()->clone()), data, 2, 5);
    zoneCell().tick(10.0f, data, 2, 5);
    EXPECT_EQ(buffsAt(2, 4), 0u);
    // Top edge: nothing above row 0.
    data->getCellAtLocation(0, 0).getBuffs().addBuff(onPointer<IBlockGameBuff>(wiredZone()->clone()), data, 0, 0);
    // The zone expires with no row above it to look at; it must still leave its container.
    data->getCellAtLocation(0, 0).getBuffs().tick(10.0f, data, 0, 0);
    EXPECT_EQ(data->getCellAtLocation(0, 0).getBuffs().getNumBuffs(), 0u);
}

TEST_F(NoFallZoneTest, ASecondDreameaterPopRestartsTheZoneInsteadOfAddingOne)
{
    // A vertical run in rows 4 to 6 of column 2. With every cell wanted, the filter lists the
    // whole column, and with no horizontal run column 1 stays out.
    draw({"", "", "", "", "..F", "..D", "..F", "", ""});
    onPointer<BehaviorSetCellBuff> behavior(
        new BehaviorSetCellBuff(new BlockFilterByMatchDirection(true), onPointer<IBlockGameBuff>(wiredZone())));
    {
        MatchedBlocks matches(data);
        // The filter reads its direction from the matches, so they have to be found before the
        // behaviour runs.
        matches.discoverMatches();
        behavior->execute(matches, data, nullptr, 2, 5, nullptr, 0);
    }
    // The popped cell and its whole column got a zone.
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(data->getCellAtLocation(2, r).getBuffs().getNumBuffs(), 1u) << r;
    EXPECT_EQ(data->getCellAtLocation(1, 5).getBuffs().getNumBuffs(), 0u);
    // Only the container of (2, 5) is ticked, so its zone alone drops to 10 - 6 = 4 s.
    zoneCell().tick(6.0f, data, 2, 5);
    auto zone = dynamic_cast<CellBuffNoFallZone*>(zoneCell().getBuff(0).get());
    ASSERT_TRUE(zone);
    EXPECT_FLOAT_EQ(zone->getRemaining(), 4.0f);
    // Lays the same run again for a second pop; the cells keep their buffs, so the zone with 4 s
    // left is still there.
    draw({"", "", "", "", "..F", "..D", "..F", "", ""});
    {
        MatchedBlocks matches(data);
        matches.discoverMatches();
        behavior->execute(matches, data, nullptr, 2, 5, nullptr, 0);
    }
    ASSERT_EQ(zoneCell().getNumBuffs(), 1u);
    // The same address shows that the existing zone was restarted, from 4 s back to 10 s, and not
    // swapped for a new one.
    EXPECT_EQ(zoneCell().getBuff(0).get(), static_cast<IBlockGameBuff*>(zone));
    EXPECT_FLOAT_EQ(zone->getRemaining(), 10.0f);
}

TEST_F(NoFallZoneTest, ARestoredZoneFreezesItsCellAgainAndStillHandsOutItsBuffs)
{
    zoneCell().addBuff(onPointer<IBlockGameBuff>(wiredZone()->clone()), data, 2, 5);
    // Saved while active, with 10 - 7 = 3 s left.
    zoneCell().tick(7.0f, data, 2, 5);
    BuffContainer restored = roundTrip(zoneCell());

    // A fresh board: nothing frozen until the restored container's first tick.
    data = newMiningBoard();
    // The stack has to be built after the board is replaced, since the helper writes to the
    // current data.
    stackAboveZone(2);
    EXPECT_FALSE(frozen());
    ASSERT_EQ(restored.getNumBuffs(), 1u);
    auto zone = dynamic_cast<CellBuffNoFallZone*>(restored.getBuff(0).get());
    ASSERT_TRUE(zone);
    // The frozen state belongs to the cell, not the buff, so the restored zone remembers that it
    // must close its cell again on the new board.
    EXPECT_TRUE(zone->isLockingAgain());
    EXPECT_FLOAT_EQ(zone->getRemaining(), 3.0f);
    EXPECT_EQ(zone->getDuration(), 10.0f);
    ASSERT_EQ(zone->getBuffsForBlockedBlocks().size(), 1u);
    // The restored container sits in no cell; the board and position passed to the tick decide
    // which cell is frozen. This leaves 3 - 1 = 2 s, which the next tick uses up.
    restored.tick(1.0f, data, 2, 5);
    EXPECT_TRUE(frozen());
    EXPECT_FALSE(zone->isLockingAgain());
    restored.tick(2.0f, data, 2, 5);
    EXPECT_FALSE(frozen());
    ASSERT_EQ(buffsAt(2, 4), 1u);
    ASSERT_EQ(buffsAt(2, 3), 1u);
    EXPECT_EQ(data->getBlockAtLocation(2, 3).getBuffs().getBuff(0)->getInstanceTypeHash(),
              onSdbmHashedString("dreameater_multiplier_buff"));
    EXPECT_TRUE(data->getBlockAtLocation(2, 3).getBuffs().getBuff(0)->getRemoveOnceBlockSettles());
}

TEST_F(NoFallZoneTest, CopiesHandOutTheirOwnCopies)
{
    onPointer<CellBuffNoFallZone> zone = wiredZone();
    // clone() returns a raw pointer that the caller owns, so it is held here until the test ends.
    std::unique_ptr<IBlockGameBuff> copy(zone->clone());
    auto same = dynamic_cast<CellBuffNoFallZone*>(copy.get());
    ASSERT_TRUE(same);
    ASSERT_EQ(same->getBuffsForBlockedBlocks().size(), 1u);
    // The list is copied in depth: sharing one buff object would let a change made through one
    // zone show up in the other.
    EXPECT_NE(same->getBuffsForBlockedBlocks()[0].get(), zone->getBuffsForBlockedBlocks()[0].get());
    EXPECT_EQ(same->getRemaining(), 10.0f);
}
