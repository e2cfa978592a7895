// Gravity in all four orientations (driven by tilt through the orientation policy), the
// orientation sectors and their confirmation delay, and the pop timing of the playing state.
#include "BlockGameTestSupport.h"

using namespace bgtest;

namespace {

constexpr float kPi = 3.141592f;

class GravityAndPopTest : public BlockGameTest
{
};

// Ticks only the collapse policy until nothing moves.
void settle(onPointer<BlockGameData> const& data, WithGravityGridCollapsePolicy& collapse)
{
    for (int i = 0; i < 600; ++i)
        collapse.tick(1.0f / 60.0f, data, nullptr);
}

} // namespace

TEST_F(GravityAndPopTest, OrientationSectorsAndConfirmation)
{
    WithWorldGravityOrientationPolicy::setUsesDeviceAccelerometer(false);
    WithWorldGravityOrientationPolicy policy(20.0f);
    policy.startGame(nullptr);
    policy.tick(0.01f, nullptr); // pi / 2 at start: portrait at once
    EXPECT_EQ(policy.getCurrentOrientation(), 1);
    EXPECT_TRUE(policy.didOrientationChangeThisTick());

    struct Case
    {
        float angle;
        int pending; // what the sector test proposes (0: none)
    };
    float const half = 20.0f * kPi / 180.0f;
    std::vector<Case> const cases = {
        {kPi, 3},        {3.0f * kPi / 2.0f, 2}, {0.0f, 4}, {6.283185f, 4},
        {half, 0},       // upper bound of the 0-sector is outside
        {kPi / 4.0f, 0}, // dead zone
        {kPi - half, 3}, // other sectors include both bounds
        {kPi + half, 3},
    };
    for (Case const& c : cases) {
        WithWorldGravityOrientationPolicy p(20.0f);
        p.startGame(nullptr);
        p.tick(0.01f, nullptr);
        p.onAngleChanged(c.angle);
        p.tick(0.01f, nullptr);
        EXPECT_EQ(p.getPendingOrientation(), c.pending) << c.angle;
        EXPECT_EQ(p.getCurrentOrientation(), 1) << c.angle;
    }

    // Into landscape left and back within 0.15 s: still landscape left when the wait ends.
    policy.onAngleChanged(kPi);
    policy.tick(0.05f, nullptr);
    policy.onAngleChanged(kPi / 2.0f);
    policy.tick(0.05f, nullptr);
    EXPECT_EQ(policy.getCurrentOrientation(), 1);
    policy.tick(0.04f, nullptr);
    EXPECT_EQ(policy.getCurrentOrientation(), 1); // 0.14 s after entering the sector
    policy.tick(0.02f, nullptr);
    EXPECT_EQ(policy.getCurrentOrientation(), 3);
    EXPECT_TRUE(policy.didOrientationChangeThisTick());
    policy.tick(0.05f, nullptr);
    EXPECT_FALSE(policy.didOrientationChangeThisTick());
}

TEST_F(GravityAndPopTest, AngleOfBlocksAndGravityTables)
{
    std::vector<std::pair<int, float>> const angles = {
        {1, 0.0f}, {3, kPi / 2}, {2, kPi}, {4, kPi * 3.0f * 0.5f}, {5, 0.0f}};
    for (auto const& [o, a] : angles)
        EXPECT_FLOAT_EQ(BlockGameModel::angleForOrientation(o), a) << o;
    struct G
    {
        int o;
        float x, y;
    };
    for (G g : {G{1, 0, 1}, G{2, 0, -1}, G{3, -1, 0}, G{4, 1, 0}, G{5, 0, 1}, G{6, 0, 1}}) {
        onVector2 const v = WithGravityGridCollapsePolicy::gravityForOrientation(g.o);
        EXPECT_EQ(v.x, g.x) << g.o;
        EXPECT_EQ(v.y, g.y) << g.o;
    }
    ByOrientationBlockMovePolicy move;
    EXPECT_FALSE(move.blocksMoveHorizontalInPlane());
    move.notifyOfOrientation(3);
    EXPECT_TRUE(move.blocksMoveHorizontalInPlane());
    move.notifyOfOrientation(5);
    EXPECT_FALSE(move.blocksMoveHorizontalInPlane());
}

TEST_F(GravityAndPopTest, BlocksSettleInAllFourGravities)
{
    // A sparse board with no three alike anywhere after settling.
    std::vector<std::string> const start = {"......", ".F....", "......", "...W..", "......",
                                            "E.....", "......", ".....N", "......"};
    struct Case
    {
        int orientation;
        std::vector<std::string> expected;
    };
    std::vector<Case> const cases = {
        {1, {"......", "......", "......", "......", "......", "......", "......", "......", "EF.W.N"}},
        {2, {"EF.W.N", "......", "......", "......", "......", "......", "......", "......", "......"}},
        {3, {"......", "F.....", "......", "W.....", "......", "E.....", "......", "N.....", "......"}},
        {4, {"......", ".....F", "......", ".....W", "......", ".....E", "......", ".....N", "......"}},
    };
    for (Case const& c : cases) {
        onPointer<BlockGameData> data = newBoard();
        draw(*data, start);
        WithGravityGridCollapsePolicy collapse;
        collapse.notifyOfOrientation(c.orientation);
        settle(data, collapse);
        EXPECT_EQ(picture(*data), c.expected) << "orientation " << c.orientation;
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 9; ++y)
                EXPECT_TRUE(data->isBlockMovable(x, y)) << c.orientation << " " << x << "," << y;
    }
}

TEST_F(GravityAndPopTest, TiltDrivesTheBoardThroughAllFourOrientations)
{
    TestGame game(true, false);
    game.startPlaying();
    draw(*game.data, {"......", "......", "......", "......", "......", "......", "......", "..F...", "..W..."});
    struct Step
    {
        float angle;
        std::vector<std::string> expected;
    };
    // Landscape left (pi): gravity to the left; upside down: to the top; landscape right: to
    // the right; portrait: to the bottom.
    std::vector<Step> const steps = {
        {kPi, {"......", "......", "......", "......", "......", "......", "......", "F.....", "W....."}},
        {3.0f * kPi / 2.0f, {"F.....", "W.....", "......", "......", "......", "......", "......", "......", "......"}},
        {0.0f, {".....F", ".....W", "......", "......", "......", "......", "......", "......", "......"}},
        {kPi / 2.0f, {"......", "......", "......", "......", "......", "......", "......", ".....F", ".....W"}},
    };
    for (Step const& step : steps) {
        game.orientation->onAngleChanged(step.angle);
        game.run(3.0f);
        EXPECT_EQ(picture(*game.data), step.expected) << step.angle;
        EXPECT_EQ(game.view->orientations.back(), game.orientation->getCurrentOrientation());
    }
}

TEST_F(GravityAndPopTest, RestingBlocksWaitThenFallAndChainMarks)
{
    onPointer<BlockGameData> data = newBoard();
    draw(*data, {"F.....", "......"});
    WithGravityGridCollapsePolicy collapse;
    collapse.tick(0.01f, data, nullptr);
    EXPECT_EQ(data->getBlockAtLocation(0, 0).getStatus(), BlockInstance::WaitingToFall);
    EXPECT_FLOAT_EQ(data->getBlockAtLocation(0, 0).getInitialFallDelay(), 0.125f);

    onPointer<BlockGameData> marked = newBoard();
    draw(*marked, {"F.....", "......"});
    marked->getBlockAtLocation(0, 0).setIncreasesChainLengthOnMatch();
    collapse.tick(0.01f, marked, nullptr);
    EXPECT_FLOAT_EQ(marked->getBlockAtLocation(0, 0).getInitialFallDelay(), 0.35f);

    // A block resting on a popping block gets the chain mark; at the board's edge it loses it.
    onPointer<BlockGameData> stack = newBoard();
    draw(*stack, {"", "", "", "", "", "", "", "F.....", "W....."});
    stack->getBlockAtLocation(0, 8).startPopping(1.0f, 0.0f, 1.0f, 0.1f);
    collapse.tick(0.01f, stack, nullptr);
    EXPECT_TRUE(stack->getBlockAtLocation(0, 7).shouldIncreaseChainLengthOnMatch());
    stack->getBlockAtLocation(0, 7).setStatus(BlockInstance::Movable);
    stack->getBlockAtLocation(0, 8).setStatus(BlockInstance::Movable);
    stack->getBlockAtLocation(0, 8).setIncreasesChainLengthOnMatch();
    collapse.tick(0.01f, stack, nullptr);
    EXPECT_FALSE(stack->getBlockAtLocation(0, 8).shouldIncreaseChainLengthOnMatch());
}

TEST_F(GravityAndPopTest, PopDelayTable)
{
    struct Case
    {
        unsigned int chain;
        unsigned int sets;
        float delay;
    };
    std::vector<Case> const cases = {
        {0, 0, 0.525f},  {0, 5, 0.525f},  {1, 0, 3.825f},  {1, 2, 3.425f},  {5, 0, 3.025f},  {6, 0, 3.125f},
        {15, 0, 2.025f}, {16, 0, 1.475f}, {19, 0, 1.325f}, {20, 0, 1.275f}, {40, 0, 1.275f}, {1, 50, 0.525f},
    };
    for (Case const& c : cases)
        EXPECT_NEAR(BlockGameStatePlaying::popDelayFor(c.chain, c.sets), c.delay, 1e-5f) << c.chain << "/" << c.sets;
}

TEST_F(GravityAndPopTest, AStepPopsStaggeredAndVacatesTogether)
{
    TestGame game(true, false);
    game.startPlaying();
    draw(*game.data, {"", "", "", "", "", "", "", "", "FFF..."});
    game.model->updateBlockStatesNow();
    ASSERT_EQ(game.view->startedPopping.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        BlockInstance const& block = game.data->getBlockAtLocation(i, 8);
        EXPECT_EQ(block.getStatus(), BlockInstance::Popping);
        EXPECT_NEAR(block.getTimeUntilPopping(), 0.525f + 0.1f * float(i), 1e-5f);
        EXPECT_NEAR(block.getTotalTimeTilCellVacated(), i == 2 ? 0.00001f : 0.2f - 0.1f * float(i), 1e-5f);
        EXPECT_NEAR(game.view->startedPopping[std::size_t(i)].time, 0.525f + 0.1f * float(i), 1e-5f);
    }
    // The blocks pop on the model's raw clock, in row-major order, and stay Locked until the
    // view reports the end of the pop animation.
    game.run(0.7f);
    EXPECT_EQ(game.view->popped.size(), 2u);
    game.run(0.2f);
    ASSERT_EQ(game.view->popped.size(), 3u);
    EXPECT_EQ(game.view->popped[0], std::make_pair(0, 8));
    EXPECT_TRUE(game.data->isBlockLocked(0, 8));
    game.model->cellFinishedAnimating(0, 8);
    EXPECT_TRUE(game.data->isBlockEmpty(0, 8));
    EXPECT_TRUE(game.data->isBlockMovable(0, 8));
}

TEST_F(GravityAndPopTest, OwnPopDelayAndShatteredWhileWaiting)
{
    TestGame game(true, false);
    game.startPlaying();
    draw(*game.data, {"", "", "", "", "", "", "", "", "W....."});
    game.data->getBlockAtLocation(0, 8).setShouldPopNextTick(true, 1.0f, 0.25f);
    game.data->setAdditionalPopDelay(5.0f, 10.0f);
    game.model->updateBlockStatesNow();
    EXPECT_NEAR(game.data->getBlockAtLocation(0, 8).getTimeUntilPopping(), 0.25f, 1e-6f);

    // A block shattered while it waits to pop (its countdown cleared) pops on the next tick.
    draw(*game.data, {"", "", "", "", "", "", "", "", ".FFF.."});
    game.model->updateBlockStatesNow();
    game.data->getBlockAtLocation(2, 8).clearTimeUntilPopping();
    game.view->popped.clear();
    game.tick();
    ASSERT_EQ(game.view->popped.size(), 1u);
    EXPECT_EQ(game.view->popped[0], std::make_pair(2, 8));
}

// A run that forms when blocks land after an earlier pop is found like any other: the block that
// rested on the popping run carries the chain mark, so the landed run extends the chain, waits
// the chain's longer pop delay and clears; the chain ends when the board comes to rest.
TEST_F(GravityAndPopTest, ARunFormedByLandingBlocksPopsAndExtendsTheChain)
{
    TestGame game(false, false);
    game.startPlaying();
    draw(*game.data, {"", "", "", "", "", ".F....", ".W....", ".W....", "FWFN.."});
    game.model->updateBlockStatesNow();
    for (int y = 6; y <= 8; ++y)
        EXPECT_TRUE(game.data->isBlockPopping(1, y)) << y;
    EXPECT_EQ(game.data->getChainLength(), 0u);

    // The water run pops and leaves; the fire block falls three cells onto the bottom row.
    int ticks = 0;
    for (; ticks < 60 * 20 && !game.data->isBlockPopping(0, 8); ++ticks)
        game.tick();
    ASSERT_TRUE(game.data->isBlockPopping(0, 8)) << "the landed run stays standing";
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(game.data->isBlockPopping(x, 8), x < 3) << x;
    EXPECT_EQ(game.data->getChainLength(), 1u);
    // A chain of one waits 3.3 + 0.525 s before its first block pops (the model's clock has
    // already counted down the frame in which the run was found).
    EXPECT_NEAR(game.data->getBlockAtLocation(0, 8).getTimeUntilPopping(), 3.825f - 1.0f / 60.0f, 1e-4f);

    for (; ticks < 60 * 20 && !game.data->isGridSettled(); ++ticks)
        game.tick();
    ASSERT_TRUE(game.data->isGridSettled());
    EXPECT_EQ(picture(*game.data), (std::vector<std::string>{"......", "......", "......", "......", "......", "......",
                                                             "......", "......", "...N.."}));
    EXPECT_EQ(game.data->getChainLength(), 0u);
    EXPECT_EQ(game.data->getSessionGameStats().mHighestMultiplier, 2u);
    EXPECT_EQ(game.data->getSessionGameStats().mMostBlocksPoppedInChain, 3u);
}
