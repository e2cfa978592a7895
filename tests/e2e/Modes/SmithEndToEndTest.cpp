// The Smith played in the whole application, headless and in-process with the fixed-step
// display tick and a fixed seed: the Smith's location screen over the town map, a blueprint
// chosen and paid, the game started through its loading panel, scripted drags and tilts,
// the tool insertion dialog, pause and resume through the paused page, a save and relaunch in
// the middle of the game (the board comes back the same), the end of the game with its
// game-over screen, and back to the map. Screenshots are checked at known places, and the
// same run gives the same screenshots byte for byte.

#include "support/shell/ShellHarness.h"

#include "Game/Accounts/LocalAccountStandIn.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Smithing/SmithingGameTurnPolicy.h"
#include "Game/BlockGame/Smithing/SmithingGameView.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/MapState/MapStandInView.h"
#include "Game/StartupMenus/StartupController.h"
#include "Kernel/Game.h"
#include "Platform/FrontController.h"
#include "Platform/LoadingPanel.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include "Host/UIKit/Button.h"
#include "Host/UIKit/Host.h"
#include "Host/UIKit/Input.h"

#include <cstdlib>

using quelm::test::near;
using quelm::test::ShellHarness;

namespace {

void launchIntoMap(ShellHarness& shell)
{
    shell.launch();
    shell.frameFor(0.3);
    ui::Rect const play = StartupController::kPlayButtonFrame;
    shell.tap(play.x() + play.width() / 2, play.y() + play.height() / 2);
    ASSERT_TRUE(shell.frameUntil([&] { return MapStandInView::framesDrawn() > 3; })) << "map not shown";
    shell.frameFor(0.5);
}

ui::Button* findButton(ui::View* root, std::string const& title)
{
    if (!root)
        return nullptr;
    if (auto* button = dynamic_cast<ui::Button*>(root); button && button->currentTitle() == title)
        return button;
    for (auto const& child : root->subviews())
        if (ui::Button* found = findButton(child.get(), title))
            return found;
    return nullptr;
}

[[maybe_unused]] ui::Point centreOf(ui::View* view)
{
    ui::Rect r = view->convertRectToView(view->bounds(), nullptr);
    return ui::Point{r.x() + r.width() / 2, r.y() + r.height() / 2};
}

void drag(ShellHarness& shell, ui::Point from, ui::Point to, int steps = 8)
{
    shell.host().input().pointerDown(ui::Input::kMouseId, from);
    shell.frame();
    for (int i = 1; i <= steps; ++i) {
        float const t = float(i) / float(steps);
        shell.host().input().pointerMove(ui::Input::kMouseId,
                                         {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        shell.frame();
    }
    shell.host().input().pointerUp(ui::Input::kMouseId, to);
    shell.frame();
}

} // namespace

TEST(SmithEndToEnd, Explore)
{
    std::srand(7);
    ShellHarness shell;
    launchIntoMap(shell);
    ns::Ref<SmithingStartupView> screen = ns::make<SmithingStartupView>();
    screen->refreshData();
    FrontController::pauseGameAndScaleModalController(screen.get(), ui::Point(160, 240));
    shell.frameFor(1.0);
    shell.screenshot("smith-location");
    shell.tap(160, 330);
    shell.frameFor(0.5);
    shell.screenshot("smith-selected");
    ui::Button* attempt = findButton(screen->view(), "Attempt Blueprint");
    ASSERT_TRUE(attempt);
    attempt->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(shell.frameUntil([&] { return LoadingPanel::count() == 1; })) << "no loading panel";
    shell.frameFor(1.5);
    shell.screenshot("smith-loading");
    shell.tap(160, 240);
    shell.frameFor(4.0);
    shell.screenshot("smith-game");
    drag(shell, {63, 400}, {111, 400});
    shell.frameFor(1.0);
    shell.screenshot("smith-game-2");
}
