// The phone's two-finger pull on the desktop: in a running Mine, a drag upwards with the right
// mouse button pulls new rows up from the bottom at once, where a left-button drag of the same
// length over the board (one finger) pulls nothing; the wheel over the board still tilts it.
// The whole program, headless, on the fixed step with a fixed seed.

#include "MineDriver.h"
#include "e2e/Modes/RequiresBundle.h"

#include "Game/BlockGame/Policies/IncreaseFromBottomOverTimeRefresPolicy.h"

#include <cmath>
#include <cstdlib>

using namespace minetest;

namespace {

int rowsPulledSoFar(ShellHarness& shell)
{
    int out = -1;
    shell.onGameThread([&] {
        onPointer<BlockGameModel> model = mineModel(shell);
        auto* refresh = model
                            ? dynamic_cast<IncreaseFromBottomOverTimeRefresPolicy*>(model->getPolicies().mRefresh.get())
                            : nullptr;
        if (refresh)
            out = refresh->getNumBlocksOutSoFar();
    });
    return out;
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
    shell.frameFor(1.0);

    // One finger dragged up over an empty part of the board pulls nothing.
    int const before = rowsPulledSoFar(shell);
    ASSERT_GE(before, 0);
    drag(shell, {300, 440}, {300, 200});
    int const afterOneFinger = rowsPulledSoFar(shell);
    EXPECT_LE(afterOneFinger - before, 1) << "a one-finger drag pulled rows";

    // Two fingers (the right button) dragged up by five rows' height pull at least two rows.
    rightDrag(shell, {150, 440}, {150, 200});
    shell.frameFor(0.1);
    int const afterPull = rowsPulledSoFar(shell);
    EXPECT_GE(afterPull - afterOneFinger, 2) << "the right-button drag pulled no rows";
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
