// The tutorial flow on worked cases: countdowns, precedence, hint ids shared by two tutorials,
// the answers of a pop-up, the end of the list; and the hint state it keeps.

#include "Game/Tutorials/TutorialFlowController.h"
#include "Game/Tutorials/TutorialRepository.h"
#include "unit/Tutorials/LocalHintWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A tutorial driven by hand: the trigger is a plain flag and showing it only adds to a counter.
// execute() sets no completion status, so once shown it stays unanswered until a test calls
// setCompletionStatus().
class ScriptedTutorial : public ITutorial
{
public:
    bool holds = false;
    int shown = 0;
    bool shouldExecute() const override { return holds; }
    void execute(Game*) override { ++shown; }
};

class TutorialFlowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A value left in the environment would make createTutorials() build nothing, and the
        // fixture needs the snapshot and the bound summary.
        unsetenv("QUELM_NO_TUTORIALS");
        TutorialRepository::Initialize();
        // Binds the local account's summary at once, as at launch.
        repository()->createTutorials(nullptr);
        // The flow skips its ticks while the summary is unbound, so the cases below would fail for
        // the wrong reason. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(repository()->isSummaryBound());
    }
    // Runs before the members are destroyed, so the tutorial repository goes while the summary
    // repository owned by world still exists.
    void TearDown() override { TutorialRepository::Shutdown(); }

    static TutorialRepository* repository() { return TutorialRepository::Instance(); }

    onPointer<ScriptedTutorial> add(int hintId, float delay)
    {
        onPointer<ScriptedTutorial> tutorial(new ScriptedTutorial);
        flow->registerTutorial(tutorial, hintId, delay);
        return tutorial;
    }
    // The default step of 0.25 has an exact binary value, so four steps add up to exactly 1.0 and
    // the countdown cases have no rounding edge. The result turns false once the flow has nothing
    // left to do.
    bool tick(float seconds = 0.25f) { return flow->tick(seconds); }

    // Must stay declared before character, whose initialiser reads world.character. All three
    // members are built before SetUp() runs, so the flow is constructed while there is no tutorial
    // repository yet.
    tutorialtest::LocalHintWorld world;
    onPointer<CharacterDescriptor> character = world.character;
    onPointer<TutorialFlowController> flow{new TutorialFlowController};
};

TEST_F(TutorialFlowTest, AnEmptyListMarksEveryHintViewedAndLeaves)
{
    // One tick on an empty list is enough: it sets the all-viewed flag rather than listing ids,
    // which is why an id that was never registered reads as viewed too.
    EXPECT_FALSE(tick());
    EXPECT_TRUE(character->isAllHintsCompleted());
    EXPECT_TRUE(repository()->isHintViewed(12345));
}

TEST_F(TutorialFlowTest, AZeroDelayShowsOnTheSecondTickOfAHold)
{
    auto tutorial = add(1, 0.0f);
    tutorial->holds = true;
    // The first tick that sees the hold only starts the countdown. The delay is checked from the
    // next tick on, so even a delay of zero takes two.
    EXPECT_TRUE(tick());
    EXPECT_EQ(tutorial->shown, 0);
    EXPECT_TRUE(tick());
    EXPECT_EQ(tutorial->shown, 1);
    EXPECT_EQ(flow->currentIndex(), 0);
}

TEST_F(TutorialFlowTest, AHoldMustLastTheWholeDelayWithoutABreak)
{
    auto tutorial = add(1, 1.0f);
    // Ticks of 0.25 s: the countdown starts, then runs 0.25 s a tick.
    tutorial->holds = true;
    // The three ticks start the countdown and bring it to 0.25 s and then 0.5 s.
    tick();
    tick();
    tick();
    tutorial->holds = false; // one tick missing: back to waiting
    tick();
    tutorial->holds = true;
    // The countdown starts again from zero: these four ticks give start, 0.25, 0.5 and 0.75 s, and
    // the fifth reaches 1.0 s. Had the earlier 0.5 s been kept, the tutorial would have shown
    // within the four.
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_EQ(tutorial->shown, 0) << "three quarters of the delay since the hold came back";
    tick();
    EXPECT_EQ(tutorial->shown, 1);
}

TEST_F(TutorialFlowTest, TheFirstRegisteredWinsAndTheSecondWaitsItsOwnDelayAfterward)
{
    auto first = add(1, 0.0f);
    auto second = add(2, 0.0f);
    first->holds = second->holds = true;
    tick();
    tick();
    EXPECT_EQ(first->shown, 1);
    EXPECT_EQ(second->shown, 0);
    // An answer has no effect by itself. The next tick reads it and marks the hint, and only the
    // tick after that walks the list again.
    first->setCompletionStatus(ITutorial::Dismissed);
    tick(); // the hint is marked
    EXPECT_TRUE(repository()->isHintViewed(1));
    tick(); // the walk drops the first; the second was counting and shows
    EXPECT_EQ(second->shown, 1);
    // The second tutorial keeps its entry while it is on display; only the first, whose hint is
    // viewed, has been removed.
    EXPECT_EQ(flow->entries().size(), 1u);
}

TEST_F(TutorialFlowTest, ADismissedHintDropsEveryTutorialOfThatHint)
{
    // Two separate tutorials under one hint id. Entries are dropped by the id's viewed state, not
    // by which tutorial was answered.
    auto smith = add(15, 0.0f);
    auto tower = add(15, 0.0f);
    smith->holds = true;
    tick();
    tick();
    smith->setCompletionStatus(ITutorial::Dismissed);
    tick();
    // Raised only after the hint is marked, so that tower would be due to count down if the viewed
    // hint did not take it out of the list first.
    tower->holds = true;
    tick();
    EXPECT_TRUE(flow->entries().empty());
    EXPECT_EQ(tower->shown, 0);
    EXPECT_FALSE(tick()) << "nothing left: the flow leaves the world";
    EXPECT_TRUE(character->isAllHintsCompleted());
}

TEST_F(TutorialFlowTest, APopUpThatWentAwayWaitsForItsTriggerAgain)
{
    auto tutorial = add(3, 0.0f);
    tutorial->holds = true;
    tick();
    tick();
    // Unlike Dismissed, this answer leaves the hint unviewed. The tick that reads it resets the
    // status to NotCompleted and the entry to Waiting, so the full start-then-show pair of ticks
    // is needed for the second showing.
    tutorial->setCompletionStatus(ITutorial::WentAway);
    tick();
    EXPECT_EQ(tutorial->completionStatus(), ITutorial::NotCompleted);
    EXPECT_EQ(flow->entries()[0].state, TutorialFlowController::Waiting);
    EXPECT_FALSE(repository()->isHintViewed(3));
    tick();
    tick();
    EXPECT_EQ(tutorial->shown, 2);
}

TEST_F(TutorialFlowTest, ABusySnapshotOrAnUnboundSummarySkipsTheTick)
{
    auto tutorial = add(4, 0.0f);
    tutorial->holds = true;
    // Stands in for a refresh in progress. The flow only tries the lock, so a tick on this same
    // thread returns instead of hanging. Two ticks would normally show a zero-delay tutorial; here
    // the entry has not even begun to count.
    ASSERT_TRUE(repository()->momento()->tryLock());
    tick();
    tick();
    repository()->momento()->unlock();
    EXPECT_EQ(flow->entries()[0].state, TutorialFlowController::Waiting);
    EXPECT_FALSE(flow->isStill()) << "a skipped tick asks for another";
}

// Uses no fixture, because TutorialFlowTest::SetUp() insists on a bound summary.
TEST(TutorialSummary, WithoutALocalAccountTheSummaryNeverBindsAndNoTutorialRuns)
{
    unsetenv("QUELM_NO_TUTORIALS");
    tutorialtest::LocalHintWorld world(false);
    TutorialRepository::Initialize();
    TutorialRepository::Instance()->createTutorials(nullptr);
    EXPECT_FALSE(TutorialRepository::Instance()->isSummaryBound());
    onPointer<ScriptedTutorial> tutorial(new ScriptedTutorial);
    tutorial->holds = true;
    onPointer<TutorialFlowController> flow(new TutorialFlowController);
    flow->registerTutorial(tutorial, 4, 0.0f);
    // Twice the two ticks that a zero delay needs when the summary is bound.
    for (int i = 0; i < 4; ++i)
        flow->tick(0.25f);
    EXPECT_EQ(tutorial->shown, 0);
    EXPECT_FALSE(TutorialRepository::Instance()->isHintViewed(4));
    TutorialRepository::Shutdown();
}

TEST_F(TutorialFlowTest, StillOnlyWhileNothingCountsDown)
{
    auto tutorial = add(5, 1.0f);
    // No trigger holds on this tick, so no countdown is running and the flow reports itself still.
    // The one-second delay then keeps the entry counting, not shown, at the second check.
    tick();
    EXPECT_TRUE(flow->isStill());
    tutorial->holds = true;
    tick();
    EXPECT_FALSE(flow->isStill());
}

TEST_F(TutorialFlowTest, AllHintsCompletedDropsEveryEntryAtTheFirstWalk)
{
    add(1, 0.0f);
    add(2, 0.0f);
    repository()->setAllHintsViewed(true);
    EXPECT_TRUE(character->isAllHintsCompleted()) << "the summary mirrors the flag into the character";
    // The walk that empties the list still returns true. Only the next tick, which starts with an
    // empty list, reports the end.
    EXPECT_TRUE(tick());
    EXPECT_TRUE(flow->entries().empty());
    EXPECT_FALSE(tick());
}

TEST_F(TutorialFlowTest, AHintSetTwiceIsListedTwiceInTheSummaryAndTheCharacterAndStaysViewed)
{
    EXPECT_FALSE(repository()->isHintViewed(6));
    // Setting a hint appends without looking for the id first, so the lists may hold duplicates
    // and their length is not a count of distinct hints.
    repository()->setHintViewed(6);
    repository()->setHintViewed(6);
    EXPECT_EQ(repository()->summary()->getViewedHints(), (std::vector<int>{6, 6}));
    EXPECT_EQ(character->getViewedHints(), (std::vector<int>{6, 6}));
    EXPECT_TRUE(repository()->isHintViewed(6));
    EXPECT_FALSE(repository()->isHintViewed(7));
}

TEST(TutorialSummary, TheAccountsHintStateIsReadWhenTheSummaryBinds)
{
    unsetenv("QUELM_NO_TUTORIALS");
    tutorialtest::LocalHintWorld world;
    // Written before the repository exists, so the value can only arrive by being read from the
    // character at binding, not by the mirroring that setHintViewed() on the repository does.
    world.character->setHintViewed(9);
    TutorialRepository::Initialize();
    TutorialRepository::Instance()->createTutorials(nullptr);
    EXPECT_TRUE(TutorialRepository::Instance()->isHintViewed(9));
    EXPECT_FALSE(TutorialRepository::Instance()->isHintViewed(10));
    TutorialRepository::Shutdown();
}

TEST(TutorialRepositoryLife, TheTutorialsOffSwitchBuildsNothing)
{
    // Has to be set before createTutorials() and cleared at the end, since the environment is
    // shared by the whole test process.
    setenv("QUELM_NO_TUTORIALS", "1", 1);
    TutorialRepository::Initialize();
    TutorialRepository::Instance()->createTutorials(nullptr);
    EXPECT_EQ(TutorialRepository::Instance()->momento(), nullptr);
    EXPECT_FALSE(TutorialRepository::Instance()->hasSnapshotTimer());
    TutorialRepository::Shutdown();
    unsetenv("QUELM_NO_TUTORIALS");
}

TEST(TutorialRepositoryLife, ASecondInitializeLeavesOneRepository)
{
    unsetenv("QUELM_NO_TUTORIALS");
    TutorialRepository::Initialize();
    TutorialRepository* first = TutorialRepository::Instance();
    first->createTutorials(nullptr);
    // After this call the instance has no snapshot, although createTutorials() had run before, so
    // it must be called again. One Shutdown() is enough for both calls.
    TutorialRepository::Initialize();
    EXPECT_NE(TutorialRepository::Instance(), nullptr);
    EXPECT_EQ(TutorialRepository::Instance()->momento(), nullptr);
    TutorialRepository::Shutdown();
    EXPECT_EQ(TutorialRepository::Instance(), nullptr);
}

} // namespace
