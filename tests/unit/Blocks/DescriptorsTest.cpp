// Match descriptors of a step and the unlockable block descriptor's saved keys.
#include "BlocksTestSupport.h"

#include "Game/Block/BlockInstance.h"
#include "Game/Block/BlockInstanceMatch.h"
#include "Game/Block/UnlockableBlockDescriptor.h"
#include "Game/BlockGame/BlockGameData.h"

// Blocks a, b and c stand for the three filled cells. populateFrom writes the match's index into
// the blocks it takes, and that mark decides what a later match may take.
TEST_F(CatalogueTest, MatchTakesOnlyBlocksOfNoEarlierMatch)
{
    onPointer<BlockGameData> data(newMiningBoard());
    data->setBlockTypeAtLocation(1, 2, type(0));
    data->setBlockTypeAtLocation(2, 2, type(7));
    data->setBlockTypeAtLocation(3, 2, type(0));
    BlockInstance a(type(0)), b(type(7)), c(type(0));
    // Positions are column then row, so {2.9, 2.0} gives column 2 and {3.0, 2.5} gives row 2. The
    // three entries land on the cells filled above.
    std::vector<onVector2> const positions{{1.0f, 2.0f}, {2.9f, 2.0f}, {3.0f, 2.5f}};

    BlockInstanceMatch first(0);
    EXPECT_EQ(first.mExtraPointsPerBlock, 0.0f);
    EXPECT_FALSE(first.isChainIncreasingMatch());
    first.populateFrom(positions, {&a, &b, &c}, data.get());
    ASSERT_EQ(first.getMembers().size(), 3u);
    EXPECT_EQ(first.getMembers()[1].mColumn, 2u); // positions truncate toward zero
    EXPECT_EQ(first.getMembers()[1].mBlockType.get(), type(7).get());
    for (auto const& member : first.getMembers()) {
        EXPECT_EQ(member.mRow, 2u);
        EXPECT_EQ(member.mPopMultiplier, 1.0f);
        EXPECT_EQ(member.mPopDelay, -1.0f);
    }
    for (BlockInstance* block : {&a, &b, &c})
        EXPECT_EQ(block->getMatchIndex(), 0u);

    // A crossing run: the shared block stays with the first match.
    a.resetMatchIndex();
    // With a and c released, b still carries index 0. The second match therefore skips b and ends
    // with two members instead of three, although it is given the same three blocks.
    c.resetMatchIndex();
    BlockInstanceMatch second(1);
    second.setIsChainIncreasingMatch(true);
    second.populateFrom(positions, {&a, &b, &c}, data.get());
    EXPECT_EQ(second.getMembers().size(), 2u);
    EXPECT_EQ(b.getMatchIndex(), 0u);
    EXPECT_EQ(a.getMatchIndex(), 1u);
    // A copy must carry both the chain flag and the member list.
    BlockInstanceMatch copy = second;
    EXPECT_TRUE(copy.isChainIncreasingMatch());
    EXPECT_EQ(copy.getMembers().size(), 2u);

    BlockInstanceMatch empty(2);
    // Empty lists are valid input and leave a match without members.
    empty.populateFrom({}, {}, data.get());
    EXPECT_TRUE(empty.getMembers().empty());
}

TEST(UnlockableBlockDescriptor, KeysAndDefaults)
{
    UnlockableBlockDescriptor none;
    // Both keys are written even at their default of -1, the type id before the level.
    EXPECT_EQ(keyed::bytesOf([&](ISerializer* s) { none.serialize(s); }),
              keyed::rootScope(keyed::intValue("blockTypeID", -1) + keyed::intValue("blockLevel", -1)));
    UnlockableBlockDescriptor sorcerer(6, 3);
    std::string const bytes = keyed::bytesOf([&](ISerializer* s) { sorcerer.serialize(s); });
    EXPECT_EQ(bytes, keyed::rootScope(keyed::intValue("blockTypeID", 6) + keyed::intValue("blockLevel", 3)));

    // Only the type id present: the level stays -1; written back it gives both keys.
    std::string const partial = keyed::rootScope(keyed::intValue("blockTypeID", 9));
    // The constructor that takes a reader restores the descriptor directly; a key missing from the
    // stream leaves its field at the default.
    auto reader = keyed::readerOf(partial);
    UnlockableBlockDescriptor read(reader.get());
    EXPECT_EQ(read.blockTypeID, 9);
    EXPECT_EQ(read.blockLevel, -1);
    EXPECT_EQ(keyed::bytesOf([&](ISerializer* s) { read.serialize(s); }),
              keyed::rootScope(keyed::intValue("blockTypeID", 9) + keyed::intValue("blockLevel", -1)));

    // Lists go through the generic series: "tools" of "tool".
    std::vector<UnlockableBlockDescriptor> tools{{6, 1}, {11, 7}};
    // The first name is the key of the whole list, the second that of an element. Reading must use
    // the same pair to find the entries again.
    std::string const series = keyed::bytesOf([&](ISerializer* s) { s->serialize("tools", "tool", tools); });
    auto seriesReader = keyed::readerOf(series);
    std::vector<UnlockableBlockDescriptor> back;
    seriesReader->serialize("tools", "tool", back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].blockTypeID, 11);
    EXPECT_EQ(back[1].blockLevel, 7);
}
