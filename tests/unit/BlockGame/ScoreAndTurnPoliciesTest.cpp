// The score policy's points, orbs, experience and hand-over, the turn policy's end-of-game
// bookkeeping and the Smith's tool insertion.
#include "BlockGameTestSupport.h"

#include "Game/BlockGame/Policies/InsertToolTurnPolicy.h"
#include "Game/Character/CharacterDescriptor.h"
#include "unit/Blocks/BlocksTestSupport.h"

using namespace bgtest;

namespace {

// Calls the score and turn policies directly on small drawn boards, with no game model in between,
// and checks what they report and hand over. ScoreListener collects the value changes that the
// board sends out, and recordDialog stands in for the tool dialog by storing its arguments in
// gDialog. The test then makes the player's choice itself by calling the policy. Scores and
// resources reach the character only through onGameOver, so the checks on the character's holdings
// come after it.
struct ScoreListener : IBlockGameDataListener
{
    // The key is ignored, so each listener object must be registered for one key only to keep its
    // list meaningful.
    void onValueChanged(onSdbmHashedString const&, float oldValue, float newValue) override
    {
        calls.emplace_back(oldValue, newValue);
    }
    std::vector<std::pair<float, float>> calls;
};

struct DialogCall
{
    unsigned int column = 0;
    unsigned int row = 0;
    InsertToolTurnPolicy* policy = nullptr;
    int count = 0;
};
// Global because the presenter is a free function with no object to store its results in.
DialogCall gDialog;

void recordDialog(std::vector<onPointer<BlockData const>> const&, std::vector<bool> const&, unsigned int column,
                  unsigned int row, onPointer<BlockGameData>, onPointer<BlockGameView>, InsertToolTurnPolicy* policy)
{
    // Replaces the whole record with the latest call. The old count is read before the assignment,
    // so it keeps growing.
    gDialog = DialogCall{column, row, policy, gDialog.count + 1};
}

class ScoreAndTurnPoliciesTest : public BlockGameTest
{
};

} // namespace

TEST_F(ScoreAndTurnPoliciesTest, MineStepQueuesOrbsAndAwardsHalfThePointsAsExperience)
{
    onPointer<BlockGameData> data = newBoard();
    // The policies below take raw pointers to the character and the board, so both must outlive
    // them.
    onPointer<CharacterDescriptor> character(new CharacterDescriptor("Tester", onPointer<CharacterClassification>()));
    ResourcesAndXpScorePolicy mine(true, true, true, true, character.get(), data.get());
    ScoreListener experience;
    data->addListenerForData("experience", &experience);
    draw(*data, {"FFF..."});
    MatchedBlocks matched(data);
    matched.discoverAllNormalMatches();
    data->onBlocksCleared(matched);
    mine.onBlocksCleared(matched, data, nullptr);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(data->getBlockAtLocation(x, 0).getNumOrbsQueuedForNextPop(), 2u);
    ASSERT_EQ(experience.calls.size(), 1u);
    EXPECT_FLOAT_EQ(character->getXPTowardsNextUnlockable(), 1.5f);
    // Listeners receive the share of the next unlockable that is complete, not the 1.5 experience
    // itself.
    EXPECT_FLOAT_EQ(experience.calls[0].second, character->getNextUnlockablePercentageComplete());
    EXPECT_EQ(mine.getCurrentScore(), 0.0f); // counted when the orbs arrive

    // Whole numbers for resource listeners: 0.5 twice gives 0 -> 0, then 0 -> 1.
    ScoreListener fire;
    data->addListenerForData("fire", &fire);
    // The fraction has to be kept between calls: if each 0.5 were cut to 0, the second call would
    // still report 0. A listener is called even when the whole number stays the same.
    mine.adjustResourcesCollected(typeFor('F'), 0.5f);
    mine.adjustResourcesCollected(typeFor('F'), 0.5f);
    ASSERT_EQ(fire.calls.size(), 2u);
    EXPECT_EQ(fire.calls[0], std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(fire.calls[1], std::make_pair(0.0f, 1.0f));

    // 99.7 is cut to 99 crystals at the hand-over; rounding would give 100.
    mine.adjustCurrentScore(99.7f, 0.0f);
    mine.onGameOver();
    EXPECT_EQ(mine.getCrystalsHandedOver(), 99u);
    EXPECT_EQ(mine.getResourcesHandedOver()[kFire], 1.0f);
    EXPECT_EQ(character->getNumCrystals(), 99u);
    EXPECT_EQ(character->getResourceInventory()[kFire], 1.0f);

    // With the first three flags false, the 50 points and 3 water stay with the policy. The
    // character still holds the 99 crystals from above, so the policy's own hand-over counts are
    // checked instead.
    ResourcesAndXpScorePolicy smith(false, false, false, true, character.get(), data.get());
    smith.adjustCurrentScore(50.0f, 0.0f);
    smith.adjustResourcesCollected(typeFor('W'), 3.0f);
    smith.onGameOver();
    EXPECT_EQ(smith.getCrystalsHandedOver(), 0u);
    EXPECT_EQ(smith.getResourcesHandedOver()[kWater], 0.0f);
}

TEST_F(ScoreAndTurnPoliciesTest, EndOfGameBookkeeping)
{
    Statistics::Game& stats = testStatistics();
    onPointer<BlockGameData> data = newBoard();
    TestTurnPolicy turn(nullptr);
    // Copied before the calls and compared as differences, because the statistics may already hold
    // counts from elsewhere.
    unsigned int const completed = stats.mNumGamesCompleted;
    unsigned int const cancelled = stats.mNumGamesCancelled;
    turn.onGameOver(data, kGameCompleted);
    turn.onGameOver(data, kGameLost); // no saved counter for a lost game
    turn.onQuitGame(data);
    EXPECT_EQ(stats.mNumGamesCompleted, completed + 1);
    EXPECT_EQ(stats.mNumGamesCancelled, cancelled + 1);
    // Both endings are recorded in order, while quitting goes through its own callback and adds no
    // entry here.
    EXPECT_EQ(turn.endedWith, (std::vector<GameOverState>{kGameCompleted, kGameLost}));
    EXPECT_EQ(turn.quits, 1);
}

TEST_F(ScoreAndTurnPoliciesTest, ToolInsertionOnDoubleTapAndItsSavedUsage)
{
    InsertToolTurnPolicy::setToolDialogPresenter(&recordDialog);
    // One tool, so 0 is the only valid tool index and the usage list has a single entry.
    std::vector<onPointer<BlockData const>> tools = {typeFor('*')};
    onPointer<InsertToolTurnPolicy> policy(new InsertToolTurnPolicy(nullptr, tools, Asset<SoundEffect>()));
    onPointer<BlockGameData> data = newBoard();
    draw(*data, {"FW...."});
    policy->startGame(data);
    // Set by hand, since no tick runs here that could make the block fall.
    data->getBlockAtLocation(1, 0).setStatus(BlockInstance::Falling);
    policy->doubleTapBlock(data, 1, 0, nullptr);
    EXPECT_EQ(gDialog.count, 0); // not on a falling block
    policy->doubleTapBlock(data, 0, 0, nullptr);
    ASSERT_EQ(gDialog.count, 1);
    EXPECT_EQ(gDialog.policy, policy.get());
    // The arguments are tool index, column and row. The presenter only recorded the request, so
    // this call plays the part of the dialog's answer.
    policy->chooseToolBlockToReplaceWith(0, 0, 0, data, nullptr);
    EXPECT_EQ(charFor(data->getBlockTypeAtLocation(0, 0)), '*');
    EXPECT_TRUE(policy->getToolUsage()[0]);
    // A tool index or cell from outside the lists changes nothing.
    policy->chooseToolBlockToReplaceWith(7, 0, 0, data, nullptr);
    policy->chooseToolBlockToReplaceWith(0, 60, 0, data, nullptr);

    std::string const bytes = keyed::bytesOf([&](ISerializer* s) { policy->serialize(s, data); });
    onPointer<InsertToolTurnPolicy> restored(new InsertToolTurnPolicy(nullptr, tools, Asset<SoundEffect>()));
    // The new policy has used no tool, so the true expected below can come only from the saved
    // bytes.
    restored->startGame(data);
    restored->serialize(keyed::readerOf(bytes).get(), data);
    EXPECT_EQ(restored->getToolUsage(), std::vector<bool>{true});
    // The presenter is shared by all policies, so it is cleared to keep later tests from reaching
    // recordDialog.
    InsertToolTurnPolicy::setToolDialogPresenter(nullptr);
}
