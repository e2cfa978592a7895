#pragma once
// Drives the whole program headless, in-process, from the map into the Mine: the town, the Mine
// location screen, the loading panel, drags, tilts and the pause page, and reads the running
// Mine (its board, its turn policy, the local character) where the game thread may.

#include "support/shell/ShellHarness.h"
#include "support/shell/ViewTree.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Marathon/MarathonGameView.h"
#include "Game/BlockGame/Marathon/MarathonTurnPolicy.h"
#include "Game/InGameMenu/MarathonGame/MarathonGameOverView.h"
#include "Game/InGameMenu/MarathonGame/MarathonPausedView.h"
#include "Game/InGameMenu/MarathonGame/MarathonStartupView.h"
#include "Game/MainMenuTabbed/MainMenuHubViewController.h"
#include "Game/MapState/MapView.h"
#include "Game/MapState/MapZones.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/Accelerometer.h"
#include "Host/UIKit/Button.h"
#include "Kernel/Game.h"
#include "Platform/LoadingPanel.h"
#include "Platform/MainView.h"
#include "support/MapPlaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace minetest {

using quelm::test::ShellHarness;

// The map shows the town, ready for touches.
inline bool townShown(ShellHarness& shell)
{
    return MapPlaces::showsZone(shell.app().getCurrentGame(), MapZones::TownZone);
}

inline Game* game(ShellHarness& shell) { return shell.app().getCurrentGame(); }

inline onPointer<BlockGameModel> mineModel(ShellHarness& shell)
{
    Game* running = game(shell);
    return running ? running->findComponentByType<BlockGameModel>() : onPointer<BlockGameModel>();
}

inline MarathonTurnPolicy* minePolicy(ShellHarness& shell)
{
    onPointer<BlockGameModel> model = mineModel(shell);
    return model ? dynamic_cast<MarathonTurnPolicy*>(model->getPolicies().mTurn.get()) : nullptr;
}

inline onPointer<CharacterDescriptor> character()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    return account ? account->getCharacter() : onPointer<CharacterDescriptor>();
}

template <typename T> T* topScreen(ShellHarness& shell)
{
    ns::Ref<ui::ViewController> top = shell.app().getMainView()->getTopViewController();
    return dynamic_cast<T*>(top.get());
}

// The page on top of the main menu hub's navigation (the hub itself when nothing is pushed).
template <typename T> T* menuPage(ShellHarness& shell)
{
    MainMenuHubViewController* hub = shell.app().getActiveMainMenu();
    if (!hub)
        return nullptr;
    VYUINavigationController* navigation = hub->getNavigationController();
    ui::ViewController* top = navigation ? navigation->topViewController() : hub;
    return dynamic_cast<T*>(top);
}

// Past the start-up screens, which the harness's unattended runs (QUELM_TEST_CHARACTER) pass
// by themselves.
inline void tapPlay(ShellHarness& shell) { shell.frameFor(0.3); }

// Launch, "Play", the world map, then the town.
inline void launchIntoTown(ShellHarness& shell)
{
    shell.launch();
    tapPlay(shell);
    ASSERT_TRUE(shell.frameUntil([&] { return MapView::framesDrawn() > 3; })) << "map not shown";
    shell.frameFor(0.5);
    MapPlaces::Box const town = MapPlaces::kWorldTown;
    shell.tap(town.centreX(), town.centreY());
    ASSERT_TRUE(shell.frameUntil([&] { return townShown(shell); })) << "town not shown";
}

// The Mine's place: its location screen scales in.
inline MarathonStartupView* openMineScreen(ShellHarness& shell)
{
    MapPlaces::Box const mine = MapPlaces::kTownMine;
    shell.tap(mine.centreX(), mine.centreY());
    EXPECT_TRUE(shell.frameUntil([&] { return topScreen<MarathonStartupView>(shell) != nullptr; }));
    shell.frameFor(1.0);
    return topScreen<MarathonStartupView>(shell);
}

// "Begin Mining", then through the loading panel into the running Mine.
inline void beginMining(ShellHarness& shell)
{
    ui::Rect const start = MarathonStartupView::kStartButtonFrame;
    shell.tap(start.x() + start.width() / 2, start.y() + start.height() / 2);
    ASSERT_TRUE(shell.frameUntil([&] { return LoadingPanel::count() == 1; })) << "no loading panel";
    // "Click to Continue" answers once the assets are in.
    for (int attempt = 0; attempt < 40 && LoadingPanel::count() != 0; ++attempt) {
        shell.frameFor(0.5);
        shell.tap(160, 240);
    }
    ASSERT_TRUE(shell.frameUntil([&] {
        return minePolicy(shell) != nullptr && shell.app().getMainView()->isGameRunning();
    })) << "the Mine did not start";
    shell.frameFor(0.5);
}

// The pause button: the main menu hub opens with the running mode's paused page (the Mine's by
// default) pushed over it. The page, or null.
template <typename Page = MarathonPausedView> Page* openPausedPage(ShellHarness& shell)
{
    shell.tap(20, 20);
    EXPECT_TRUE(shell.frameUntil([&] { return menuPage<Page>(shell) != nullptr; })) << "no paused page";
    shell.frameFor(1.0);
    return menuPage<Page>(shell);
}

// Taps the visible button with this title under the main view (the menus' "Game" button).
inline bool tapButtonTitled(ShellHarness& shell, std::string const& title)
{
    ui::Button* button = quelm::test::findButtonTitled(shell.app().getMainView(), title);
    if (!button)
        return false;
    ui::Rect const r = button->convertRectToView(button->bounds(), nullptr);
    shell.tap(r.x() + r.width() / 2, r.y() + r.height() / 2);
    return true;
}

// A drag from one point to another over `frames` frames.
inline void drag(ShellHarness& shell, ui::Point from, ui::Point to, int frames = 18)
{
    shell.host().input().pointerDown(ui::Input::kMouseId, from);
    shell.frame();
    for (int i = 1; i <= frames; ++i) {
        float const t = float(i) / float(frames);
        shell.host().input().pointerMove(ui::Input::kMouseId,
                                         {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        shell.frame();
    }
    shell.host().input().pointerUp(ui::Input::kMouseId, to);
    shell.frame();
}

inline void tilt(ShellHarness& shell, double degrees, double seconds)
{
    ui::Accelerometer::sharedAccelerometer().setTiltAngle(degrees * 3.14159265358979323846 / 180.0);
    shell.frameForUnseen(seconds);
}

// The block type ids of the board, column by column (-1 for an empty cell).
inline std::vector<int> board(ShellHarness& shell)
{
    std::vector<int> cells;
    shell.onGameThread([&] {
        onPointer<BlockGameModel> model = mineModel(shell);
        if (!model)
            return;
        for (int x = 0; x < model->getNumBoardColumns(); ++x)
            for (int y = 0; y < model->getNumBoardRows(); ++y) {
                onPointer<BlockData const> type = model->getGridBlockType(x, y);
                cells.push_back(type ? type->getUniqueBlockTypeIdentifier() : -1);
            }
    });
    return cells;
}

// Centre of a board cell (the Mine's board at (15, 79), 48-point pitch), before the rise.
inline ui::Point cell(int column, int row)
{
    return {15.0f + 48.0f * float(column) + 23.0f, 79.0f + 48.0f * float(row) + 23.0f};
}

} // namespace minetest

namespace minetest {

// Centre on screen of a board cell as the player sees it now (the rising board moves).
inline ui::Point cellCentre(ShellHarness& shell, int column, int row)
{
    ui::Point point{0, 0};
    shell.onGameThread([&] {
        Game* running = game(shell);
        onPointer<MarathonGameView> view =
            running ? running->findComponentByType<MarathonGameView>() : onPointer<MarathonGameView>();
        if (!view)
            return;
        onVector2 const upperLeft = view->getBoardUpperLeftPointAsSeenByPlayer();
        float const pitch = view->getBlockSizeInPixels(true);
        point = {upperLeft.x + pitch * (float(column) + 0.5f), upperLeft.y + pitch * (float(row) + 0.5f)};
    });
    return point;
}

// Lays out one row so that swapping its first two cells makes a run of three of the first
// resource: A B A A (B the second resource).
inline void arrangeMatchInRow(ShellHarness& shell, int row)
{
    shell.onGameThread([&] {
        onPointer<BlockGameModel> model = mineModel(shell);
        Game* running = game(shell);
        onPointer<MarathonGameView> view =
            running ? running->findComponentByType<MarathonGameView>() : onPointer<MarathonGameView>();
        if (!model || !view)
            return;
        std::vector<onPointer<BlockData const>> const& set = model->getBlockGameData()->getBlockSet();
        onPointer<BlockData const> const a = set[0], b = set[1];
        onPointer<BlockData const> const layout[] = {a, b, a, a};
        for (int x = 0; x < 4; ++x)
            model->getBlockGameData()->setBlockTypeAtLocation(x, row, layout[x]);
        view->refreshView();
    });
}

} // namespace minetest
