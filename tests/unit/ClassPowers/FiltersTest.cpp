// Pop behaviours and their block filters: what a behaviour is handed when a class block pops.
#include "ClassPowersTestSupport.h"

#include "Game/Block/BehaviorFilters/BlockFilterByMatchDirection.h"
#include "Game/Block/BehaviorFilters/BlockFilterByType.h"
#include "Game/Block/BlockBehaviors/BlockBehavior.h"
#include "Game/BlockGame/BlockGameView.h"
#include "Game/Character/CharacterDescriptor.h"

using namespace cptest;

namespace {

// Keeps what its action was handed.
class ListingBehavior : public BlockBehavior
{
public:
    explicit ListingBehavior(onPointer<BlockBehaviorFilter> filter) : BlockBehavior(filter) {}
    void onExecute(MatchedBlocks&, std::vector<BlockInstanceDescriptor>& affected, onPointer<BlockGameData>,
                   onPointer<BlockGameView>, int, int, onPointer<CharacterDescriptor>, int level) const override
    {
        ++runs;
        lastLevel = level;
        listed = affected;
    }
    mutable int runs = 0;
    mutable int lastLevel = 0;
    mutable std::vector<BlockInstanceDescriptor> listed;
};

using Cells = std::vector<std::pair<unsigned, unsigned>>;

class FiltersTest : public ClassPowersTest
{
protected:
    // Runs a listing behaviour with the filter for the block popped at (column, row).
    Cells run(onPointer<BlockBehaviorFilter> filter, int column, int row)
    {
        onPointer<ListingBehavior> behavior(new ListingBehavior(filter));
        MatchedBlocks matches(data);
        matches.discoverMatches();
        behavior->execute(matches, data, nullptr, column, row, nullptr, 3);
        EXPECT_EQ(behavior->runs, 1);
        EXPECT_EQ(behavior->lastLevel, 3);
        return cellsOf(behavior->listed);
    }
};

} // namespace

TEST_F(FiltersTest, ByTypeTakesEveryInPlayBlockOfTheMatchedTypesTypeAfterType)
{
    // Row 8 holds one match of fire, the alchemist and water (the runs share the alchemist).
    draw({"", "", "", ".F", "", "W...F", "", ".....W", "FFAWW."});
    data->getBlockAtLocation(4, 5).setStatus(BlockInstance::Falling);
    data->getBlockAtLocation(5, 7).setStatus(BlockInstance::WaitingToFall);
    data->setBlockTypeAtLocation(5, 0, typeFor('F'));
    data->getBlockAtLocation(5, 0).setStatus(BlockInstance::Locked); // not in play
    Cells const cells = run(new BlockFilterByType(), 2, 8);
    // Fire first (column by column, top to bottom), then water; the popping run is not in play.
    EXPECT_EQ(cells, (Cells{{1, 3}, {4, 5}, {0, 5}, {5, 7}}));
}

TEST_F(FiltersTest, ByTypeWithOnlyWildPartnersListsNothingAndTheActionStillRuns)
{
    draw({"", "", "", "", "", "", "", "F.....", "F....."});
    data->setBlockTypeAtLocation(3, 3, typeFor('A'));
    data->getBlockAtLocation(3, 3).setShouldPopNextTick(true, 1.0f, -1.0f); // a match of its own
    EXPECT_TRUE(run(new BlockFilterByType(), 3, 3).empty());
}

TEST_F(FiltersTest, ABlockIgnoringBehavioursRunsNothing)
{
    draw({"", "", "", "", "", "", "..F", "..D", "..F"});
    data->getBlockAtLocation(2, 7).setIsIgnoringBlockBehavior(true);
    onPointer<ListingBehavior> behavior(new ListingBehavior(new BlockFilterByMatchDirection(true)));
    MatchedBlocks matches(data);
    matches.discoverMatches();
    behavior->execute(matches, data, nullptr, 2, 7, nullptr, 0);
    EXPECT_EQ(behavior->runs, 0);
}

TEST_F(FiltersTest, ByMatchDirectionWalksTheLineToTheEdgeOrAClosedCell)
{
    // A vertical run through the dreameater at (2, 6); cell (2, 2) is closed, so (2, 1) is
    // never reached; rows 3 and 4 are empty.
    std::vector<std::string> const board = {"", "..W", "", "", "", "..F", "..D", "..F", "..N"};
    struct Case
    {
        bool everyCell;
        Cells cells;
    };
    for (Case const& c : {Case{true, {{2, 6}, {2, 5}, {2, 4}, {2, 3}, {2, 7}, {2, 8}}}, Case{false, {{2, 8}}}}) {
        SCOPED_TRACE(c.everyCell);
        draw(board);
        data->getCellAtLocation(2, 2).setCellStatus(BlockGridCell::ClosedToBlocks);
        EXPECT_EQ(run(new BlockFilterByMatchDirection(c.everyCell), 2, 6), c.cells);
        data->getCellAtLocation(2, 2).setCellStatus(BlockGridCell::AcceptsBlocks);
    }
}

TEST_F(FiltersTest, ByMatchDirectionOpensTheCrossLineForANeighbourOfAnyRun)
{
    // The vertical run through the dreameater, and a water run starting right of it.
    draw({"", "", "", "", "", "..F", "..DWWW", "..F", ""});
    Cells const cells = run(new BlockFilterByMatchDirection(true), 2, 6);
    EXPECT_EQ(cells, (Cells{{2, 6},
                            {2, 5},
                            {2, 4},
                            {2, 3},
                            {2, 2},
                            {2, 1},
                            {2, 0},
                            {2, 7},
                            {2, 8},
                            {1, 6},
                            {0, 6},
                            {3, 6},
                            {4, 6},
                            {5, 6}}));
}

TEST_F(FiltersTest, MatchedTypesAreListedOnceInOrderOfFirstAppearanceWithoutWildOnes)
{
    draw({"", "", "", "", "", "", "", "", "FFAWW."});
    MatchedBlocks matches(data);
    matches.discoverMatches();
    std::vector<onPointer<BlockData const>> types;
    BlockBehaviorFilter::getBlockTypesInMatchesWithInstigator(matches, 2, 8, types);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].get(), type(kFire).get());
    EXPECT_EQ(types[1].get(), type(kWater).get());
    types.clear();
    BlockBehaviorFilter::getBlockTypesInMatchesWithInstigator(matches, 5, 8, types); // in no match
    EXPECT_TRUE(types.empty());
}
