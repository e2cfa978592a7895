// The phone's two-finger pull on the desktop: in a running Mine, a drag upwards with the right
// mouse button pulls new rows up from the bottom at once, where a left-button drag of the same
// length over the board (one finger) pulls nothing; the wheel over the board still tilts it.
// The whole program, headless, on the fixed step with a fixed seed.

#include "MineDriver.h"
#include "e2e/Modes/RequiresBundle.h"

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace minetest;

namespace {

// How many rows the board moved up between two looks at it (cells column by column): the
// shift under which the most cells of the middle rows match.
int rowsMovedUp(std::vector<int> const& before, std::vector<int> const& after, int columns)
{
    int const rows = int(before.size()) / columns;
    int best = 0, bestMatches = -1;
    for (int shift = 0; shift <= 4; ++shift) {
        int matches = 0;
        for (int c = 0; c < columns; ++c)
            for (int r = 1; r + shift < rows - 1; ++r)
                matches += after[size_t(c * rows + r)] == before[size_t(c * rows + r + shift)] ? 1 : 0;
        if (matches > bestMatches) {
            best = shift;
            bestMatches = matches;
        }
    }
    return best;
}

// A right-button drag from one point to another over `frames` frames.
void rightDrag(ShellHarness& shell, ui::Point from, ui::Point to, int frames = 18)
{
    ui::Input& input = shell.host().input();
    input.pairDown(from);
    shell.frame();
    for (int i = 1; i <= frames; ++i) {
        float const t = float(i) / float(frames);
        input.pairMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        shell.frame();
    }
    input.pairUp(to);
    shell.frame();
}

} // namespace

TEST(MinePullEndToEnd, ARightButtonDragUpwardsPullsNewRowsFromTheBottom)
{
    QUELM_REQUIRE_BUNDLE();
    std::srand(1216);
    setenv("QUELM_SEED", "37", 1);
    ShellHarness shell;
    launchIntoTown(shell);
    ASSERT_NE(openMineScreen(shell), nullptr);
    beginMining(shell);
    shell.frameForUnseen(1.0);

    // Room at the top: a full board takes no more rows.
    shell.onGameThread([&] {
        onPointer<BlockGameModel> model = mineModel(shell);
        Game* running = game(shell);
        onPointer<MarathonGameView> view =
            running ? running->findComponentByType<MarathonGameView>() : onPointer<MarathonGameView>();
        if (!model || !view)
            return;
        for (int x = 0; x < model->getNumBoardColumns(); ++x)
            for (int y = 0; y < 5; ++y)
                model->getBlockGameData()->clearBlockAtLocation(x, y);
        view->refreshView();
    });
    shell.frameForUnseen(0.5);

    // One finger dragged up over the board's right edge pulls nothing.
    int columns = 0;
    shell.onGameThread([&] {
        if (onPointer<BlockGameModel> model = mineModel(shell))
            columns = model->getNumBoardColumns();
    });
    ASSERT_GT(columns, 0);
    std::vector<int> const before = board(shell);
    drag(shell, {300, 440}, {300, 200});
    std::vector<int> const afterOneFinger = board(shell);
    EXPECT_EQ(rowsMovedUp(before, afterOneFinger, columns), 0) << "a one-finger drag pulled rows";

    // Two fingers (the right button) dragged up by five rows' height pull two rows and more.
    rightDrag(shell, {150, 440}, {150, 200});
    shell.frameFor(0.1);
    EXPECT_GE(rowsMovedUp(afterOneFinger, board(shell), columns), 2) << "the right-button drag pulled no rows";
    shell.screenshot("mine-after-right-drag");

    // The wheel over the board tilts the game, as before.
    ui::Accelerometer& accelerometer = ui::Accelerometer::sharedAccelerometer();
    double const upright = accelerometer.tiltAngle();
    shell.host().input().wheel(3, {160, 260});
    shell.frame();
    EXPECT_NEAR(accelerometer.tiltAngle() - upright, 3 * ui::Input::kWheelStep, 1e-6);
    shell.host().input().wheel(-3, {160, 260});
    shell.frame();
    shell.terminate();
}
