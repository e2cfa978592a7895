// Every pop-up tutorial but the welcome (its own run is in TutorialsEndToEndTest) met as a player
// meets it, headless on the fixed step with a fixed seed: each run walks its stops in order, and
// at each stop the pop-up shows with its exact text, is dismissed by a tap once "Click to Continue"
// shows, and its hint is recorded. After a relaunch the same stops are walked again and nothing
// shows. Set QUELM_TEST_SCREENSHOTS to keep the screenshots.

#include "e2e/Modes/Mine/MineDriver.h"
#include "e2e/Modes/RequiresBundle.h"
#include "support/FirstLaunch.h"
#include "support/MapPlaces.h"
#include "support/StarterItems.h"
#include "support/shell/LoadingPanelSteps.h"
#include "support/shell/ShellHarness.h"
#include "support/shell/ViewTree.h"

#include "Game/Accounts/LocalAccountSave.h"
#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/Alchemy/AlchemyGameTurnPolicy.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/Blueprint.h"
#include "Game/InGameMenu/Alchemy/AlchemyPausedView.h"
#include "Game/InGameMenu/Alchemy/AlchemyStartupView.h"
#include "Game/InGameMenu/Smithing/EquippedToolsView.h"
#include "Game/InGameMenu/Smithing/SmithingPausedView.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/InGameMenu/Smithing/ToolsSelectionView.h"
#include "Game/Magicbook.h"
#include "Game/MapState/MapZones.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Tutorials/TutorialRepository.h"
#include "Game/UnlockableInventoryItem.h"
#include "Game/UnlockablesGroup.h"
#include "Game/UnlockablesRepository.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/TableView.h"
#include "Platform/Controls/DialogTypes/DialogTypeAnchorPopUp.h"
#include "Platform/Controls/UIOverlayController.h"
#include "Platform/FrontController.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using quelm::test::ShellHarness;

namespace Text {
char const* const Tower = "Completing Magicbooks grants you bonuses to resource gathering. Be careful, a failed "
                          "attempt will still cost you resources.";
char const* const Smith = "Use Blueprints to build weapons which advance your level and improve your mining and "
                          "competitive ability. Be careful, a failed attempt will still cost you resources.";
char const* const Arena =
    "Visit the places on this map if you want to learn about our multiplayer game Veyrith II: The Skarrow.";
char const* const Battlegrounds = "In the Battlegrounds you can duel other players' Ghosts to win fame and glory.";
char const* const Slide =
    "Collect resources and crystals by sliding blocks left and right, Make matches of 3 or more to pop them.";
char const* const PullAndTilt = "Drag up with the right mouse button to pull new blocks from the bottom. Tilt the "
                                "game (A and D keys, or the mouse wheel) to change the gravity.";
char const* const MineObjective = "Fill up the progress bar to find new challenges which will require crystals, "
                                  "your currency, and 5 kinds of resources to complete.";
char const* const NearTop = "The blocks start shaking when they get close to the top. Clear them out before they "
                            "reach the top to stay in the mine.";
char const* const SmithObjective = "Collect the required quota of resources in the time alotted.";
char const* const Chain = "You made a chain!\n\nWhen a block on fire falls down and makes a match it increases your "
                          "multiplier. You lose your multiplier when no more matches are in play.";
char const* const Multiplier = "While you have a multiplier, blocks pop slower, the board stops rising and you can't "
                               "lose from blocks reaching the top.";
char const* const PlaceWeapon = "Double-click a block to replace it with a weapon.";
char const* const TowerObjective = "Destroy all blocks using no more than the given number of moves.";
} // namespace Text

DialogTypeAnchorPopUp* popUp(ShellHarness& shell)
{
    UIOverlayController* overlay = shell.app().getMainView()->getOverlayController();
    return overlay ? dynamic_cast<DialogTypeAnchorPopUp*>(overlay->childController()) : nullptr;
}

onPointer<CharacterDescriptor> hero()
{
    AccountRepository* accounts = AccountRepository::Instance();
    PlayerAccount* account = accounts ? accounts->getLocalAccount() : nullptr;
    return account ? account->getCharacter() : onPointer<CharacterDescriptor>();
}

// Marks a hint the way the tutorials do: on the local summary, which writes it into the character
// record too.
void markHintViewed(int hint)
{
    TutorialRepository* tutorials = TutorialRepository::Instance();
    ASSERT_TRUE(tutorials && tutorials->isSummaryBound());
    tutorials->setHintViewed(hint);
}

bool hintViewed(int hint)
{
    std::vector<int> const& viewed = hero()->getViewedHints();
    return std::find(viewed.begin(), viewed.end(), hint) != viewed.end();
}

template <typename T> T* topScreen(ShellHarness& shell)
{
    return dynamic_cast<T*>(shell.app().getMainView()->getTopViewController().get());
}

bool mapRunsIn(ShellHarness& shell, onRetainedPtr<NSString> const& zone)
{
    return MapPlaces::showsZone(shell.app().getCurrentGame(), zone) && shell.app().getMainView()->isGameRunning() &&
           !shell.app().getMainView()->isDisplayingAnything();
}

void tapBox(ShellHarness& shell, MapPlaces::Box const& box) { shell.tap(box.centreX(), box.centreY()); }

// A place on the way: how to get there, and the tutorial it shows the first time (hint -1: a
// place where no tutorial may show, such as a game whose objective hint went with the other's).
struct Stop
{
    char const* name;
    int hint;
    char const* text;
    std::function<void(ShellHarness&)> reach;
    // The longest uncovered time the tutorial waits once there.
    double delay = 1.0;
};

// The pop-up of the stop shows with its text, answers a tap once its dismiss control is on, and
// its hint is recorded.
void meetAndDismiss(ShellHarness& shell, Stop const& stop)
{
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return popUp(shell) != nullptr; }, stop.delay + 120.0)) << "no pop-up";
    EXPECT_EQ(popUp(shell)->text(), stop.text);
    EXPECT_EQ(FrontController::getGameMode(false), 1) << "the pop-up covers a paused game";
    EXPECT_FALSE(hintViewed(stop.hint));
    shell.frameForUnseen(1.6);
    shell.screenshot(std::string("tutorial-") + stop.name);
    shell.tap(160, 240);
    ASSERT_TRUE(shell.frameUntil([&] { return !shell.app().isDisplayingAnOverlay(); })) << "not dismissed";
    ASSERT_TRUE(shell.frameUntil([&] { return hintViewed(stop.hint); })) << "the hint was not recorded";
}

// Walks the stops; `first` meets each tutorial, otherwise none may show for well past its delay.
void walk(ShellHarness& shell, std::vector<Stop> const& stops, bool first)
{
    for (Stop const& stop : stops) {
        SCOPED_TRACE(stop.name);
        stop.reach(shell);
        if (::testing::Test::HasFatalFailure())
            return;
        if (first && stop.hint >= 0) {
            meetAndDismiss(shell, stop);
        } else {
            shell.frameForUnseen(stop.delay + 2.0);
            EXPECT_EQ(popUp(shell), nullptr) << "shown again";
        }
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

class TutorialTriggersEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("QUELM_NO_TUTORIALS", "0", 1);
        setenv("QUELM_SEED", "26", 1);
    }
    void TearDown() override
    {
        unsetenv("QUELM_NO_TUTORIALS");
        unsetenv("QUELM_SEED");
    }

    // Launch and "Play" into the map (the world on a first launch, else the zone it was left
    // in); the welcome counts as seen (its own run covers it).
    static void launchIntoMap(ShellHarness& shell, bool firstLaunch)
    {
        if (firstLaunch)
            shell.launch();
        shell.frameFor(0.3);
        quelm::test::makeAccountAsTheFlowDoes();
        if (firstLaunch)
            markHintViewed(0);
        minetest::tapPlay(shell);
        ASSERT_TRUE(shell.frameUntil([&] {
            return FrontController::getGameMode(false) == 2 && !shell.app().getMainView()->isDisplayingAnything() &&
                   FrontController::getMapZoneName();
        })) << "no map";
        shell.frameFor(0.5);
    }

    // To a zone from wherever the map is, through the world.
    static void goTo(ShellHarness& shell, onRetainedPtr<NSString> const& zone)
    {
        if (mapRunsIn(shell, zone))
            return;
        if (!mapRunsIn(shell, MapZones::WorldZone)) {
            bool const inTown = mapRunsIn(shell, MapZones::TownZone);
            goToZone(shell, inTown ? MapPlaces::kTownBackToWorld : MapPlaces::kArenaBackToWorld, MapZones::WorldZone);
        }
        if (zone == MapZones::WorldZone)
            return;
        goToZone(shell, zone == MapZones::TownZone ? MapPlaces::kWorldTown : MapPlaces::kWorldArena, zone);
    }

    // The character as a few games and the store leave it: resources, the first blueprint and
    // magicbook of every mastery, and the sorcerer's first weapon.
    static void equip()
    {
        onPointer<CharacterDescriptor> character = hero();
        ResourceInventory mined;
        for (int id = 0; id < 5; ++id)
            mined.adjustResource(id, 60.0f);
        character->updateInventory(mined, 0);
        quelm::test::giveFirstItemOfEveryMasteryIfNone<Blueprint>(*character);
        quelm::test::giveFirstItemOfEveryMasteryIfNone<Magicbook>(*character);
        onPointer<BlockData const> sorcerer = BlockSetRepository::Instance()->getBlockWithName("sorcerer");
        onPointer<UnlockablesGroup const> group =
            UnlockablesRepository::Instance()->getGroupForBlockId(unsigned(sorcerer->getUniqueBlockTypeIdentifier()));
        ASSERT_TRUE(group);
        if (character->getCurrentLevelForGroup(group->getUniqueId()) < 0)
            character->increaseUnlockableLevel(group->getUniqueId());
        onPointer<IInventoryItem const> weapon = group->getUnlockableItem(0)->getInventoryItem()->getReferencedItem();
        ASSERT_TRUE(weapon);
        if (!character->ownsItem(weapon.get()))
            character->addItemToInventory(weapon);
        ASSERT_TRUE(LocalAccountSave::save());
    }

    static void goToZone(ShellHarness& shell, MapPlaces::Box const& way, onRetainedPtr<NSString> const& zone)
    {
        tapBox(shell, way);
        ASSERT_TRUE(shell.frameUntil([&] { return mapRunsIn(shell, zone); })) << "not in " << *zone;
    }

    template <typename Screen> static void openPlace(ShellHarness& shell, MapPlaces::Box const& place)
    {
        tapBox(shell, place);
        ASSERT_TRUE(shell.frameUntil([&] { return topScreen<Screen>(shell) != nullptr; })) << "no screen";
    }

    static void backToMap(ShellHarness& shell, onRetainedPtr<NSString> const& zone)
    {
        shell.tap(30, 25);
        ASSERT_TRUE(shell.frameUntil([&] { return mapRunsIn(shell, zone); })) << "the map did not come back";
    }

    // The Smith's screen: the sorcerer's weapon into the first slot, the first blueprint, then
    // "Attempt Blueprint" and through the loading panel into the game.
    static void startSmithing(ShellHarness& shell)
    {
        SmithingStartupView* screen = topScreen<SmithingStartupView>(shell);
        ASSERT_TRUE(screen);
        ui::View* slot = screen->toolsView()->slots()[0].get();
        ui::Rect const r = slot->convertRectToView(slot->bounds(), nullptr);
        shell.tap(r.x() + r.width() / 2, r.y() + r.height() / 2);
        shell.frameFor(1.0);
        auto* page = topScreen<ToolsSelectionView>(shell);
        ASSERT_TRUE(page) << "no weapon list";
        page->onCellSelected(0, 5);
        shell.frameFor(1.0);
        ASSERT_EQ(screen->toolsView()->getSelectedBlockIDs().size(), 1u);
        shell.tap(160, 336);
        shell.frameFor(0.6);
        ASSERT_TRUE(screen->getSelectedBlueprint());
        ui::Button* attempt = quelm::test::findButtonTitled(screen->view(), "Attempt Blueprint");
        ASSERT_TRUE(attempt);
        attempt->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        quelm::test::throughLoadingPanel(shell);
        ASSERT_TRUE(shell.frameUntil([&] { return FrontController::getGameMode(false) == 4; })) << "no Smith game";
    }

    // The Tower's screen: the first magicbook, "Attempt Magicbook", the loading panel.
    static void startAlchemy(ShellHarness& shell)
    {
        AlchemyStartupView* screen = topScreen<AlchemyStartupView>(shell);
        ASSERT_TRUE(screen);
        ui::TableView* table = screen->table()->tableView();
        ui::IndexPath const first{1, 1}; // after the section's top framing row
        ui::Rect const row = table->convertRectToView(table->rectForRowAtIndexPath(first), nullptr);
        shell.tap(row.midX(), row.midY());
        shell.frameFor(1.0);
        ASSERT_NE(screen->selectedMagicbookID(), AlchemyStartupView::kNoSelection);
        ui::Button* attempt = quelm::test::findButtonTitled(screen->view(), AlchemyStartupView::kStartTitle);
        ASSERT_TRUE(attempt);
        attempt->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        quelm::test::throughLoadingPanel(shell);
        ASSERT_TRUE(shell.frameUntil([&] { return FrontController::getGameMode(false) == 5; })) << "no Tower game";
    }

    // A running game's pause button, the hub's "Current Game", the paused page's way out and its
    // confirmation: back to the town.
    template <typename Page> static void leaveGame(ShellHarness& shell, char const* leave, char const* confirm)
    {
        Page* page = minetest::openPausedPage<Page>(shell);
        ASSERT_NE(page, nullptr);
        ui::Button* button = quelm::test::findButtonTitled(page->view(), leave);
        ASSERT_NE(button, nullptr) << leave;
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        shell.frameFor(1.0);
        ui::Button* sure = quelm::test::findButtonTitled(shell.app().getMainView(), confirm);
        ASSERT_NE(sure, nullptr) << confirm;
        sure->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        ASSERT_TRUE(shell.frameUntil([&] { return mapRunsIn(shell, MapZones::TownZone); })) << "not back in the town";
    }
};

} // namespace

TEST_F(TutorialTriggersEndToEnd, TheArenaShowsItsTwoTutorialsOnceEach)
{
    QUELM_REQUIRE_BUNDLE();
    ShellHarness shell;
    launchIntoMap(shell, true);
    // The battlegrounds' pop-up needs hint 23, which only an older character's record holds.
    markHintViewed(23);
    ASSERT_TRUE(LocalAccountSave::save());
    auto intoArena = [](ShellHarness& s) { goTo(s, MapZones::ArenaZone); };
    // Both wait for the arena; the first registered shows first, the other once it is gone.
    std::vector<Stop> const stops = {
        {"arena", 8, Text::Arena, intoArena},
        {"battlegrounds", 24, Text::Battlegrounds, intoArena},
    };
    walk(shell, stops, true);
    ASSERT_FALSE(HasFatalFailure());
    // Out to the world and in again: nothing more.
    goTo(shell, MapZones::WorldZone);
    walk(shell, stops, false);

    shell.app().resignActive();
    shell.relaunch();
    launchIntoMap(shell, false);
    walk(shell, stops, false);
    EXPECT_TRUE(hintViewed(8));
    EXPECT_TRUE(hintViewed(24));
}

TEST_F(TutorialTriggersEndToEnd, TheMineShowsItsSixTutorialsOnceEach)
{
    QUELM_REQUIRE_BUNDLE();
    ShellHarness shell;
    launchIntoMap(shell, true);
    auto intoMine = [](ShellHarness& s) {
        goTo(s, MapZones::TownZone);
        ASSERT_NE(minetest::openMineScreen(s), nullptr);
        minetest::beginMining(s);
    };
    auto play = [](ShellHarness&) {};
    // A drag that pops three of one kind; the blocks that fall into their place make one more
    // run of three, a chain. With `twice`, a second run falls in beside the first.
    auto chain = [](bool twice) {
        return [twice](ShellHarness& s) {
            s.onGameThread([&] {
                onPointer<BlockGameModel> model = minetest::mineModel(s);
                ASSERT_TRUE(model);
                BlockGameData& data = *model->getBlockGameData();
                std::vector<onPointer<BlockData const>> const& set = data.getBlockSet();
                ASSERT_GE(set.size(), 5u);
                auto put = [&](int x, int y, int kind) { data.setBlockTypeAtLocation(x, y, set[size_t(kind)]); };
                // Rows 4..6 of the first four columns, the bottom row last:
                //   4:  . F F .    (F = kind 3 when `twice`, else 4 and 2)
                //   5:  D C C E
                //   6:  A C A A    -> swap the first two: A A A pops, C C C falls into row 6
                put(1, 4, twice ? 3 : 4);
                put(2, 4, twice ? 3 : 2);
                put(0, 5, twice ? 3 : 4);
                put(1, 5, 1);
                put(2, 5, 1);
                put(3, 5, 4);
                put(0, 6, 0);
                put(1, 6, 1);
                put(2, 6, 0);
                put(3, 6, 0);
                Game* running = minetest::game(s);
                onPointer<MarathonGameView> view = running->findComponentByType<MarathonGameView>();
                if (view)
                    view->refreshView();
            });
            s.frameFor(0.2);
            minetest::drag(s, minetest::cellCentre(s, 0, 6), minetest::cellCentre(s, 1, 6));
        };
    };
    std::vector<Stop> const stops = {
        {"mine-objective", 13, Text::MineObjective, intoMine},
        {"mine-slide", 29, Text::Slide, play, 2.0},
        {"mine-chain", 31, Text::Chain, chain(false)},
        {"mine-multiplier", 32, Text::Multiplier, chain(true)},
        {"mine-pull-and-tilt", 30, Text::PullAndTilt, play, 20.0},
        {"mine-near-top", 14, Text::NearTop, play},
    };
    walk(shell, stops, true);
    ASSERT_FALSE(HasFatalFailure());

    // Relaunched into the running Mine: half a minute of play shows nothing.
    shell.app().resignActive();
    shell.relaunch();
    shell.app().launchGame();
    quelm::test::throughLoadingPanel(shell);
    ASSERT_TRUE(shell.frameUntil([&] { return FrontController::getGameMode(false) == 3; })) << "the Mine is gone";
    shell.frameForUnseen(30.0);
    EXPECT_EQ(popUp(shell), nullptr) << "shown again";
    for (int hint : {13, 29, 31, 32, 30, 14})
        EXPECT_TRUE(hintViewed(hint)) << hint;
}

TEST_F(TutorialTriggersEndToEnd, TheSmithAndTheTowerShowTheirTutorialsAndShareTheObjectiveHint)
{
    QUELM_REQUIRE_BUNDLE();
    ShellHarness shell;
    launchIntoMap(shell, true);
    equip();
    ASSERT_FALSE(HasFatalFailure());
    auto smithScreen = [](ShellHarness& s) {
        goTo(s, MapZones::TownZone);
        openPlace<SmithingStartupView>(s, MapPlaces::kTownSmith);
    };
    auto towerScreen = [](ShellHarness& s) {
        goTo(s, MapZones::TownZone);
        openPlace<AlchemyStartupView>(s, MapPlaces::kTownTower);
    };
    auto playOn = [](ShellHarness&) {};
    std::vector<Stop> const smith = {
        {"smith-screen", 6, Text::Smith, smithScreen, 0.0},
        {"smith-objective", 15, Text::SmithObjective, startSmithing},
        // A weapon was taken into the game: its pop-up after ten seconds of play.
        {"smith-weapon", 33, Text::PlaceWeapon, playOn, 10.0},
    };
    walk(shell, smith, true);
    ASSERT_FALSE(HasFatalFailure());
    leaveGame<SmithingPausedView>(shell, "Stop Smithing and Return to Map", "Leave Smith");
    ASSERT_FALSE(HasFatalFailure());

    // The Tower after the Smith: its screen's tutorial, then its game without an objective
    // pop-up (the Smith's dismissal recorded the hint both share).
    std::vector<Stop> const tower = {
        {"tower-screen", 7, Text::Tower, towerScreen, 0.0},
        {"tower-game", -1, nullptr, startAlchemy, 1.0},
    };
    walk(shell, tower, true);
    ASSERT_FALSE(HasFatalFailure());
    leaveGame<AlchemyPausedView>(shell, AlchemyPausedView::kLeaveButtonTitle, AlchemyPausedView::kLeaveText);
    ASSERT_FALSE(HasFatalFailure());

    // After a relaunch neither screen shows anything.
    shell.app().resignActive();
    shell.relaunch();
    launchIntoMap(shell, false);
    walk(shell, {smith[0]}, false);
    backToMap(shell, MapZones::TownZone);
    walk(shell, {tower[0]}, false);
    for (int hint : {6, 7, 15, 33})
        EXPECT_TRUE(hintViewed(hint)) << hint;
}

TEST_F(TutorialTriggersEndToEnd, TheTowerPlayedFirstShowsItsOwnObjective)
{
    QUELM_REQUIRE_BUNDLE();
    ShellHarness shell;
    launchIntoMap(shell, true);
    equip();
    ASSERT_FALSE(HasFatalFailure());
    auto towerScreen = [](ShellHarness& s) {
        goTo(s, MapZones::TownZone);
        openPlace<AlchemyStartupView>(s, MapPlaces::kTownTower);
    };
    walk(shell,
         {
             {"tower-screen", 7, Text::Tower, towerScreen, 0.0},
             {"tower-objective", 15, Text::TowerObjective, startAlchemy},
         },
         true);
    ASSERT_FALSE(HasFatalFailure());
    leaveGame<AlchemyPausedView>(shell, AlchemyPausedView::kLeaveButtonTitle, AlchemyPausedView::kLeaveText);
    ASSERT_FALSE(HasFatalFailure());
    // The Smith's game then starts without its objective pop-up.
    auto smithScreen = [](ShellHarness& s) {
        goTo(s, MapZones::TownZone);
        openPlace<SmithingStartupView>(s, MapPlaces::kTownSmith);
    };
    walk(shell, {{"smith-screen", 6, Text::Smith, smithScreen, 0.0}}, true);
    ASSERT_FALSE(HasFatalFailure());
    walk(shell, {{"smith-game", -1, nullptr, startSmithing, 1.0}}, false);
}
