// Leaving a game for the map through its paused page leaves the town answering: the whole
// program, headless and in-process on the fixed step, starts a game in the Mine, the Smith or
// the Tower from the town, pauses it, takes the paused page's "Return to Map" button and the
// confirmation's leave button, and then the town opens each place's screen in turn (each left
// through its "Map" button), two rounds.

#include "e2e/Modes/Mine/MineDriver.h"
#include "e2e/Modes/RequiresBundle.h"
#include "support/MapPlaces.h"
#include "support/StarterItems.h"
#include "support/shell/LoadingPanelSteps.h"
#include "support/shell/ViewTree.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Alchemy/AlchemyGameTurnPolicy.h"
#include "Game/InGameMenu/Alchemy/AlchemyPausedView.h"
#include "Game/InGameMenu/Alchemy/AlchemyStartupView.h"
#include "Game/InGameMenu/Smithing/SmithingPausedView.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Platform/FrontController.h"
#include "support/FirstLaunch.h"

#include <functional>
#include <string>

using namespace minetest;
using quelm::test::findButtonTitled;
using quelm::test::onScreen;
using quelm::test::throughLoadingPanel;

namespace {

void tapOn(ShellHarness& shell, ui::View* view)
{
    ui::Rect const r = onScreen(view);
    shell.tap(r.midX(), r.midY());
}

void tapBox(ShellHarness& shell, MapPlaces::Box const& box) { shell.tap(box.centreX(), box.centreY()); }

// The town on screen with nothing over it, taking input.
bool townAnswering(ShellHarness& shell)
{
    return townShown(shell) && !shell.app().getMainView()->isDisplayingAnything() &&
           shell.app().getMainView()->isGameRunning();
}

// The place's screen, opened from the town; null when it does not open.
template <typename Screen> Screen* openPlace(ShellHarness& shell, MapPlaces::Box const& place)
{
    tapBox(shell, place);
    EXPECT_TRUE(shell.frameUntil([&] { return topScreen<Screen>(shell) != nullptr; })) << "the screen did not open";
    shell.frameForUnseen(1.0);
    return topScreen<Screen>(shell);
}

// The place's screen opens over the town, and its "Map" button leads back to the town.
template <typename Screen> void openAndLeave(ShellHarness& shell, MapPlaces::Box const& place)
{
    ASSERT_NE(openPlace<Screen>(shell, place), nullptr);
    shell.tap(30, 25);
    ASSERT_TRUE(shell.frameUntil([&] { return townAnswering(shell); })) << "its \"Map\" did not lead back";
    shell.frameForUnseen(0.5);
}

void expectTownAnswers(ShellHarness& shell)
{
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        {
            SCOPED_TRACE("the Mine");
            openAndLeave<MarathonStartupView>(shell, MapPlaces::kTownMine);
        }
        {
            SCOPED_TRACE("the Smith");
            openAndLeave<SmithingStartupView>(shell, MapPlaces::kTownSmith);
        }
        {
            SCOPED_TRACE("the Tower");
            openAndLeave<AlchemyStartupView>(shell, MapPlaces::kTownTower);
        }
    }
}

void giveResources(float amount)
{
    ResourceInventory purse;
    for (onPointer<BlockData const> const& type : BlockSetRepository::Instance()->getResourceBlocks())
        purse.adjustResource(type->getUniqueBlockTypeIdentifier(), amount);
    character()->updateInventory(purse, 0);
}

void startMine(ShellHarness& shell)
{
    ASSERT_NE(openMineScreen(shell), nullptr);
    beginMining(shell);
}

void startSmith(ShellHarness& shell)
{
    giveResources(60.0f);
    SmithingStartupView* screen = openPlace<SmithingStartupView>(shell, MapPlaces::kTownSmith);
    ASSERT_NE(screen, nullptr);
    shell.tap(160, 336); // the first blueprint
    shell.frameForUnseen(0.6);
    ASSERT_TRUE(screen->getSelectedBlueprint());
    ui::Button* attempt = findButtonTitled(screen->view(), "Attempt Blueprint");
    ASSERT_NE(attempt, nullptr);
    tapOn(shell, attempt);
    throughLoadingPanel(shell);
}

void startTower(ShellHarness& shell)
{
    giveResources(100.0f);
    AlchemyStartupView* screen = openPlace<AlchemyStartupView>(shell, MapPlaces::kTownTower);
    ASSERT_NE(screen, nullptr);
    ui::TableView* table = screen->table()->tableView();
    ui::IndexPath const first{1, 1}; // after the section's top framing row
    ui::Rect const row = table->convertRectToView(table->rectForRowAtIndexPath(first), nullptr);
    shell.tap(row.midX(), row.midY());
    shell.frameForUnseen(1.0);
    ASSERT_NE(screen->selectedMagicbookID(), AlchemyStartupView::kNoSelection);
    ui::Button* attempt = findButtonTitled(screen->view(), AlchemyStartupView::kStartTitle);
    ASSERT_NE(attempt, nullptr);
    tapOn(shell, attempt);
    throughLoadingPanel(shell);
}

struct Leaving
{
    char const* mode;
    std::function<void(ShellHarness&)> start;
    std::function<ui::View*(ShellHarness&)> pausedPage;
    char const* returnButton;
    char const* leaveButton;
};

template <typename Page> ui::View* pausedPageView(ShellHarness& shell)
{
    Page* page = openPausedPage<Page>(shell);
    return page ? page->view() : nullptr;
}

} // namespace

TEST(ReturnToMapEndToEnd, LeavingAGameFromItsPausedPageLeavesTheTownAnswering)
{
    QUELM_REQUIRE_BUNDLE();
    Leaving const cases[] = {
        {"the Mine", startMine, pausedPageView<MarathonPausedView>, "Stop Mining and Return to Map", "Leave Mine"},
        {"the Smith", startSmith, pausedPageView<SmithingPausedView>, "Stop Smithing and Return to Map", "Leave Smith"},
        {"the Tower", startTower, pausedPageView<AlchemyPausedView>, AlchemyPausedView::kLeaveButtonTitle,
         AlchemyPausedView::kLeaveText},
    };
    for (Leaving const& c : cases) {
        SCOPED_TRACE(c.mode);
        ShellHarness shell;
        launchIntoTown(shell);
        quelm::test::makeAccountAsTheFlowDoes();
        // A blueprint and a magicbook as bought in the store: without one, the Smith's and the
        // Tower's screens ask the player to go to the store first.
        quelm::test::giveFirstItemOfEveryMasteryIfNone<Blueprint>(*character());
        quelm::test::giveFirstItemOfEveryMasteryIfNone<Magicbook>(*character());
        c.start(shell);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getMainView()->isGameRunning(); })) << "not playing";
        shell.frameForUnseen(4.0); // the mode's opening text plays out; pausing answers once play begins

        ui::View* page = c.pausedPage(shell);
        ASSERT_NE(page, nullptr);
        ui::Button* leave = findButtonTitled(page, c.returnButton);
        ASSERT_NE(leave, nullptr);
        tapOn(shell, leave);
        shell.frameForUnseen(1.0);
        ui::Button* confirm = findButtonTitled(shell.app().getMainView(), c.leaveButton);
        ASSERT_NE(confirm, nullptr) << "no confirmation";
        tapOn(shell, confirm);
        ASSERT_TRUE(shell.frameUntil([&] { return FrontController::getGameMode(false) == 2 && townAnswering(shell); }))
            << "not back in the town";
        shell.frameForUnseen(0.5);
        shell.screenshot(std::string("return-to-map-") + (c.mode + 4));
        expectTownAnswers(shell);
        shell.terminate();
    }
}
