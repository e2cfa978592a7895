// The two prototype states started as --state starts them, on the headless application with the
// fixed-step clock and a fixed seed: a puzzle-attack duel played to its end (team one by
// touches that drag the block the greedy choice names, team two by the program), and the test
// state's fountain with its two-finger pause. Screenshots go to QUELM_TEST_SCREENSHOTS when set.
// The program itself is run too: --state with an unknown id is refused, the test state prints
// its parameter value.

#include "e2e/Modes/RequiresBundle.h"
#include "support/TempHome.h"
#include "support/shell/LoadingPanelSteps.h"
#include "support/shell/ShellHarness.h"

#include "Game/PuzzleAttackState/PuzzleAttackModel.h"
#include "Game/TestState/TestCharacterModel.h"
#include "Game/TestState/TestCharacterView.h"
#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/UIKit/Input.h"
#include "Host/UIKit/Window.h"
#include "Kernel/Game.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

using quelm::test::ShellHarness;
using quelm::test::throughLoadingPanel;

// The portrait screen point that shows the landscape point (x, y).
ui::Point onScreen(float x, float y) { return {320.0f - y, x}; }

struct DuelView
{
    bool found = false;
    int winner = -1;
    bool mayDrag = false;
    int column = -1;
    int row = -1;
    int towards = 1;
    int teamOneHealth = 0;
    int teamTwoHealth = 0;
};

// What team one's player does: the swap of an idle block with an idle neighbour that puts the
// most cells into runs (the first such pair).
DuelView look(ShellHarness& shell)
{
    DuelView seen;
    shell.onGameThread([&] {
        Game* game = shell.app().getCurrentGame();
        onPointer<PuzzleAttackModel> model = game ? game->findComponentByType<PuzzleAttackModel>() : nullptr;
        if (!model)
            return;
        seen.found = true;
        seen.winner = model->winner();
        for (CharacterTraits const& member : model->getTeamOne())
            seen.teamOneHealth += member.getRemainingHealth();
        for (CharacterTraits const& member : model->getTeamTwo())
            seen.teamTwoHealth += member.getRemainingHealth();
        seen.mayDrag = model->allowCombatInput() && model->getChoosenBlockColumn() < 0;
        int best = -1;
        for (int r = 0; r < PuzzleAttackModel::kNumRows; ++r)
            for (int c = 0; c + 1 < PuzzleAttackModel::kNumColumns; ++c) {
                bool const leftIdle = model->getGridCellState(c, r) == kPuzzleAttackIdle;
                bool const rightIdle = model->getGridCellState(c + 1, r) == kPuzzleAttackIdle;
                if (!leftIdle || !rightIdle || model->getGridCellType(c, r) == kPuzzleAttackEmpty)
                    continue;
                int const n = model->determineBlocksOut(c, r, c + 1, r);
                if (n > best) {
                    best = n;
                    seen.column = c;
                    seen.row = r;
                }
            }
        seen.mayDrag = seen.mayDrag && best >= 0;
    });
    return seen;
}

void dragRight(ShellHarness& shell, int column, int row)
{
    onVector2 const home = PuzzleAttackModel::homeLocation(column, row);
    float const x = home.x + 24;
    float const y = home.y + 24;
    ui::Input& input = shell.host().input();
    // The duel reads the model only: its drags are played without drawing them.
    input.pointerDown(ui::Input::kMouseId, onScreen(x, y));
    shell.frameUnseen();
    for (float dx : {12.0f, 26.0f, 44.0f}) {
        input.pointerMove(ui::Input::kMouseId, onScreen(x + dx, y));
        shell.frameUnseen();
    }
    input.pointerUp(ui::Input::kMouseId, onScreen(x + 44, y));
    shell.frameUnseen();
}

// Several fingers changing in one event of the window, as a touch screen reports them.
void touchTogether(std::vector<ui::TouchInput> const& changes)
{
    ui::Window::keyWindow()->sendTouches(changes, ca::AnimationEngine::shared().now());
}

struct ChosenCell
{
    int column = -1;
    int row = -1;
    float x = 0;
};

ChosenCell chosen(ShellHarness& shell, int column, int row)
{
    ChosenCell seen;
    shell.onGameThread([&] {
        Game* game = shell.app().getCurrentGame();
        onPointer<PuzzleAttackModel> model = game ? game->findComponentByType<PuzzleAttackModel>() : nullptr;
        if (!model)
            return;
        seen.column = model->getChoosenBlockColumn();
        seen.row = model->getChoosenBlockRow();
        seen.x = model->getGridCellLocation(column, row).x;
    });
    return seen;
}

TEST(PrototypeStates, ASecondFingerLandingDuringADragPutsTheBlocksBack)
{
    QUELM_REQUIRE_BUNDLE();
    std::srand(42);
    ShellHarness shell;
    shell.app().setStartState(onSdbmHashedString("createPuzzleAttackState"));
    shell.launch();
    throughLoadingPanel(shell);
    DuelView seen = look(shell);
    ASSERT_TRUE(shell.frameUntil([&] { return (seen = look(shell)).mayDrag; }, 30.0));

    onVector2 const home = PuzzleAttackModel::homeLocation(seen.column, seen.row);
    float const x = home.x + 24;
    float const y = home.y + 24;
    touchTogether({{1, onScreen(x, y), ui::TouchPhase::Began}});
    shell.frame();
    touchTogether({{1, onScreen(x + 20, y), ui::TouchPhase::Moved}});
    shell.frame();
    ChosenCell dragging = chosen(shell, seen.column, seen.row);
    ASSERT_EQ(dragging.column, seen.column);
    ASSERT_FLOAT_EQ(dragging.x, home.x + 20) << "the drag slides the block";

    // The second finger lands while the first is still down: the drag is over, the blocks go home.
    touchTogether({{2, onScreen(100, 100), ui::TouchPhase::Began}});
    shell.frame();
    ChosenCell const after = chosen(shell, seen.column, seen.row);
    EXPECT_EQ(after.column, -1);
    EXPECT_FLOAT_EQ(after.x, home.x);
    shell.screenshot("duel-second-finger");
    // The first finger moving on drags nothing.
    touchTogether({{1, onScreen(x + 44, y), ui::TouchPhase::Moved}});
    shell.frame();
    EXPECT_FLOAT_EQ(chosen(shell, seen.column, seen.row).x, home.x);
    EXPECT_EQ(look(shell).teamOneHealth, 400);
    touchTogether({{1, onScreen(x + 44, y), ui::TouchPhase::Ended}, {2, onScreen(100, 100), ui::TouchPhase::Ended}});
    shell.frame();
}

TEST(PrototypeStates, APuzzleAttackDuelIsPlayedToItsEnd)
{
    QUELM_REQUIRE_BUNDLE();
    std::srand(42);
    ShellHarness shell;
    shell.app().setStartState(onSdbmHashedString("createPuzzleAttackState"));
    shell.launch();
    throughLoadingPanel(shell);
    shell.frameForUnseen(0.5);
    shell.screenshot("duel-start");

    DuelView seen = look(shell);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.teamOneHealth, 400);
    EXPECT_EQ(seen.teamTwoHealth, 400);
    int swaps = 0;
    bool midShot = false;
    // Simulated time only: at most 40 minutes of play.
    for (int frames = 0; frames < 40 * 60 * 60 && seen.winner == -1; ++frames) {
        if (seen.mayDrag) {
            dragRight(shell, seen.column, seen.row);
            ++swaps;
        } else {
            // Only the model is looked at while team two plays and the blocks settle.
            shell.frameUnseen();
        }
        seen = look(shell);
        if (!midShot && seen.teamTwoHealth < 300) {
            midShot = true;
            shell.screenshot("duel-middle");
        }
    }
    shell.frameForUnseen(1.0);
    shell.screenshot("duel-end");
    EXPECT_NE(seen.winner, -1) << "no winner after 40 minutes";
    EXPECT_GT(swaps, 0);
    // Both sides fought: each team lost health.
    EXPECT_LT(seen.teamOneHealth, 400);
    EXPECT_LT(seen.teamTwoHealth, 400);
    std::printf("duel: winner %s after %d swaps of team one; health left %d / %d\n",
                seen.winner == 1 ? "team one" : "team two", swaps, seen.teamOneHealth, seen.teamTwoHealth);
}

TEST(PrototypeStates, TheTestStatesFountainRunsAndTwoFingersPause)
{
    QUELM_REQUIRE_BUNDLE();
    ShellHarness shell;
    shell.app().setStartState(onSdbmHashedString("createTestState"));
    shell.launch();
    throughLoadingPanel(shell);
    shell.frameFor(3.0);
    shell.screenshot("test-state");
    unsigned live = 0;
    shell.onGameThread([&] {
        Game* game = shell.app().getCurrentGame();
        onPointer<TestCharacterView> view = game ? game->findComponentByType<TestCharacterView>() : nullptr;
        if (view)
            live = view->getParticleSystem()->countLiveParticles();
    });
    // Two particles a pulse, at most one pulse a tick: 120 a second at 60 ticks, for about
    // three seconds (none dies before ten).
    EXPECT_GT(live, 300u);
    EXPECT_LE(live, 2u * 60u * 4u);

    auto fountainAt = [&] {
        onVector2 at;
        shell.onGameThread([&] {
            Game* game = shell.app().getCurrentGame();
            onPointer<TestCharacterModel> model = game ? game->findComponentByType<TestCharacterModel>() : nullptr;
            if (model)
                at = model->getPosition();
        });
        return at;
    };
    // One finger, then a second landing and moving while it is held: the model stays with the
    // first finger and the game goes on.
    touchTogether({{1, {100, 100}, ui::TouchPhase::Began}});
    shell.frame();
    touchTogether({{2, {200, 300}, ui::TouchPhase::Began}});
    shell.frame();
    touchTogether({{2, {210, 320}, ui::TouchPhase::Moved}});
    shell.frameFor(0.5);
    EXPECT_EQ(shell.app().getActiveMainMenu(), nullptr) << "a second finger alone paused the game";
    EXPECT_EQ(fountainAt(), onVector2(100, 100));
    touchTogether({{1, {100, 100}, ui::TouchPhase::Ended}, {2, {210, 320}, ui::TouchPhase::Ended}});
    shell.frame();

    // Two fingers landing together pause it.
    touchTogether({{1, {100, 100}, ui::TouchPhase::Began}, {2, {200, 300}, ui::TouchPhase::Began}});
    shell.frame();
    touchTogether({{1, {100, 100}, ui::TouchPhase::Ended}, {2, {200, 300}, ui::TouchPhase::Ended}});
    ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getActiveMainMenu() != nullptr; }, 5.0));
    shell.frameFor(1.0);
    shell.screenshot("test-state-paused");
}

std::string runProgram(std::string const& arguments, int* status)
{
    std::string const command = std::string(QUELM_EXE) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    std::array<char, 512> buffer{};
    while (pipe && std::fgets(buffer.data(), int(buffer.size()), pipe))
        output += buffer.data();
    int const raw = pipe ? ::pclose(pipe) : -1;
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

TEST(PrototypeStates, TheProgramStartsAStateByItsFactoryId)
{
    QUELM_REQUIRE_BUNDLE();
    int status = 0;
    std::string const refused = runProgram("--headless --state createNothing", &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(refused.find("no game state is registered as createNothing"), std::string::npos) << refused;

    // The run keeps its state in a temporary QUELM_HOME, which the child inherits.
    quelm::test::TempHome home;
    std::string const ran = runProgram("--headless --fixed-step --seed 3 --state createTestState --frames 30", &status);
    EXPECT_EQ(status, 0) << ran;
    EXPECT_NE(ran.find("Parameter Value: 0"), std::string::npos) << ran;

    // A game saved by an ordinary run stays as it was through a --state run (the ordinary run
    // passes the first-launch screens unattended).
    setenv("QUELM_TEST_CHARACTER", "Ravo", 0);
    std::filesystem::path const script = home.path() / "play.script";
    {
        std::FILE* out = std::fopen(script.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("wait 1\nwait 2\nquit\n", out);
        std::fclose(out);
    }
    runProgram("--headless --fixed-step --seed 3 --script " + script.string(), &status);
    ASSERT_EQ(status, 0);
    std::filesystem::path const saved = home.path() / "Documents" / "QuelmGameStateHashed.vyml";
    std::string const before = quelm::test::readFile(saved);
    ASSERT_FALSE(before.empty());
    runProgram("--headless --fixed-step --seed 3 --state createPuzzleAttackState --frames 120", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(quelm::test::readFile(saved), before);
}

} // namespace
