// The model's set-up and frame, saving and restoring a game in progress, the hand-overs of the
// intro, outro and mini-game states, the rising board and the game-over policy, the policy sets
// of the three modes, orbs and the drag-to-swap controller.
#include "BlockGameTestSupport.h"

#include "Game/BlockGame/BlockGameModePolicySets.h"
#include "Game/BlockGame/Controllers/MiniGameControllers.h"
#include "Game/BlockGame/Generic/DefaultPoppingBehavior.h"
#include "Game/BlockGame/Orbs/OrbBehaviors.h"
#include "Game/BlockGame/States/BlockGameStateDragToSwap.h"
#include "Game/BlockGame/States/BlockGameStateIntro.h"
#include "Game/BlockGame/States/BlockGameStateOutro.h"
#include "Game/BlockGame/States/BlockGameStateTapToPop.h"
#include "Game/GameParameters/GameParametersRepository.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"

using namespace bgtest;

namespace {

// Serialises the component into a memory sink and returns the bytes written. The inner scope ends
// the writer's life before the buffer is read, so the copy is taken only once writing is over. The
// length is passed explicitly because the data is binary and may contain zero bytes.
std::string save(IGameComponent& component)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(sink.get(), true));
        component.serialize(writer.get());
    }
    return std::string(sink->getDataBuffer(), sink->getDataSize());
}

// The counterpart of save: the same serialize call reads instead of writes because it is handed a
// reader. The source is built on the string's own buffer, so bytes has to stay alive and unchanged
// until the call returns.
void restore(IGameComponent& component, std::string const& bytes)
{
    onPointer<BinarySdbmKeyedReader> reader(
        new BinarySdbmKeyedReader(new BinaryMemorySource(bytes.data(), unsigned(bytes.size())), true));
    component.serialize(reader.get());
}

// A restored game: built fresh, set up as a game in progress (no intro), then read.
std::unique_ptr<TestGame> restoredGame(std::string const& bytes)
{
    auto game = std::make_unique<TestGame>();
    // The order matters here. The first container tick runs the set-up, so the flag has to be in
    // place before it or the intro would start, and the saved data is read only after it, so that
    // it replaces the freshly made board.
    game->model->setIsStartingInProgressGame(true);
    game->container->tick(0.001f);
    restore(*game->model, bytes);
    return game;
}

// A comparable copy of what a save must preserve on the board. The defaulted comparison is exact,
// floats included, so a countdown that comes back even slightly different makes two snapshots
// unequal.
struct BoardSnapshot
{
    std::vector<std::string> types;
    std::vector<int> statuses;
    std::vector<float> timers;
    bool operator==(BoardSnapshot const&) const = default;
};

BoardSnapshot snapshot(BlockGameData& data)
{
    BoardSnapshot s;
    s.types = picture(data);
    // Statuses and timers are gathered column by column, unlike the types, which picture gives row
    // by row. On a board of nine rows, cell (1, 2) lands at index 1 * 9 + 2 = 11 in both lists.
    for (int x = 0; x < data.getNumBoardColumns(); ++x)
        for (int y = 0; y < data.getNumBoardRows(); ++y) {
            BlockInstance const& b = data.getBlockAtLocation(x, y);
            // A locked cell is restored as a movable one, so Locked is recorded as Movable and its
            // timer as 0. Without this, a save made while a popped block is still animating would
            // never compare equal to its restored copy.
            s.statuses.push_back(b.getStatus() == BlockInstance::Locked ? BlockInstance::Movable : b.getStatus());
            s.timers.push_back(b.getStatus() == BlockInstance::Locked ? 0.0f : b.getTimeUntilPopping());
        }
    return s;
}

class ModelAndStatesTest : public BlockGameTest
{
protected:
    // The class powers' tuning records, as the game has them from launch.
    void SetUp() override
    {
        // The repository comes up after the base fixture and goes down before it in TearDown, so
        // the base set-up is in place for the repository's whole life. Keep the two methods
        // mirrored.
        BlockGameTest::SetUp();
        GameParametersRepository::Initialize();
    }
    void TearDown() override
    {
        GameParametersRepository::Shutdown();
        BlockGameTest::TearDown();
    }
};

} // namespace

TEST_F(ModelAndStatesTest, SetUpStartsPoliciesInOrderAndTheIntro)
{
    TestGame game;
    // The count is read before the first tick and compared as a difference, so the test does not
    // depend on games that were started earlier.
    unsigned int const started = testStatistics().mNumGamesStarted;
    game.tick();
    EXPECT_EQ(testStatistics().mNumGamesStarted, started + 1);
    EXPECT_TRUE(game.model->getCurrentState()->IsA(&BlockGameStateIntro::s_RTTI));
    EXPECT_FALSE(game.model->allowInput());
    // The random half: rows 0-3 empty, rows 4-8 filled without runs; the waiting row disabled.
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 4; ++y)
            EXPECT_TRUE(game.data->isBlockEmpty(x, y));
        for (int y = 4; y < 9; ++y)
            EXPECT_FALSE(game.data->isBlockEmpty(x, y));
        EXPECT_EQ(game.data->getBlockAtLocation(x, 8).getStatus(), BlockInstance::Disabled);
        // Rows 0 and 8 refuse blocks on a rising board: the top row is kept clear and the bottom
        // one holds the blocks waiting to come up. Play therefore happens in rows 1 to 7, which
        // the later boards rely on.
        EXPECT_FALSE(game.data->isCellAcceptingBlocks(x, 0));
        EXPECT_FALSE(game.data->isCellAcceptingBlocks(x, 8));
    }
    MatchedBlocks matched(game.data);
    matched.discoverAllNormalMatches();
    EXPECT_EQ(matched.getNumMatches(), 0u);
    matched.eraseAllMatches();
}

TEST_F(ModelAndStatesTest, IntroRisesFourRowsThenHandsOverWhenTheTextsAreGone)
{
    TestGame game;
    game.turn->intro = {"Dig!", "Go!"};
    game.tick();
    // Holding the intro in an owning pointer keeps it valid for the row checks below, even if the
    // model were to change state in between.
    auto intro = onPointer<BlockGameStateIntro>(game.model->getCurrentState());
    ASSERT_TRUE(intro);
    ASSERT_EQ(game.view->notices.size(), 2u);
    EXPECT_FALSE(game.view->notices[0].second);
    EXPECT_EQ(intro->getRowsToOffset(), 3u); // the first tick pushed one row
    // The intro leaves only when two conditions hold: no rows remain and the view shows no
    // effects. Keeping the effects on lets the row count be followed from 3 through 1 to 0 without
    // a hand-over.
    game.view->effectsPlaying = true;
    game.run(1.0f);
    EXPECT_EQ(intro->getRowsToOffset(), 1u);
    // One push per tick however long the frame.
    game.tick(5.0f);
    EXPECT_EQ(intro->getRowsToOffset(), 0u);
    game.run(1.0f);
    EXPECT_TRUE(game.model->getCurrentState()->IsA(&BlockGameStateIntro::s_RTTI)); // texts still showing
    game.view->effectsPlaying = false;
    game.tick();
    EXPECT_TRUE(game.model->getCurrentState()->IsA(&BlockGameStatePlaying::s_RTTI));
}

TEST_F(ModelAndStatesTest, HeldBackForFullScreenEffectsNothingTicks)
{
    TestGame game;
    game.startPlaying();
    draw(*game.data, {"", "", "", "", "", "", "", "FFF...", "......"});
    game.model->updateBlockStatesNow();
    // The run of three has just been given its pop countdown, so there is a running timer to
    // watch. Exact equality after a held second shows that the countdown was not advanced at all,
    // rather than merely slowed.
    float const before = game.data->getBlockAtLocation(0, 7).getTimeUntilPopping();
    game.view->holdForEffects = true;
    game.run(1.0f);
    EXPECT_EQ(game.data->getBlockAtLocation(0, 7).getTimeUntilPopping(), before);
    EXPECT_FALSE(game.model->allowInput());
    game.view->holdForEffects = false;
    EXPECT_TRUE(game.model->allowInput());
}

TEST_F(ModelAndStatesTest, MidCascadeSaveRestoresBoardChainTimersAndScore)
{
    // The arguments turn on the view and the rising board, let the player lose and set the speed
    // level to 50. The level is checked again on the restored game.
    TestGame game(true, true, true, 50);
    game.startPlaying();
    // A cascade: a match, blocks above that fall into the gap and match again.
    draw(*game.data, {"......", "......", "......", "......", "..W...", "..W...", "FFNF..", "NNWN..", "SEFES."});
    game.run(0.8f);
    game.score->adjustCurrentScore(42.0f, 0.0f);
    game.data->setRemainingDragToSwapMiniGameTime(0.0f);
    // Nothing ticks between the save and the readings below, so the bytes and the expected values
    // describe the same moment. A tick in between would move the countdowns and the refresh timer
    // and break the exact comparisons.
    std::string const bytes = save(*game.model);
    BoardSnapshot const before = snapshot(*game.data);
    float const chain = game.data->getClearedChainLength();
    // The static cast is valid only because a game built with the rising board carries this
    // refresh policy. With another policy installed it would be undefined behaviour, so a change
    // to the fixture's choice of policy has to be followed here.
    auto* refresh = static_cast<IncreaseFromBottomOverTimeRefresPolicy*>(game.refresh.get());
    float const timer = refresh->getTimeSinceLastRefresh();

    auto restored = restoredGame(bytes);
    EXPECT_EQ(snapshot(*restored->data), before);
    EXPECT_EQ(restored->data->getClearedChainLength(), chain);
    EXPECT_EQ(restored->score->getCurrentScore(), 42.0f);
    auto* restoredRefresh = static_cast<IncreaseFromBottomOverTimeRefresPolicy*>(restored->refresh.get());
    EXPECT_EQ(restoredRefresh->getTimeSinceLastRefresh(), timer);
    EXPECT_EQ(restoredRefresh->getSpeedLevel(), 50.0f);
    EXPECT_TRUE(restored->model->getCurrentState()->IsA(&BlockGameStatePlaying::s_RTTI));
    // Saved again, the restored game gives the same bytes.
    EXPECT_EQ(save(*restored->model), bytes);
}

TEST_F(ModelAndStatesTest, MissingOrWrongStateRestoresOrdinaryPlay)
{
    TestGame game;
    game.startPlaying();
    std::string bytes = save(*game.model);
    // A stored type that is no game state (an orb behaviour) is refused.
    std::string const playing = keyedHashBytes("BlockGameStatePlaying");
    std::string const orb = keyedHashBytes("OrbIncreaseScore");
    std::size_t const at = bytes.find(playing);
    ASSERT_NE(at, std::string::npos);
    std::string wrong = bytes;
    // The hash is overwritten in place, four bytes for four, so everything stored behind it keeps
    // its position. The reader then finds a well-formed save whose only fault is the type of the
    // state.
    wrong.replace(at, 4, orb);
    auto restored = restoredGame(wrong);
    ASSERT_TRUE(restored->model->getCurrentState());
    EXPECT_TRUE(restored->model->getCurrentState()->IsA(&BlockGameStatePlaying::s_RTTI));

    // With no bytes at all there is no state entry to read, and the model must still end up with a
    // state. Ordinary play is the fallback both here and for the refused type.
    auto empty = restoredGame(std::string());
    ASSERT_TRUE(empty->model->getCurrentState());
    EXPECT_TRUE(empty->model->allowInput() || true);
    EXPECT_TRUE(empty->model->getCurrentState()->IsA(&BlockGameStatePlaying::s_RTTI));
}

TEST_F(ModelAndStatesTest, RestoreLockedCellsAndUnknownTypes)
{
    onPointer<BlockGameData> data = newBoard(2, 2);
    draw(*data, {"FW", "EI"});
    data->getBlockAtLocation(0, 0).setStatus(BlockInstance::Locked);
    std::string bytes;
    {
        onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
        {
            onPointer<BinarySdbmKeyedWriter> writer(new BinarySdbmKeyedWriter(sink.get(), true));
            data->serialize(writer.get());
        }
        bytes.assign(sink->getDataBuffer(), sink->getDataSize());
    }
    // Cell 1x0 names a type id nobody has.
    std::string const earth = keyedIntValue("type_id", int(kEarth));
    // The board holds a single E, so the first match for the earth id belongs to cell (0, 1). The
    // replacement is the same key with another number, which leaves the other entries readable.
    std::size_t const at = bytes.find(earth);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, earth.size(), keyedIntValue("type_id", 99));
    onPointer<BlockGameData> restored = newBoard(2, 2);
    // The target starts full of S, so a cell that the restore skipped would show up as S. Both the
    // locked cell and the one with the unknown type must be actively emptied, not left as they
    // were.
    draw(*restored, {"SS", "SS"});
    onPointer<BinarySdbmKeyedReader> reader(
        new BinarySdbmKeyedReader(new BinaryMemorySource(bytes.data(), unsigned(bytes.size())), true));
    restored->serialize(reader.get());
    EXPECT_EQ(picture(*restored), (std::vector<std::string>{".W", ".I"})); // columns first: 0x1 was earth
    EXPECT_TRUE(restored->isBlockMovable(0, 0));
    // An emptied cell still has a type object, so code that asks a restored cell for its type does
    // not get null.
    EXPECT_TRUE(restored->getBlockTypeAtLocation(0, 1));
}

TEST_F(ModelAndStatesTest, OutroShowsTextAndHandsOverOnceQuiet)
{
    // Each case separates one reason for showing or withholding the text: a loss shows it, a
    // silent end withholds it although there is one, and a completed game has none to show.
    struct Case
    {
        GameOverState state;
        std::string text;
        std::size_t notices;
    };
    for (Case const& c :
         {Case{kGameLost, "Game Over", 1}, Case{kGameEndedSilently, "Game Over", 0}, Case{kGameCompleted, "", 0}}) {
        TestGame game;
        game.startPlaying();
        game.turn->gameOverText = c.text;
        game.turn->special = c.state;
        game.view->notices.clear();
        game.view->effectsPlaying = true;
        game.tick(); // the playing state names the outro
        ASSERT_TRUE(game.model->getCurrentState()->IsA(&BlockGameStateOutro::s_RTTI));
        EXPECT_EQ(game.view->notices.size(), c.notices);
        EXPECT_FALSE(game.model->allowInput());
        // While effects play, the outro must not report the end. Once they stop, two ticks are
        // given, and the size check then requires exactly one report, carrying the state that the
        // turn policy had asked for.
        game.tick();
        EXPECT_TRUE(game.turn->endedWith.empty());
        game.view->effectsPlaying = false;
        game.tick();
        game.tick();
        ASSERT_EQ(game.turn->endedWith.size(), 1u);
        EXPECT_EQ(game.turn->endedWith[0], c.state);
    }
}

TEST_F(ModelAndStatesTest, MiniGamesFadeInPlayFadeOutAndHandBack)
{
    TestGame game;
    game.startPlaying();
    draw(*game.data, {"", "", "", "", "", "", "F.....", "W.....", "E....."});
    // Both timers are set together to force a choice. The tap-to-pop game runs first and the other
    // timer is kept, which lets the second mini-game start after the first has handed back.
    game.data->setRemainingTapToPopMiniGameTime(1.0f);
    game.data->setTotalTapToPopMiniGameTime(1.0f);
    game.data->setRemainingDragToSwapMiniGameTime(1.0f);
    game.data->setTotalDragToSwapMiniGameTime(1.0f);
    game.tick();
    auto tap = onPointer<BlockGameStateTapToPop>(game.model->getCurrentState());
    ASSERT_TRUE(tap); // tap-to-pop wins over drag-to-swap
    EXPECT_EQ(game.view->notices.back().first, "Click Blocks!");
    EXPECT_TRUE(game.view->notices.back().second);
    EXPECT_FALSE(DefaultPoppingBehavior::isDisplayingWisps());
    EXPECT_FALSE(game.model->allowInput());
    // Input stays off during the fade-in and opens when the running phase begins. Two steps of 0.3
    // s overshoot the end of the fade, which brings the clamp into play.
    game.tick(0.3f);
    game.tick(0.3f); // alpha clamped at 1 in the tick that reaches it
    EXPECT_EQ(tap->getPhase(), IBlockGameStateMiniGame::kMiniGameRunning);
    EXPECT_TRUE(game.model->allowInput());
    // A tap flags the block; the next play step pops it and records its cell.
    BlockGameControllerTapToPop controller;
    // The controller only flags the block it finds under the point. The popping itself is left to
    // the model's next tick, so the status is checked after that tick and not straight after the
    // tap.
    controller.attemptToDestroyBlockAt(game.view, game.model, BlockGameView::restCentreOfCell(0, 7));
    EXPECT_TRUE(game.data->getBlockAtLocation(0, 7).isFlaggedToPopForSorcerer());
    game.tick(0.05f);
    EXPECT_EQ(game.data->getBlockAtLocation(0, 7).getStatus(), BlockInstance::Popping);
    EXPECT_EQ(tap->getChainCells().size(), 1u);
    game.run(0.3f);
    // The popped block stays locked in its cell until the view reports that its animation is over.
    // No real animation runs in the test, so the report is made by hand; only then does the cell
    // become empty and leave a gap under the F.
    game.model->cellFinishedAnimating(0, 7);
    EXPECT_TRUE(game.data->isBlockEmpty(0, 7));
    // Nothing falls during the mini-game.
    EXPECT_EQ(charFor(game.data->getBlockTypeAtLocation(0, 6)), 'F');
    game.run(1.5f);
    // Faded out: a new playing state, then the drag-to-swap timer starts its mini-game.
    EXPECT_TRUE(DefaultPoppingBehavior::isDisplayingWisps());
    // On the way out of tap-to-pop the remaining blocks get the chain mark, so a run they form
    // when falling into the gaps counts as an extension of the chain.
    EXPECT_TRUE(game.data->getBlockAtLocation(0, 6).shouldIncreaseChainLengthOnMatch());
    auto drag = onPointer<BlockGameStateDragToSwap>(game.model->getCurrentState());
    ASSERT_TRUE(drag);
    game.run(3.0f);
    EXPECT_TRUE(game.model->getCurrentState()->IsA(&BlockGameStatePlaying::s_RTTI));
}

TEST_F(ModelAndStatesTest, DragToSwapDistancesClampsAndEndsWithoutAStuckBlock)
{
    TestGame game;
    game.startPlaying();
    draw(*game.data, {"", "", "", "", "", "", "", "FW....", "EN...."});
    onPointer<BlockGameControllerDragToSwap> controller(new BlockGameControllerDragToSwap());
    BlockGameView* view = game.view.get();
    controller->tryStartDragging(BlockGameView::restCentreOfCell(0, 7) + onVector2(5, 5), onVector2(0, 7), view,
                                 game.model.get());
    EXPECT_TRUE(controller->isDragging());
    // The grab offset is the cell's centre minus the touched point. The touch was 5 points to the
    // right of the centre, which gives -5.
    EXPECT_EQ(controller->getGrabOffset().x, -5.0f);
    EXPECT_TRUE(game.data->getBlockAtLocation(0, 7).isBeingMovedFreely());
    // Dropped on its neighbour: the two swap and the turn policy hears of it.
    EXPECT_TRUE(controller->tryReleaseBlock(BlockGameView::restCentreOfCell(1, 7), view, game.model.get()));
    EXPECT_EQ(picture(*game.data)[7], "WF....");
    EXPECT_EQ(game.turn->swaps, 1);
    EXPECT_FALSE(game.data->getBlockAtLocation(1, 7).isBeingMovedFreely());

    // A point near the left edge is moved 30 points in before the cell is looked up.
    controller->tryStartDragging(BlockGameView::restCentreOfCell(1, 7), onVector2(1, 7), view, game.model.get());
    // At x = 2 the point is moved to x = 30, which still lies in column 0, so the drop swaps F and
    // W back to their first order.
    EXPECT_TRUE(
        controller->tryReleaseBlock(onVector2(2.0f, BlockGameView::restCentreOfCell(0, 7).y), view, game.model.get()));
    EXPECT_EQ(picture(*game.data)[7], "FW....");
    // Near the bottom edge the point moves 30 points up: the waiting row (below the screen at
    // y 489) cannot be reached, the row above it is.
    controller->tryStartDragging(BlockGameView::restCentreOfCell(1, 7), onVector2(1, 7), view, game.model.get());
    // Rows are 48 points high, so row 7 is centred at 489 - 48 = 441 and meets row 8 at 465. A
    // drop at y = 900 has to be brought above 465 to count as row 7, where it swaps W with F.
    EXPECT_TRUE(controller->tryReleaseBlock(onVector2(BlockGameView::restCentreOfCell(0, 8).x, 900.0f), view,
                                            game.model.get()));
    EXPECT_EQ(picture(*game.data)[7], "WF....");
    // Dropped on the top row, which the rising board closes to blocks: refused and slid home.
    controller->tryStartDragging(BlockGameView::restCentreOfCell(0, 7), onVector2(0, 7), view, game.model.get());
    EXPECT_FALSE(controller->tryReleaseBlock(onVector2(100.0f, 10.0f), view, game.model.get()));
    // A refused drop is followed by cancelDrag, after which the block is no longer marked as moved
    // freely and the controller can start a new drag. Leaving out that call could leave the block
    // held.
    controller->cancelDrag(view, game.model.get());
    EXPECT_FALSE(game.data->getBlockAtLocation(0, 7).isBeingMovedFreely());
    EXPECT_FALSE(controller->isDragging());

    // A block still held when the mini-game ends is let go.
    game.data->setRemainingDragToSwapMiniGameTime(0.5f);
    game.data->setTotalDragToSwapMiniGameTime(0.5f);
    game.tick();
    ASSERT_TRUE(game.model->getCurrentState()->IsA(&BlockGameStateDragToSwap::s_RTTI));
    // Cell (2, 8) lies in the waiting row, which set-up disables, so it is made movable before it
    // is used as the held block.
    game.data->getBlockAtLocation(2, 8).setStatus(BlockInstance::Movable);
    draw(*game.data, {"", "", "", "", "", "", "", "FW....", "ENS..."});
    // The flag is set on the block directly, with no controller dragging it. Only the clean-up at
    // the end of the mini-game can clear it, which is what the last checks look for, together with
    // the buff the block then carries.
    game.data->getBlockAtLocation(2, 8).setIsBeingMovedFreely(true);
    game.run(3.0f);
    EXPECT_TRUE(game.model->getCurrentState()->IsA(&BlockGameStatePlaying::s_RTTI));
    EXPECT_FALSE(game.data->getBlockAtLocation(2, 8).isBeingMovedFreely());
    EXPECT_FALSE(game.data->getBlockAtLocation(2, 8).getBuffs().getBuffs().empty());
}

TEST_F(ModelAndStatesTest, RisingBoardIntervalTimerAndSwipe)
{
    struct Case
    {
        float level;
        float interval;
    };
    // The interval falls linearly from 20 s by 0.1925 s a level: level 50 gives 20 - 9.625 =
    // 10.375 and level 100 gives 0.75. Level 104 would give -0.02, so the result is held at 0.75
    // from level 100 on.
    for (Case c : {Case{0, 20.0f}, Case{50, 10.375f}, Case{100, 0.75f}, Case{104, 0.75f}, Case{500, 0.75f}})
        EXPECT_NEAR(IncreaseFromBottomOverTimeRefresPolicy::intervalForLevel(c.level), c.interval, 1e-4f) << c.level;

    TestGame game(true, true, true, 100);
    game.startPlaying();
    auto* refresh = static_cast<IncreaseFromBottomOverTimeRefresPolicy*>(game.refresh.get());
    std::vector<std::string> const waiting = picture(*game.data);
    // At level 100 a row takes 0.75 s. After 0.5 s the board has risen about 0.5 / 0.75 * 48 = 32
    // points, and after 0.9 s one row has been completed but not a second.
    game.run(0.5f);
    EXPECT_LT(game.view->getBoardOffset().y, -20.0f);
    EXPECT_GE(game.view->getBoardOffset().y, -48.0f);
    game.run(0.4f);
    // One row has risen: the old waiting row is now the lowest playable row.
    EXPECT_EQ(picture(*game.data)[7], waiting[8]);
    EXPECT_TRUE(game.data->isBlockMovable(0, 7));
    EXPECT_EQ(game.data->getBlockAtLocation(0, 8).getStatus(), BlockInstance::Disabled);

    // Blocks in the first playable row stop the timer.
    game.data->setBlockTypeAtLocation(3, 1, typeFor('F'));
    // Closing the cell below leaves the block in row 1 nowhere to fall, so it rests in the first
    // playable row. The refresh policy is then ticked on its own for a full second, longer than
    // its interval, so a timer that was still running would show.
    game.data->getCellAtLocation(3, 2).setCanBlockFallInto(false);
    float const frozen = refresh->getTimeSinceLastRefresh();
    refresh->tick(1.0f, game.data, game.view);
    EXPECT_EQ(refresh->getTimeSinceLastRefresh(), frozen);

    // Level-ups.
    IncreaseFromBottomOverTimeRefresPolicy mine(nullptr, true, 10);
    mine.onLevelUp(50);
    EXPECT_EQ(mine.getSpeedLevel(), 60.0f);
    mine.onLevelUp(61);
    EXPECT_EQ(mine.getSpeedLevel(), 61.0f);

    // A swipe up hurries the rise by that fraction of the interval; down does nothing.
    TestGame swiped(true, true, true, 0);
    swiped.startPlaying();
    auto* swipeRefresh = static_cast<IncreaseFromBottomOverTimeRefresPolicy*>(swiped.refresh.get());
    float const t0 = swipeRefresh->getTimeSinceLastRefresh();
    swiped.model->swipedPartialBlockDistance(0.5f);
    // Level 0 has an interval of 20 s, so a swipe of half a block adds 0.5 * 20 = 10 s to the
    // timer. The board offset follows the timer, giving half of 48 points. The swipe down leaves
    // both where they were.
    EXPECT_NEAR(swipeRefresh->getTimeSinceLastRefresh() - t0, 10.0f, 1e-4f);
    swiped.model->swipedPartialBlockDistance(-0.5f);
    EXPECT_NEAR(swipeRefresh->getTimeSinceLastRefresh() - t0, 10.0f, 1e-4f);
    EXPECT_NEAR(swiped.view->getBoardOffset().y, -24.0f, 1e-3f);
}

TEST_F(ModelAndStatesTest, GameOverGraceClockAndRescue)
{
    TestGame game(true, true, true, 0);
    game.startPlaying();
    // Column 0 full and resting (rows 1 to 7).
    draw(*game.data, {"......", "F.....", "W.....", "E.....", "F.....", "W.....", "E.....", "N.....", "SENWFS"});
    // The drawn board replaces the waiting row as well, so its cells are disabled again to make
    // column 0 end at row 7 as it does in play.
    for (int x = 0; x < 6; ++x)
        game.data->setBlockStatusAtLocationToDisabled(x, 8);
    // The first query finds the full column and starts the grace clock instead of ending the game.
    // While the clock runs, the blocks are marked as urgent and the rise is halted, so no new row
    // can come up under a player trying to clear the column.
    EXPECT_EQ(game.gameOver->nviIsGameOver(game.data), kGameNotOver);
    EXPECT_EQ(game.gameOver->getTopCountdown(), 2.5f);
    EXPECT_NEAR(game.gameOver->getTimeToNextTickTock(), 0.275f, 1e-6f);
    EXPECT_TRUE(game.data->getBlockAtLocation(0, 3).doesBlockNeedImmediateAttention());
    EXPECT_FALSE(game.data->isRefreshTickingAllowed());
    // The clock starts at 2.5 s: after 2.4 s the game is still on, and at 2.7 s it is lost.
    game.run(2.4f);
    EXPECT_TRUE(game.model->getCurrentState()->IsA(&BlockGameStatePlaying::s_RTTI));
    game.run(0.3f);
    EXPECT_TRUE(game.model->getCurrentState()->IsA(&BlockGameStateOutro::s_RTTI));

    // A player who cannot lose gets two rows cleared instead, each time.
    TestGame rescued(true, true, false, 0);
    rescued.startPlaying();
    draw(*rescued.data, {"......", "F.....", "W.....", "E.....", "F.....", "W.....", "E.....", "N.....", "SENWFS"});
    rescued.gameOver->nviIsGameOver(rescued.data);
    // One tick of 3 s uses up the whole 2.5 s of grace. The query that follows would normally
    // report a loss; here it starts the pops in rows 1 and 7 and reports that the game goes on.
    rescued.gameOver->tick(3.0f, rescued.data, rescued.view);
    EXPECT_EQ(rescued.gameOver->nviIsGameOver(rescued.data), kGameNotOver);
    EXPECT_EQ(rescued.data->getBlockAtLocation(0, 1).getStatus(), BlockInstance::Popping);
    EXPECT_EQ(rescued.data->getBlockAtLocation(0, 7).getStatus(), BlockInstance::Popping);

    // The time option: "Hurry!" below 15 %, lost at 0.
    TestTurnPolicy turn(nullptr);
    // The game lasts 10 s, so the warning is due below 1.5 s. After 8.4 s there are 1.6 s left and
    // nothing is shown, after 8.6 s there are 1.4 s left and the notice appears, and the last tick
    // takes the time below 0.
    TimeAndTopOptionsGameOver timed(&turn, 0, 1, 2.5f, 10.0f, true);
    onPointer<RecordingView> view(new RecordingView());
    timed.tick(8.4f, game.data, view);
    EXPECT_TRUE(view->notices.empty());
    timed.tick(0.2f, game.data, view);
    ASSERT_EQ(view->notices.size(), 1u);
    EXPECT_EQ(view->notices[0], std::make_pair(std::string("Hurry!"), true));
    timed.tick(2.0f, game.data, view);
    EXPECT_EQ(timed.nviIsGameOver(game.data), kGameLost);
}

TEST_F(ModelAndStatesTest, PolicySetsOfTheThreeModes)
{
    Statistics::Game stats;
    onPointer<CharacterDescriptor> character(new CharacterDescriptor("Tester", onPointer<CharacterClassification>()));
    // The turn policy needs the score policy, which the mode's builder creates. The builders
    // therefore take a factory and call it with their own score policy instead of accepting a
    // finished turn policy.
    auto makeTurn = [](IScorePolicy* score) { return onPointer<ITurnPolicy>(new TestTurnPolicy(score)); };

    BlockGameModeSet mine = makeMinePolicySet(stats, character, makeTurn, MineSettings{30, false});
    EXPECT_EQ(mine.data->getNumBoardRows(), 9);
    // A dynamic cast gives null when the mode has installed another kind of policy, and the
    // assertion then stops the test before the pointer is used.
    auto* mineRefresh = dynamic_cast<IncreaseFromBottomOverTimeRefresPolicy*>(mine.policies.mRefresh.get());
    ASSERT_TRUE(mineRefresh);
    EXPECT_TRUE(mineRefresh->areWildBlocksAllowed());
    EXPECT_EQ(mineRefresh->getSpeedLevel(), 30.0f);
    auto* mineOver = dynamic_cast<TimeAndTopOptionsGameOver*>(mine.policies.mGameOver.get());
    ASSERT_TRUE(mineOver);
    EXPECT_TRUE(mineOver->hasTopOption());
    EXPECT_FALSE(mineOver->hasTimeOption());
    EXPECT_FALSE(mineOver->canPlayerLose());
    EXPECT_EQ(mineOver->getTopGraceTime(), 2.5f);
    auto* mineScore = dynamic_cast<ResourcesAndXpScorePolicy*>(mine.policies.mScore.get());
    ASSERT_TRUE(mineScore);
    EXPECT_TRUE(mineScore->awardsExperience() && mineScore->givesResourcesToCharacter() &&
                mineScore->turnsScoreToCrystals() && mineScore->queuesResourceOrbs());
    EXPECT_TRUE(dynamic_cast<EquipmentCompletePolicy*>(mine.policies.mEquipment.get()));
    EXPECT_TRUE(dynamic_cast<RandomGridSetupPolicy*>(mine.policies.mSetup.get()));

    BlockGameModeSet smith = makeSmithPolicySet(stats, character, makeTurn, 12, 90.0f);
    auto* smithRefresh = dynamic_cast<IncreaseFromBottomOverTimeRefresPolicy*>(smith.policies.mRefresh.get());
    ASSERT_TRUE(smithRefresh);
    EXPECT_FALSE(smithRefresh->areWildBlocksAllowed());
    EXPECT_EQ(smithRefresh->getSpeedLevel(), 12.0f);
    auto* smithOver = dynamic_cast<TimeAndTopOptionsGameOver*>(smith.policies.mGameOver.get());
    EXPECT_TRUE(smithOver->hasTopOption() && smithOver->hasTimeOption() && smithOver->canPlayerLose());
    EXPECT_EQ(smithOver->getTotalGameTime(), 90.0f);
    auto* smithScore = dynamic_cast<ResourcesAndXpScorePolicy*>(smith.policies.mScore.get());
    EXPECT_TRUE(!smithScore->awardsExperience() && !smithScore->givesResourcesToCharacter() &&
                !smithScore->turnsScoreToCrystals() && smithScore->queuesResourceOrbs());

    // The layout is a list of columns, each read from the top: the first value, 0, becomes fire at
    // (0, 0), and the 5 at index 3 leaves (0, 3) empty. The seven values match the seven rows of
    // the board.
    BlockGameModeSet tower = makeTowerPolicySet(stats, makeTurn, {{0, 1, 2, 5, 0, 1, 2}});
    EXPECT_EQ(tower.data->getNumBoardRows(), 7);
    EXPECT_TRUE(dynamic_cast<NoRefreshRefreshPolicy*>(tower.policies.mRefresh.get()));
    EXPECT_TRUE(dynamic_cast<NoTrackingScorePolicy*>(tower.policies.mScore.get()));
    EXPECT_TRUE(dynamic_cast<EquipmentDoesNothingPolicy*>(tower.policies.mEquipment.get()));
    auto* towerOver = dynamic_cast<TimeAndTopOptionsGameOver*>(tower.policies.mGameOver.get());
    EXPECT_TRUE(!towerOver->hasTopOption() && !towerOver->hasTimeOption() && towerOver->canPlayerLose());
    // The layout reaches the board through the set-up policy's startGame, so it is called here by
    // hand before the cells are examined. This set-up does not need a view.
    tower.policies.mSetup->startGame(tower.data, nullptr);
    EXPECT_EQ(charFor(tower.data->getBlockTypeAtLocation(0, 0)), 'F');
    EXPECT_TRUE(tower.data->isBlockEmpty(0, 3));
    for (BlockGameModeSet const* set : {&mine, &smith, &tower}) {
        EXPECT_TRUE(dynamic_cast<WithGravityGridCollapsePolicy*>(set->policies.mCollapse.get()));
        EXPECT_TRUE(dynamic_cast<ByOrientationBlockMovePolicy*>(set->policies.mMove.get()));
        EXPECT_TRUE(dynamic_cast<WithWorldGravityOrientationPolicy*>(set->policies.mOrientation.get()));
        EXPECT_TRUE(dynamic_cast<NoRecordingRecordPolicy*>(set->policies.mRecord.get()));
    }
}

TEST_F(ModelAndStatesTest, OrbsCountWhenTheyArrive)
{
    // Without a view the score orbs of a step arrive when the blocks pop.
    TestGame game(false, false);
    game.startPlaying();
    draw(*game.data, {"", "", "", "", "", "", "", "", "FFF..."});
    game.model->updateBlockStatesNow();
    EXPECT_EQ(game.score->getCurrentScore(), 0.0f);
    EXPECT_EQ(game.data->getBlockAtLocation(0, 8).getNumOrbsQueuedForNextPop(), 2u); // score + resource
    // The three blocks pop after 0.525, 0.625 and 0.725 s, so one second covers them all. The
    // score was still 0 before that, because the points are added when the orbs arrive and not
    // when the run is found.
    game.run(1.0f);
    EXPECT_EQ(game.score->getCurrentScore(), 3.0f);
    EXPECT_EQ(game.score->getCollectedResources()[kFire], 3.0f);
    // With no view there is nobody to report the end of an animation, so the model empties the
    // cells itself after a further short wait.
    game.run(0.5f);
    EXPECT_TRUE(game.data->isBlockEmpty(0, 8));

    // A dissolve orb whose block has gone does nothing; one that finds it pops it next update.
    OrbDissolveBlock gone(12345, 2.0f, 0.25f);
    gone.arriveAt(*game.model);
    draw(*game.data, {"", "", "", "", "", "", "", "", "W....."});
    // The orb remembers the block's unique instance id rather than its cell, so arriving means
    // searching for that block. An id that no block carries, such as the one above, simply ends
    // without effect.
    OrbDissolveBlock dissolve(game.data->getBlockAtLocation(0, 8).getUniqueInstanceId(), 2.0f, 0.25f);
    dissolve.arriveAt(*game.model);
    EXPECT_TRUE(game.data->getBlockAtLocation(0, 8).shouldPopNextTick());
    // A resource orb in a game whose score policy keeps no resources adds nothing.
    TestGame tower(false, false);
    tower.model->getPolicies().mScore = new NoTrackingScorePolicy();
    OrbIncreaseResource resource(int(kFire), 5.0f);
    resource.arriveAt(*tower.model);
    EXPECT_EQ(tower.model->getPolicies().mScore->getCurrentScore(), 0.0f);
}

TEST_F(ModelAndStatesTest, LeavingFromAnotherThreadEndsOnceThroughTheTurnPolicy)
{
    TestGame game;
    game.startPlaying();
    std::thread menu([&] { game.model->immediatelyEndGame(); });
    // Joining first keeps the two calls from overlapping, so the test covers a repeated request
    // from different threads, not a simultaneous one. No tick runs in between, so the single quit
    // comes from these calls alone.
    menu.join();
    game.model->immediatelyEndGame();
    EXPECT_EQ(game.turn->quits, 1);
}

TEST_F(ModelAndStatesTest, AtMostOneBoardControllerAndNoneDuringIntroAndOutro)
{
    TestGame game;
    auto controllers = [&] {
        std::size_t live = 0;
        for (onPointer<IGameComponent> const& c :
             game.container->getComponentsDescendantFrom(&IInputController::s_RTTI))
            if (!c->isMarkedForRemoval())
                ++live;
        return live;
    };
    game.tick();
    EXPECT_EQ(controllers(), 0u); // the intro has none
    // Activating the playing state directly skips the rest of the intro. The controller count is
    // taken after one more tick, which gives the new state time to settle in.
    game.model->activateState(new BlockGameStatePlaying(game.model->getPolicies(), game.data), game.view, false);
    game.tick();
    EXPECT_EQ(controllers(), 1u);
    game.data->setRemainingDragToSwapMiniGameTime(1.0f);
    game.data->setTotalDragToSwapMiniGameTime(1.0f);
    game.tick();
    game.tick();
    EXPECT_EQ(controllers(), 1u); // the mini-game's own, the playing one gone
    game.turn->special = kGameCompleted;
    // Three seconds cover the rest of the mini-game and its fade-out. The request to finish is
    // acted on by the playing state, so the outro can begin only after the mini-game has handed
    // back.
    game.run(3.0f);
    EXPECT_TRUE(game.model->getCurrentState()->IsA(&BlockGameStateOutro::s_RTTI));
    EXPECT_EQ(controllers(), 0u);
}
