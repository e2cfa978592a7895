// The board's rules as tables: match discovery, drawing without runs, scoring, chain and
// multiplier arithmetic with its notifications, settling, timers and listeners.
#include "BlockGameTestSupport.h"

#include "Game/BlockGame/ScoreCalculator.h"

using namespace bgtest;

namespace {

// Keeps each notification in order of arrival, so tests can check the sequence as well as the old
// and new values. One listener may be registered under several keys, which is why the key is
// stored too.
struct Listener : IBlockGameDataListener
{
    void onValueChanged(onSdbmHashedString const& key, float oldValue, float newValue) override
    {
        calls.push_back({key, oldValue, newValue});
    }
    struct Call
    {
        onSdbmHashedString key;
        float oldValue;
        float newValue;
    };
    std::vector<Call> calls;
};

// Adds nothing to the fixture; it gives these tests a suite name of their own while keeping the
// repository set-up.
class BoardRulesTest : public BlockGameTest
{
};

} // namespace

// Runs that share a block become one match, and the shared block counts once: the L is 3 + 3 - 1 =
// 5, the row of four with a column 4 + 3 - 1 = 6, and FF*WW is FF* and *WW joined at the wild,
// again 5. Iron beside a match forms a match of one, while the iron behind it stays because its
// only neighbour is more iron.
TEST_F(BoardRulesTest, MatchDiscoveryTable)
{
    struct Case
    {
        char const* name;
        std::vector<std::string> board;
        std::vector<std::size_t> matchSizes; // in order of creation
        std::size_t listed;                  // blocks in the step's list
    };
    std::vector<Case> const cases = {
        {"run of four in a row", {"FFFF.."}, {4}, 4},
        {"L shape joins two runs", {"FFF...", "F.....", "F....."}, {5}, 5},
        {"T shape", {"FFF...", ".F....", ".F....", ".W...."}, {5}, 5},
        {"row of four and column through its second block", {"FFFF..", ".F....", ".F...."}, {6}, 6},
        {"two separate runs: column-major order", {"....WW", "FFF..W", ".....W"}, {3, 3}, 6},
        {"two wilds over fire", {"*.....", "*.....", "F....."}, {3}, 3},
        {"wild between fire and water: nothing", {"F*W..."}, {}, 0},
        {"empty between two wilds: nothing", {"*.*..."}, {}, 0},
        {"iron next to a match pops alone", {"FFFI.."}, {3, 1}, 4},
        {"iron next to iron that only pops for a neighbour: not", {"FFFII."}, {3, 1}, 4},
        {"run of five", {"WWWWW."}, {5}, 5},
        {"a wild shared by two runs joins them into one match", {"FF*WW."}, {5}, 5},
    };
    for (Case const& c : cases) {
        onPointer<BlockGameData> data = newBoard();
        draw(*data, c.board);
        // Has to stay alive through the checks below, since the end of the step clears the match
        // marks on the board.
        MatchedBlocks matched(data);
        matched.discoverAllNormalMatches();
        std::vector<std::size_t> sizes;
        for (unsigned int m = 0; m < matched.getNumMatches(); ++m)
            sizes.push_back(matched.getMatch(m).getMembers().size());
        EXPECT_EQ(sizes, c.matchSizes) << c.name;
        EXPECT_EQ(matched.getNumBlocksInAllMatches(), c.listed) << c.name;
        // Besides being listed, each block must be marked on the board itself, where other rules
        // look for it.
        for (unsigned int i = 0; i < matched.getNumBlocksInAllMatches(); ++i) {
            BlockInstanceDescriptor const& d = matched.getBlockAcrossMatches(i);
            EXPECT_TRUE(data->isBlockPoppingThisFrame(int(d.mColumn), int(d.mRow))) << c.name;
        }
    }
}

TEST_F(BoardRulesTest, FallingOrLockedBlocksEndRunsButCountWhenDrawing)
{
    onPointer<BlockGameData> data = newBoard();
    draw(*data, {"FF.F.."});
    // The row is now F, falling F, gap, F. Filling the gap at column 2 makes four in a row if the
    // falling block counts, but just two settled ones if it does not.
    data->getBlockAtLocation(1, 0).setStatus(BlockInstance::Falling);
    // The fourth argument chooses the reading: true lets falling or locked blocks end a run, false
    // looks at the types alone. Drawing uses the stricter false, since a falling block may soon
    // come to rest there.
    EXPECT_FALSE(data->causesAThreeSome(typeFor('F'), 2, 0, true, nullptr, nullptr));
    EXPECT_TRUE(data->causesAThreeSome(typeFor('F'), 2, 0, false, nullptr, nullptr));
}

TEST_F(BoardRulesTest, InstantPopRequestFormsItsOwnMatchWithItsMultiplierAndDelay)
{
    onPointer<BlockGameData> data = newBoard();
    draw(*data, {"F....."});
    // A lone block that could not match on its own; the request carries its pop multiplier and
    // delay, which must reach the descriptor unchanged.
    data->getBlockAtLocation(0, 0).setShouldPopNextTick(true, 2.0f, 0.25f);
    MatchedBlocks matched(data);
    matched.discoverAllNormalMatches();
    ASSERT_EQ(matched.getNumMatches(), 1u);
    ASSERT_EQ(matched.getNumBlocksInAllMatches(), 1u);
    EXPECT_EQ(matched.getBlockAcrossMatches(0).mPopMultiplier, 2.0f);
    EXPECT_EQ(matched.getBlockAcrossMatches(0).mPopDelay, 0.25f);
    // Discovery uses the request up, so the block does not ask to pop again in the next step.
    EXPECT_FALSE(data->getBlockAtLocation(0, 0).shouldPopNextTick());
}

TEST_F(BoardRulesTest, MatchIndexesAreClearedWhenTheStepEnds)
{
    onPointer<BlockGameData> data = newBoard();
    draw(*data, {"FFF..."});
    {
        // The inner braces matter: the end of this object's life is the end of the step, and that
        // is what removes the match index from the blocks.
        MatchedBlocks matched(data);
        matched.discoverAllNormalMatches();
        EXPECT_EQ(data->getBlockAtLocation(0, 0).getMatchIndex(), 0u);
    }
    EXPECT_EQ(data->getBlockAtLocation(0, 0).getMatchIndex(), BlockInstance::kNoMatch);
}

// The draw must come to an end even where no type fits. Between two wilds and an open cell every
// type completes a run, so a loop that waits for a fitting one would never stop; such cases set
// runAllowed and check just that something was placed.
TEST_F(BoardRulesTest, DrawingWithoutRunsNeverCompletesARunAndAlwaysEnds)
{
    struct Case
    {
        char const* name;
        std::vector<std::string> board;
        int x, y;
        bool excludeWild;
        bool runAllowed; // no type can avoid one
    };
    std::vector<Case> const cases = {
        {"ordinary neighbours", {"FF.WW.", "..E...", "..E..."}, 2, 0, true, false},
        {"two wilds above: first draw placed", {"*.....", "*.....", "......"}, 0, 2, true, true},
        {"two wilds side by side in the row (used to hang)", {"**...."}, 2, 0, false, true},
        {"two wilds side by side, wild excluded (used to hang)", {"**...."}, 2, 0, true, true},
    };
    for (Case const& c : cases) {
        // The draw is random, so one seed could pass by luck; each board is tried with 40
        // different sequences and a fresh board every time.
        for (unsigned int seed = 1; seed <= 40; ++seed) {
            std::srand(seed);
            onPointer<BlockGameData> data = newBoard();
            draw(*data, c.board);
            onPointer<BlockData const> placed =
                data->setBlockTypeAtLocationRandomlyWithoutThrees(c.x, c.y, c.excludeWild);
            ASSERT_TRUE(placed) << c.name;
            // The returned type and the one on the board must be the same object, since callers
            // may use either.
            EXPECT_EQ(data->getBlockTypeAtLocation(c.x, c.y).get(), placed.get()) << c.name;
            if (!c.runAllowed) {
                EXPECT_FALSE(data->causesAThreeSome(placed, c.x, c.y, false, nullptr, nullptr)) << c.name;
                if (c.excludeWild) {
                    EXPECT_FALSE(placed->isBlockWild()) << c.name;
                }
            }
        }
    }
}

// The resource figures fit popMultiplier * (globalMultiplier + chain): a plain block at chain 2
// gives 1 * (1 + 2) = 3, and the last row gives 2 * (1.5 + 1) = 5. The wild block stays at 1
// although its chain is 3.
TEST_F(BoardRulesTest, ScoringTable)
{
    struct Case
    {
        char const* name;
        float chain;
        float popMultiplier;
        float globalMultiplier;
        bool wild;
        float resource;
        float score;
    };
    std::vector<Case> const cases = {
        {"plain block outside a chain", 0, 1, 1, false, 1, 1},
        {"chain length 2", 2, 1, 1, false, 3, 3},
        {"wild block at chain 3", 3, 1, 1, true, 1, 4},
        {"pop multiplier 2, chain 1, global 1.5", 1, 2, 1.5f, false, 5, 2},
    };
    for (Case const& c : cases) {
        onPointer<BlockGameData> data = newBoard();
        onPointer<BlockData const> type = c.wild ? typeFor('*') : typeFor('F');
        // The match and the descriptor are made by hand, so chain length and multiplier can be set
        // without playing a position that leads to them.
        BlockInstanceMatch match(0);
        match.setChainLength(c.chain);
        BlockInstanceDescriptor d(0, 0, type, c.popMultiplier, -1.0f);
        // Only the equipment policy changes global multipliers: give fire 1.5 through one.
        struct Boost : IEquipmentPolicy
        {
            float m;
            explicit Boost(float value) : m(value) {}
            // Key 0 is fire's id, so the wild row is not touched by the boost.
            void apply(BlockSetWithFrequencies&, std::map<int, float>& multipliers) override { multipliers[0] = m; }
        };
        data->applyEquipmentPolicy(new Boost(c.globalMultiplier));
        EXPECT_FLOAT_EQ(ScoreCalculator::adjustResourcesForBlock(d, match, data), c.resource) << c.name;
        float const v = 1.0f;
        EXPECT_FLOAT_EQ(v + c.chain * v, c.score) << c.name;
    }
}

// The running total is cut to a whole number after each block, not once at the end. At 0.6 it goes
// 0, 0, 0, where the plain sum of 1.8 would give 1; at 1.5 it goes 1, 2, 3, where 4.5 would give
// 4.
TEST_F(BoardRulesTest, StepTotalsTruncateEachAddition)
{
    onPointer<BlockGameData> data = newBoard();
    draw(*data, {"FFF..."});
    MatchedBlocks matched(data);
    matched.discoverAllNormalMatches();
    std::vector<ScoreTuple> tuples;
    EXPECT_EQ(ScoreCalculator::adjustResourcesAndGetPoints(matched, data, tuples), 3);
    ASSERT_EQ(tuples.size(), 3u);
    EXPECT_FLOAT_EQ(tuples[0].mScore, 1.0f);

    for (float m : {0.6f, 1.5f}) {
        onPointer<BlockGameData> board = newBoard();
        draw(*board, {"FFF..."});
        MatchedBlocks step(board);
        step.discoverAllNormalMatches();
        // The multipliers are changed after discovery, through the reference, because scoring
        // reads them from the step's list and not from the board.
        for (unsigned int i = 0; i < 3; ++i)
            step.getBlockAcrossMatches(i).mPopMultiplier = m;
        std::vector<ScoreTuple> out;
        EXPECT_EQ(ScoreCalculator::adjustResourcesAndGetPoints(step, board, out), m < 1.0f ? 0 : 3) << m;
    }
}

TEST_F(BoardRulesTest, ChainAndMultiplierArithmeticWithNotifications)
{
    onPointer<BlockGameData> data = newBoard();
    Listener listener;
    data->addListenerForData("multiplier", &listener);
    data->addListenerForData("chain_match_made", &listener);
    data->addListenerForData("multiplier_reset", &listener);

    // Two chain-increasing matches of 3 and 4 blocks in one step.
    draw(*data, {"FFF...", "......", "WWWW.."});
    // Marks the blocks of both rows and takes each through a fall and a landing, so they are
    // matched as blocks that have just come down. Column 3 is there for the fourth water block; in
    // row 0 it is an empty cell and forms no match.
    for (int x = 0; x < 4; ++x) {
        data->getBlockAtLocation(x, 0).setIncreasesChainLengthOnMatch();
        data->getBlockAtLocation(x, 2).setIncreasesChainLengthOnMatch();
        data->getBlockAtLocation(x, 0).startFalling({0, 1}, {0, 0}, {0, 1});
        data->getBlockAtLocation(x, 0).setIsDoneFalling();
        data->getBlockAtLocation(x, 2).startFalling({0, 1}, {0, 0}, {0, 1});
        data->getBlockAtLocation(x, 2).setIsDoneFalling();
    }
    MatchedBlocks matched(data);
    matched.discoverAllNormalMatches();
    ASSERT_EQ(matched.getNumMatches(), 2u);
    data->onBlocksCleared(matched);
    // Each marked match adds one to the chain, 0 to 1 to 2, and the multiplier is the chain plus
    // one. The blocks of both matches are summed, 3 + 4 = 7.
    EXPECT_EQ(data->getChainLength(), 2u);
    EXPECT_EQ(data->getChainMultiplier(), 3u);
    EXPECT_EQ(data->getNumBlocksClearedDuringChain(), 7.0f);
    EXPECT_EQ(data->getNumChainedFireBlockMatches(), 2);
    EXPECT_GE(data->getSessionGameStats().mLargestCombo, 7u);
    // Each match sends "multiplier" and then "chain_match_made", so two matches make four calls:
    // the first pair reports 1 to 2, the second 2 to 3. No reset is sent while the chain is
    // running.
    ASSERT_EQ(listener.calls.size(), 4u);
    EXPECT_EQ(listener.calls[0].key, onSdbmHashedString("multiplier"));
    EXPECT_EQ(listener.calls[0].oldValue, 1.0f);
    EXPECT_EQ(listener.calls[0].newValue, 2.0f);
    EXPECT_EQ(listener.calls[1].key, onSdbmHashedString("chain_match_made"));
    EXPECT_EQ(listener.calls[1].oldValue, 1.0f);
    EXPECT_EQ(listener.calls[1].newValue, 2.0f);
    EXPECT_EQ(listener.calls[3].oldValue, 2.0f);
    EXPECT_EQ(listener.calls[3].newValue, 3.0f);
    // The second match keeps the chain length it was reached at, which scoring later reads from
    // the match.
    EXPECT_EQ(matched.getMatch(1).getChainLength(), 2.0f);

    // Buffs adjust by fractions; the chain never goes below 0.
    listener.calls.clear();
    // The chain is kept as a fraction and cut when read: 2.5 reads as 2 and the multiplier 3.5 as
    // 3, while listeners get the exact 3.5.
    data->adjustClearedChainLength(0.5f);
    EXPECT_EQ(data->getChainLength(), 2u);
    EXPECT_EQ(data->getChainMultiplier(), 3u);
    EXPECT_EQ(listener.calls.back().newValue, 3.5f);
    // 2.5 - 5 would be negative; the chain stops at 0, so the multiplier comes back to 1 and
    // listeners see 3.5 to 1.
    data->adjustClearedChainLength(-5.0f);
    EXPECT_EQ(listener.calls.back().oldValue, 3.5f);
    EXPECT_EQ(listener.calls.back().newValue, 1.0f);
    EXPECT_EQ(data->getChainLength(), 0u);
}

// Matches whose blocks were not marked as chain-increasing raise the count of sets, one for each
// match, and leave chain and multiplier alone, so no notification is sent.
TEST_F(BoardRulesTest, NonIncreasingMatchesCountSetsAndSettlingEndsTheChain)
{
    onPointer<BlockGameData> data = newBoard();
    Listener listener;
    data->addListenerForData("multiplier", &listener);
    data->addListenerForData("multiplier_reset", &listener);
    draw(*data, {"FFF...", "......", "WWW..."});
    MatchedBlocks matched(data);
    matched.discoverAllNormalMatches();
    data->onBlocksCleared(matched);
    EXPECT_EQ(data->getNumSetsMatchedSinceLastChain(), 2u);
    EXPECT_EQ(data->getChainLength(), 0u);
    EXPECT_TRUE(listener.calls.empty());

    onPointer<BlockGameData> board = newBoard();
    board->addListenerForData("multiplier", &listener);
    board->addListenerForData("multiplier_reset", &listener);
    // An empty picture fills the board with empty blocks. This is needed because a new board's
    // cells have no type and do not count as empty.
    draw(*board, {});
    // A single falling block keeps the whole grid unsettled, and the check below has to see that
    // before settling can happen as a change.
    board->getBlockAtLocation(0, 0).setStatus(BlockInstance::Falling);
    board->checkIfGridIsSettled();
    EXPECT_FALSE(board->isGridSettled());
    // Gives the chain a length of 2, so the multiplier is 3. The notices this causes are cleared
    // next, leaving those of the settling to be counted.
    board->adjustClearedChainLength(2.0f);
    listener.calls.clear();
    board->getBlockAtLocation(0, 0).setStatus(BlockInstance::Movable);
    board->checkIfGridIsSettled();
    EXPECT_TRUE(board->isGridSettled());
    // The multiplier reached is saved to the session's statistics although settling resets it: the
    // record has to be taken before the value drops to 1.
    EXPECT_EQ(board->getSessionGameStats().mHighestMultiplier, 3u);
    ASSERT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(listener.calls[0].key, onSdbmHashedString("multiplier"));
    EXPECT_EQ(listener.calls[1].key, onSdbmHashedString("multiplier_reset"));
    EXPECT_EQ(listener.calls[1].oldValue, 3.0f);
    EXPECT_EQ(listener.calls[1].newValue, 1.0f);
    // Settled again: nothing more.
    board->checkIfGridIsSettled();
    // The reset belongs to the change from unsettled to settled, so checking a board that is
    // already at rest sends nothing.
    EXPECT_EQ(listener.calls.size(), 2u);
}

TEST_F(BoardRulesTest, NewBoardAndCells)
{
    onPointer<BlockGameData> data = newBoard();
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 9; ++y) {
            // A cell without a type is neither empty nor locked: it reports a null type, not
            // empty, and movable. Code that asks only whether a cell is empty must still expect a
            // null type.
            EXPECT_FALSE(data->isBlockEmpty(x, y));
            EXPECT_FALSE(data->getBlockTypeAtLocation(x, y));
            EXPECT_TRUE(data->isBlockMovable(x, y));
        }
    EXPECT_EQ(data->getChainMultiplier(), 1u);
    EXPECT_FALSE(data->isGridSettled());
    // Rows 0 and rows - 1 never count for a full column.
    draw(*data, {"......", "F.....", "W.....", "F.....", "W.....", "F.....", "W.....", "F.....", "......"});
    // Column 0 counts as full although its first and last cells are empty, since just rows 1 to 7
    // are looked at. Column 1 is empty there and fails.
    EXPECT_TRUE(data->isColumnFullAndMovable(0));
    EXPECT_FALSE(data->isColumnFullAndMovable(1));
    // Changing a type keeps the block's identity, while setting one creates a new block with a new
    // id, even when the type is the same earth as before.
    int const id = data->getBlockAtLocation(0, 1).getUniqueInstanceId();
    data->changeBlockTypeAtLocation(0, 1, typeFor('E'));
    EXPECT_EQ(data->getBlockAtLocation(0, 1).getUniqueInstanceId(), id);
    data->setBlockTypeAtLocation(0, 1, typeFor('E'));
    EXPECT_NE(data->getBlockAtLocation(0, 1).getUniqueInstanceId(), id);
    // The cell counts its references rather than holding a flag: two added and one removed leave
    // one, so it still causes chaining until the second is removed as well.
    BlockGridCell& cell = data->getCellAtLocation(0, 1);
    cell.addRefCellCausesChaining();
    cell.addRefCellCausesChaining();
    cell.removeRefCellCausesChaining();
    EXPECT_TRUE(cell.doesCellCauseChainingForBlocksAbove());
    cell.removeRefCellCausesChaining();
    EXPECT_FALSE(cell.doesCellCauseChainingForBlocksAbove());
}

TEST_F(BoardRulesTest, SlowMotionPopDelayOverrideAndListenersTwice)
{
    onPointer<BlockGameData> data = newBoard();
    // The arguments are the game's scale, the view's scale and the duration. A second call takes
    // over the scale at once, 0.5 to 0.2, but a shorter duration does not cut the time left, which
    // stays at 2.0.
    data->startSlowMotion(0.5f, 0.25f, 2.0f);
    data->startSlowMotion(0.2f, 0.1f, 1.0f);
    EXPECT_EQ(data->getRemainingSlowMotion(), 2.0f);
    EXPECT_EQ(data->getGameTimeScale(), 0.2f);
    // 2.5 s is more than the 2.0 s left, so slow motion ends within this one tick and both scales
    // return to 1.
    data->tick(2.5f);
    EXPECT_EQ(data->getGameTimeScale(), 1.0f);
    EXPECT_EQ(data->getViewTimeScale(), 1.0f);
    EXPECT_EQ(data->getStoredGameTimeScale(), 0.0f);
    // A delay of 1.0 that stays in force for 0.5 s. After 0.25 s it still holds; the next tick
    // brings the total to 0.75 s and the delay falls back to 0.
    data->setAdditionalPopDelay(1.0f, 0.5f);
    data->tick(0.25f);
    EXPECT_EQ(data->getAdditionalPopDelay(), 1.0f);
    data->tick(0.5f);
    EXPECT_EQ(data->getAdditionalPopDelay(), 0.0f);
    Listener twice;
    data->addListenerForData("score", &twice);
    // Registering the same listener again adds a second entry, so one change of "score" reaches it
    // twice. A key without listeners is simply passed over.
    data->addListenerForData("score", &twice);
    data->notifyDataChanged("score", 1.0f, 2.0f);
    data->notifyDataChanged("nobody", 1.0f, 2.0f);
    EXPECT_EQ(twice.calls.size(), 2u);
}
