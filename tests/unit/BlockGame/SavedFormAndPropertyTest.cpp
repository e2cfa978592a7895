// The saved form of a small board pinned byte for byte, and random play: random boards and
// random tilts, swaps, taps and swipes for many ticks never crash, never leave a cell without a
// type, never lose or duplicate a block, and never lower the score.
#include "BlockGameTestSupport.h"

#include "unit/Blocks/BlocksTestSupport.h"

#include <cmath>
#include <map>
#include <random>

using namespace bgtest;

namespace {

// Exercises a block board through three routes. One writes a two-cell board with its own
// serializer, compares the bytes with a hand-built string and loads them into a second board. One
// feeds random input to whole games and checks the cells, block ids and score after every tick.
// The last plays the same scripted game twice and compares the end results. Both playing tests
// call std::srand before building a game, so that a seed names one repeatable run.
class SavedFormAndPropertyTest : public BlockGameTest
{
};

// Joins the keys in the order the board writes them, since the caller compares byte by byte and a
// moved key fails as surely as a wrong value. Only the instance id and the type vary; the rest is
// the state of a block at rest.
std::string restingBlockKeys(int instanceId, int typeId)
{
    using namespace keyed;
    return vector2("offsetWhileFalling", 0, 0) + vector2("targetOffsetWhileFalling", 0, 0) +
           vector2("directionToFall", 0, 0) + intValue("status", 0) + floatValue("timeUntilPopping", 0) +
           floatValue("totalTimeToReadyPop", 0) + floatValue("totalTimeUntilPop", 0) +
           floatValue("totalTimeUntilStartReadying", 0) + floatValue("totalTimeUntilCellVacatedAfterPopping", 0) +
           uintValue("matchIndex", 0xFFFFFFFFu) + boolValue("finishedFallingThisTick", false) +
           floatValue("timeUntilFallBegins", 0) + boolValue("shouldIncreaseChainLengthOnMatch", false) +
           boolValue("shouldPopNextTick", false) + intValue("instance_id", instanceId) +
           intValue("attentionRequests", 0) + scope("buffs", scope("buffs", uintValue("num_elements", 0))) +
           floatValue("blockSpecificPopMultiplier", 1.0f) + floatValue("blockSpecificPopDelay", -1.0f) +
           boolValue("is_blocked_by_no_fall_cell", false) + intValue("blockTypeId", typeId);
}

} // namespace

TEST_F(SavedFormAndPropertyTest, SmallBoardBytesArePinned)
{
    onPointer<BlockGameData> data = newBoard(1, 2);
    // Cells 0x0 and 0x1 get blocks 2 and 3 (the new cells held 0 and 1).
    draw(*data, {"F", "W"});
    // These are non-zero so that the two fields stand out from the zeros around them, and both are
    // exact in binary, so no rounding can disturb the comparison.
    data->adjustClearedChainLength(1.5f);
    data->stopRefreshingBlocks(0.25f);
    // Read from the board instead of written as a constant, so the expected bytes follow whichever
    // index this board holds.
    int const resource = data->getExpectedChainResourceIndex();

    using namespace keyed;
    // Two cells used two ids each, 0 to 3, so current_block_instance_id is 4. Each cell holds its
    // type twice, as type_id before the block's keys and as blockTypeId at their end.
    std::string const expected =
        rootScope(floatValue("clearedChainLength", 1.5f) + intValue("num_chained_fire_block_matches", 0) +
                  floatValue("numBlocksClearedDuringChain", 0) + uintValue("longestChain_newChainStyle", 1) +
                  uintValue("largestCombo_newChainStyle", 0) + uintValue("mostBlocksPopped_newChainStyle", 0) +
                  floatValue("timeCantRefreshBlocks", 0.25f) + boolValue("boardNeedsRefresh", false) +
                  floatValue("remainingSlowMotion", 0) + floatValue("slowMotionGameTimeScale", 0) +
                  floatValue("slowMotionViewTimeScale", 0) + floatValue("lastSlowMotionDuration", 0) +
                  floatValue("additionalPopDelay", 0) + floatValue("durationOfPopDelayOverride", 0) +
                  floatValue("remainingTapToPopMiniGameTime", 0) + floatValue("totalTapToPopMiniGameTime", 0) +
                  floatValue("remainingDragToSwapMiniGameTime", 0) + floatValue("totalDragToSwapMiniGameTime", 0) +
                  intValue("current_block_instance_id", 4) + uintValue("numSetsClearedSinceLastChain", 0) +
                  intValue("resourceIndexOfTypeExpectedForChains", resource) +
                  scope("0x0", intValue("type_id", 0) + restingBlockKeys(2, 0) +
                                   scope("cell_buffs", scope("buffs", uintValue("num_elements", 0))) +
                                   intValue("chain_ref_count", 0)) +
                  scope("0x1", intValue("type_id", 1) + restingBlockKeys(3, 1) +
                                   scope("cell_buffs", scope("buffs", uintValue("num_elements", 0))) +
                                   intValue("chain_ref_count", 0)));
    std::string const bytes = bytesOf([&](ISerializer* s) { data->serialize(s); });
    // Stops here on a length mismatch, because the loop below indexes both strings with the same
    // counter.
    ASSERT_EQ(bytes.size(), expected.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], expected[i]) << "first difference at offset " << i;

    onPointer<BlockGameData> restored = newBoard(1, 2);
    // Fills the board with blocks that differ from the saved ones, so the picture can match only
    // if loading replaced them.
    draw(*restored, {"S", "S"});
    // The same serialize call reads or writes depending on the serializer it is given. The
    // temporary reader lives until the end of this statement.
    restored->serialize(readerOf(bytes).get());
    EXPECT_EQ(picture(*restored), (std::vector<std::string>{"F", "W"}));
    EXPECT_EQ(restored->getClearedChainLength(), 1.5f);
    // The counter is one above the highest loaded id, so the next new block cannot share an id
    // with block 2 or 3.
    EXPECT_EQ(BlockInstance::smBlockInstanceIdCounter, 4);
    EXPECT_EQ(restored->getBlockAtLocation(0, 1).getUniqueInstanceId(), 3);
}

// Each of the 12 seeds plays 2500 ticks of 1/60 second, about 42 seconds of game time. A failed
// ASSERT ends the whole test, so the messages carry the seed and tick needed to replay it.
TEST_F(SavedFormAndPropertyTest, RandomPlayKeepsTheBoardSound)
{
    for (unsigned int seed = 1; seed <= 12; ++seed) {
        std::srand(seed);
        std::mt19937 random(seed);
        TestGame game(false, true, false, 60 + seed * 5);
        game.tick();
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // Blocks seen at the end of the previous tick, by instance id. It starts empty, so the
        // first tick cannot report a lost block.
        std::map<int, BlockInstance::Status> previous;
        float score = 0.0f;
        for (int tick = 0; tick < 2500; ++tick) {
            // One draw picks the action: below 0.01 a tilt, then a swap up to 0.10, a tap up to
            // 0.12 and a swipe up to 0.13; about 87% of ticks have no input. While input is not
            // allowed, the swap range falls through to the tap branch.
            float const r = unit(random);
            BlockGameData& data = *game.data;
            if (r < 0.01f) {
                game.orientation->onAngleChanged(unit(random) * 6.283185f);
            } else if (r < 0.10f && game.model->allowInput()) {
                // Scaling by 5.99 and 8.99 keeps x in 0 to 5 and y in 0 to 8, even if the
                // generator returns exactly 1.0.
                int const x = int(unit(random) * 5.99f);
                int const y = int(unit(random) * 8.99f);
                bool const across = unit(random) < 0.5f;
                int const x2 = across ? x + 1 : x;
                int const y2 = across ? y : y + 1;
                // The neighbour can lie past the edge, for example x2 = 6 from x = 5, so the grid
                // check must come before the lookups that use x2 and y2.
                if (data.isBlockCoordinateInGrid(x2, y2) && data.isBlockMovableByPlayer(x, y) &&
                    data.isBlockMovableByPlayer(x2, y2) && data.isCellAcceptingBlocks(x, y) &&
                    data.isCellAcceptingBlocks(x2, y2)) {
                    data.swapBlocks(x, y, x2, y2);
                    game.model->blockSwapped();
                    game.model->updateBlockStatesNow();
                }
            } else if (r < 0.12f) {
                game.model->singleTapBlock(int(unit(random) * 5.99f), int(unit(random) * 8.99f));
            } else if (r < 0.13f) {
                game.model->swipedPartialBlockDistance(unit(random) * 2.0f - 1.0f);
            }
            game.tick(1.0f / 60.0f);

            std::map<int, BlockInstance::Status> now;
            for (int x = 0; x < data.getNumBoardColumns(); ++x) {
                for (int y = 0; y < data.getNumBoardRows(); ++y) {
                    // Checked before empty cells are skipped, so an empty cell must have a type
                    // too.
                    ASSERT_TRUE(data.getBlockTypeAtLocation(x, y)) << "seed " << seed << " tick " << tick;
                    if (data.isBlockEmpty(x, y))
                        continue;
                    BlockInstance const& block = data.getBlockAtLocation(x, y);
                    // emplace refuses an id that is already in the map, which means that one block
                    // sits in two cells.
                    bool const fresh = now.emplace(block.getUniqueInstanceId(), block.getStatus()).second;
                    ASSERT_TRUE(fresh) << "duplicated block, seed " << seed << " tick " << tick << " at " << x << ","
                                       << y << " r " << r;
                }
            }
            // A block leaves the board only after it popped, or unplayed: a waiting row left
            // behind at the old bottom when the device flips with the rise timer at 0 is
            // overwritten by the next rise.
            for (auto const& [id, status] : previous) {
                // The status is the one from the tick before, as the block itself is gone. A block
                // that turned empty also counts as gone, because empty cells are not recorded.
                if (!now.count(id)) {
                    ASSERT_TRUE(status == BlockInstance::Locked || status == BlockInstance::Disabled)
                        << "lost block " << id << ", seed " << seed << " tick " << tick << " orientation "
                        << game.orientation->getCurrentOrientation();
                }
            }
            previous = std::move(now);
            ASSERT_GE(game.score->getCurrentScore(), score) << "seed " << seed;
            score = game.score->getCurrentScore();
            ASSERT_TRUE(game.model->getCurrentState());
        }
        // Shows that the random input really scored, since a game in which nothing happened would
        // pass the checks above.
        EXPECT_GT(score, 0.0f) << "seed " << seed;
    }
}

TEST_F(SavedFormAndPropertyTest, SameSeedSameInputsSameGame)
{
    // Returns the final picture with the score added as one more string, so a single comparison
    // covers both.
    auto play = [](unsigned int seed) {
        std::srand(seed);
        TestGame game(false, true, true, 80);
        game.tick();
        game.run(2.0f); // the intro
        for (int i = 0; i < 600; ++i) {
            // Turns at i = 0, 97, 194 and so on up to 582. As 97 is odd, these are even and odd by
            // turns, so the angle alternates between 1.570796 and 3.141592.
            if (i % 97 == 0)
                game.orientation->onAngleChanged(i % 2 ? 3.141592f : 1.570796f);
            game.tick();
        }
        std::vector<std::string> board = picture(*game.data);
        board.push_back(std::to_string(game.score->getCurrentScore()));
        return board;
    };
    EXPECT_EQ(play(11), play(11));
    // Guards against a game that ignores the seed, which would pass the line above.
    EXPECT_NE(play(11), play(12));
}
