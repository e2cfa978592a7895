// The Smith played in the whole application, headless and in-process with the fixed-step
// display tick and a fixed seed: the Smith's location screen over the town map, a weapon put
// into a slot, a blueprint chosen and paid, the game started through its loading panel,
// scripted drags and tilts, the tool insertion dialog, pause and resume through the paused
// page, a save and relaunch in the middle of the game (the board comes back the same), the end
// of the game by its build time with the game-over screen, and back to the map; the account
// keeps the payment and the attempt after another relaunch. Screenshots are checked at known
// places, and the same run gives the same screenshots byte for byte.

#include "e2e/Modes/RequiresBundle.h"
#include "support/SanitizerBuild.h"
#include "support/StarterItems.h"
#include "support/shell/LoadingPanelSteps.h"
#include "support/shell/ShellHarness.h"
#include "support/shell/ViewTree.h"

#include "Game/Block/BlockSetRepository.h"
#include "Game/BlockGame/BlockGameModel.h"
#include "Game/BlockGame/Smithing/SmithAccount.h"
#include "Game/BlockGame/Smithing/SmithingGameTurnPolicy.h"
#include "Game/BlockGame/Smithing/SmithingGameView.h"
#include "Game/BlockGame/States/BlockGameStatePlaying.h"
#include "Game/Blueprint.h"
#include "Game/InGameMenu/Smithing/DialogTypeSmithingChooseTool.h"
#include "Game/InGameMenu/Smithing/EquippedToolsView.h"
#include "Game/InGameMenu/Smithing/SmithingGameOverViews.h"
#include "Game/InGameMenu/Smithing/SmithingPausedView.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/InGameMenu/Smithing/SmithingStartupViewNew.h"
#include "Game/InGameMenu/Smithing/ToolsSelectionView.h"
#include "Game/MainMenuTabbed/MainMenuHubViewController.h"
#include "Game/MapState/MapView.h"
#include "Game/MapState/MapZones.h"
#include "Game/UnlockableInventoryItem.h"
#include "Game/UnlockablesGroup.h"
#include "Game/UnlockablesRepository.h"
#include "Graphics/CurrentGame.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Host.h"
#include "Host/UIKit/Input.h"
#include "Kernel/Game.h"
#include "Platform/Controls/UIOverlayController.h"
#include "Platform/FrontController.h"
#include "Platform/LoadingPanel.h"
#include "Platform/MainView.h"
#include "support/FirstLaunch.h"
#include "support/MapPlaces.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using quelm::test::near;
using quelm::test::ShellHarness;
using quelm::test::throughLoadingPanel;

namespace {

namespace fs = std::filesystem;

ui::Point centreOf(ui::View* view)
{
    ui::Rect r = view->convertRectToView(view->bounds(), nullptr);
    return ui::Point{r.x() + r.width() / 2, r.y() + r.height() / 2};
}

[[maybe_unused]] void tapButton(ShellHarness& shell, ui::View* root, std::string const& title)
{
    ui::Button* button = quelm::test::findButtonTitled(root, title);
    ASSERT_TRUE(button) << title;
    ui::Point const at = centreOf(button);
    shell.tap(at.x, at.y);
}

[[maybe_unused]] void smithDrag(ShellHarness& shell, ui::Point from, ui::Point to, int steps = 8)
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

template <typename T> T* findView(ui::View* root)
{
    if (!root)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(root))
        return found;
    for (auto const& child : root->subviews())
        if (T* found = findView<T>(child.get()))
            return found;
    return nullptr;
}

void launchIntoMap(ShellHarness& shell)
{
    shell.launch();
    shell.frameFor(0.3);
    ASSERT_TRUE(shell.frameUntil([&] { return MapView::framesDrawn() > 3; })) << "map not shown";
    shell.frameForUnseen(0.5);
}

// The running Smith's model and view (game thread objects; read while the game is stopped).
BlockGameModel* smithModel()
{
    Game* game = CurrentGame::get();
    onPointer<BlockGameModel> model = game ? game->findComponentByType<BlockGameModel>() : nullptr;
    return model.get();
}

[[maybe_unused]] std::vector<int> boardTypes(ShellHarness& shell)
{
    std::vector<int> types;
    shell.onGameThread([&] {
        BlockGameModel* model = smithModel();
        if (!model)
            return;
        BlockGameData& data = *model->getBlockGameData();
        for (int x = 0; x < data.getNumBoardColumns(); ++x)
            for (int y = 0; y < data.getNumBoardRows(); ++y) {
                types.push_back(int(data.getBlockAtLocation(x, y).getBlockTypeId()));
            }
    });
    return types;
}

// Gives the character its first sorcerer weapon: the mastery's first level unlocked and the
// level's weapon owned.
void unlockFirstSorcererWeapon()
{
    onPointer<CharacterDescriptor> character = SmithAccount::character();
    onPointer<BlockData const> sorcerer = BlockSetRepository::Instance()->getBlockWithName("sorcerer");
    onPointer<UnlockablesGroup const> group =
        UnlockablesRepository::Instance()->getGroupForBlockId(unsigned(sorcerer->getUniqueBlockTypeIdentifier()));
    ASSERT_TRUE(character && group);
    if (character->getCurrentLevelForGroup(group->getUniqueId()) < 0)
        character->increaseUnlockableLevel(group->getUniqueId());
    onPointer<IInventoryItem const> weapon = group->getUnlockableItem(0)->getInventoryItem()->getReferencedItem();
    ASSERT_TRUE(weapon);
    if (!character->ownsItem(weapon.get()))
        character->addItemToInventory(weapon);
}

int wholeResource(char const* name)
{
    onPointer<BlockData const> type = BlockSetRepository::Instance()->getBlockWithName(name);
    return int(SmithAccount::character()->getResourceInventory().getByIndex(type->getUniqueBlockTypeIdentifier()));
}

struct Run
{
    fs::path shots;
    std::vector<std::string> names;
};

// The whole scripted run; its screenshots in `shots`.
void playTheSmith(fs::path const& shots, std::vector<std::string>& names)
{
    setenv("QUELM_TEST_SCREENSHOTS", shots.c_str(), 1);
    auto shot = [&](ShellHarness& shell, char const* name) {
        shell.screenshot(name);
        names.emplace_back(name);
    };
    std::srand(7);
    ShellHarness shell;
    launchIntoMap(shell);
    quelm::test::makeAccountAsTheFlowDoes();
    quelm::test::giveFirstItemOfEveryMasteryIfNone<Blueprint>(*SmithAccount::character());
    unlockFirstSorcererWeapon();
    // Resources as a few Mine games would have earned them.
    ResourceInventory mined;
    for (int id = 0; id < 5; ++id)
        mined.adjustResource(id, 60.0f);
    SmithAccount::character()->updateInventory(mined, 0);
    int const fireBefore = wholeResource("fire");

    // The town, then the Smith's place: its location screen scales in.
    MapPlaces::Box const town = MapPlaces::kWorldTown;
    shell.tap(town.centreX(), town.centreY());
    ASSERT_TRUE(shell.frameUntilUnseen([&] {
        return MapPlaces::showsZone(shell.app().getCurrentGame(), MapZones::TownZone);
    })) << "town not shown";
    ASSERT_TRUE(FrontController::getMapZoneName());
    EXPECT_EQ(*FrontController::getMapZoneName(), "TownZone");
    MapPlaces::Box const smith = MapPlaces::kTownSmith;
    shell.tap(smith.centreX(), smith.centreY());
    ASSERT_TRUE(shell.frameUntilUnseen([&] {
        return dynamic_cast<SmithingStartupView*>(shell.app().getMainView()->getTopViewController().get());
    })) << "no Smith screen";
    ns::Ref<SmithingStartupView> screen(
        dynamic_cast<SmithingStartupView*>(shell.app().getMainView()->getTopViewController().get()));
    shell.frameForUnseen(1.0);
    shot(shell, "smith-location");
    auto same = [](ShellHarness::Rgb a, ShellHarness::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    // Three empty weapon slots look alike.
    EXPECT_TRUE(same(shell.pixel(84, 125), shell.pixel(160, 125)));
    ASSERT_EQ(screen->blueprints().size(), 6u);

    // A weapon into the first slot.
    ui::Point const slot = centreOf(screen->toolsView()->slots()[0].get());
    shell.tap(slot.x, slot.y);
    shell.frameForUnseen(1.0);
    shot(shell, "smith-weapons");
    ns::Ref<ui::ViewController> top = shell.app().getMainView()->getTopViewController();
    auto* page = dynamic_cast<ToolsSelectionView*>(top.get());
    ASSERT_TRUE(page);
    page->onCellSelected(0, 5);
    shell.frameForUnseen(1.0);
    ASSERT_EQ(screen->toolsView()->getSelectedBlockIDs().size(), 1u);
    // The first slot shows the sorcerer's picture now.
    EXPECT_FALSE(same(shell.pixel(84, 125), shell.pixel(160, 125)));

    // The first blueprint ("Cinder Wand"), then "Attempt Blueprint".
    shell.tap(160, 336);
    shell.frameForUnseen(0.6);
    ASSERT_TRUE(screen->getSelectedBlueprint());
    shot(shell, "smith-chosen");
    ui::Button* attempt = quelm::test::findButtonTitled(screen->view(), "Attempt Blueprint");
    ASSERT_TRUE(attempt);
    attempt->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(wholeResource("fire"), fireBefore - 15);
    throughLoadingPanel(shell);
    shell.frameForUnseen(4.0);
    shot(shell, "smith-game");

    // Scripted drags along the bottom rows and a tilt to the left and back.
    smithDrag(shell, {38, 438}, {86, 438});
    shell.frameForUnseen(1.0);
    smithDrag(shell, {182, 390}, {182, 342});
    shell.frameForUnseen(1.0);
    shell.host().input().keyDown(ui::Key::Left);
    shell.frame();
    shell.host().input().keyUp(ui::Key::Left);
    shell.frameForUnseen(1.5);
    shot(shell, "smith-tilted");
    shell.host().input().keyDown(ui::Key::Up);
    shell.frame();
    shell.host().input().keyUp(ui::Key::Up);
    shell.frameForUnseen(1.5);

    // A double tap on a resting block: the tool insertion dialog; the sorcerer goes in.
    shell.tap(134, 438);
    shell.tap(134, 438);
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return shell.app().getMainView()->isDisplayingOverlayController(); }))
        << "no tool dialog";
    shell.frameForUnseen(1.0);
    shot(shell, "smith-tool-dialog");
    // The dialog's dark box over the board's centre.
    ShellHarness::Rgb const box = shell.pixel(160, 190);
    EXPECT_LT(box.r + box.g + box.b, 120);
    ui::View* overlay = shell.app().getMainView()->getOverlayController()->viewIfLoaded();
    ToolChooseBlockView* row = findView<ToolChooseBlockView>(overlay);
    ASSERT_TRUE(row);
    ui::Point const weapon = centreOf(row->blockImages()[0].get());
    shell.tap(weapon.x, weapon.y);
    shell.frameForUnseen(0.3);
    EXPECT_FALSE(row->holders()[0]->isHidden());
    tapButton(shell, overlay, "Use");
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return !shell.app().getMainView()->isDisplayingOverlayController(); }));
    shell.frameForUnseen(1.0);
    shot(shell, "smith-weapon-in");
    bool used = false;
    shell.onGameThread([&] {
        auto* turn = dynamic_cast<SmithingGameTurnPolicy*>(smithModel()->getPolicies().mTurn.get());
        used = turn && turn->getToolUsage().size() == 1 && turn->getToolUsage()[0];
    });
    EXPECT_TRUE(used);
    // The weapon is the sorcerer's block: its pop starts the tap-to-pop mini-game, whose display
    // covers the pause button until its time runs out.
    ASSERT_TRUE(shell.frameUntilUnseen([&] {
        float remaining = 0.0f;
        shell.onGameThread([&] { remaining = smithModel()->getBlockGameData()->getRemainingTapToPopMiniGameTime(); });
        return remaining <= 0.0f;
    }));
    shell.frameForUnseen(1.0);

    // Pause: the main menu opens with the "Current Game" page over the hub; then back to the game.
    shell.tap(20, 20);
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return FrontController::getGameMode(false) == 1; })) << "no pause";
    shell.frameForUnseen(1.0);
    shot(shell, "smith-paused");
    tapButton(shell, shell.app().getMainView(), "Game");
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return FrontController::getGameMode(false) == 4; })) << "not resumed";
    shell.frameForUnseen(2.0);

    // Saved and relaunched in the middle of the game: the same board comes back.
    shell.app().resignActive();
    std::vector<int> const before = boardTypes(shell);
    ASSERT_FALSE(before.empty());
    shell.relaunch();
    shell.app().launchGame();
    ASSERT_TRUE(shell.frameUntil([&] { return LoadingPanel::count() == 1; })) << "no loading panel";
    EXPECT_EQ(boardTypes(shell), before);
    // (Not compared between runs: the loading panel's "Click to Continue" follows the asset thread.)
    shell.screenshot("smith-relaunched");
    throughLoadingPanel(shell);
    shell.frameForUnseen(1.0);
    shot(shell, "smith-restored");

    // The build time runs out: "Failed", then the game-over screen.
    auto topIs = [&]<typename T>(T*) {
        return dynamic_cast<T*>(shell.app().getMainView()->getTopViewController().get()) != nullptr;
    };
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return topIs((SmithingGameOverViewNegative*)nullptr); }, 130.0))
        << "no game-over screen";
    shell.frameForUnseen(1.0);
    shot(shell, "smith-game-over");
    tapButton(shell, shell.app().getMainView(), "Return to Map");
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return FrontController::getGameMode(false) == 2; })) << "not on the map";
    shell.frameForUnseen(1.0);
    shot(shell, "smith-map");
    // The town, not the world's green.
    EXPECT_FALSE(near(shell.pixel(160, 100), 38, 140, 51));
    ASSERT_TRUE(FrontController::getMapZoneName());
    EXPECT_EQ(*FrontController::getMapZoneName(), "TownZone");
    // ... and it answers: the Smith's screen opens again, and its "Map" leads back.
    shell.tap(smith.centreX(), smith.centreY());
    ASSERT_TRUE(shell.frameUntilUnseen([&] {
        return dynamic_cast<SmithingStartupView*>(shell.app().getMainView()->getTopViewController().get());
    })) << "the town did not answer after \"Return to Map\"";
    shell.frameForUnseen(1.0);
    shell.tap(30, 25);
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return !shell.app().getMainView()->isDisplayingAnything(); }))
        << "the Smith's \"Map\" did not lead back";

    // After another relaunch the account still holds the payment, the attempt and the weapon.
    EXPECT_EQ(wholeResource("fire"), fireBefore - 15);
    shell.relaunch();
    quelm::test::makeAccountAsTheFlowDoes();
    EXPECT_EQ(wholeResource("fire"), fireBefore - 15);
    onPointer<CharacterDescriptor> character = SmithAccount::character();
    ASSERT_TRUE(character);
    onPointer<BlueprintWithHistory> history = character->getBlueprintInventory().for_read(0);
    EXPECT_EQ(history->getNumTimesAttempted(), 1u);
    EXPECT_FALSE(history->hasBeenCompleted());
}

} // namespace

TEST(SmithEndToEnd, PlaysFromTheLocationScreenToTheGameOverScreenAndBackToTheMap)
{
    QUELM_REQUIRE_BUNDLE();
    fs::path const shots = fs::temp_directory_path() / ("quelm-smith-e2e-" + std::to_string(::getpid()));
    std::vector<std::string> first;
    std::vector<std::string> second;
    playTheSmith(shots / "first", first);
    if (HasFatalFailure())
        return;
    // The second play only compares pictures: the sanitizer trees play once.
    if (!quelm::test::kSanitizerBuild) {
        playTheSmith(shots / "second", second);
        ASSERT_EQ(first, second);
    }
    for (std::string const& name : first) {
        SCOPED_TRACE(name);
        std::string const a = quelm::test::readFile(shots / "first" / (name + ".png"));
        ASSERT_FALSE(a.empty());
        if (!quelm::test::kSanitizerBuild) {
            EXPECT_TRUE(a == quelm::test::readFile(shots / "second" / (name + ".png")));
        }
    }
    if (!std::getenv("QUELM_KEEP_SMITH_SHOTS"))
        fs::remove_all(shots);
}

TEST(SmithEndToEnd, TheDragAndDropScreenTakesAWeaponIntoAHolder)
{
    QUELM_REQUIRE_BUNDLE();
    std::srand(7);
    ShellHarness shell;
    launchIntoMap(shell);
    onPointer<CharacterDescriptor> character = SmithAccount::character();
    ASSERT_TRUE(character);
    ResourceInventory held;
    held.adjustResource(6, 2.0f); // two sorcerer units
    for (int id = 0; id < 5; ++id)
        held.adjustResource(id, 40.0f);
    character->updateInventory(held, 0);
    quelm::test::giveFirstItemOfEveryMasteryIfNone<Blueprint>(*character);
    ns::Ref<SmithingStartupViewNew> screen = ns::make<SmithingStartupViewNew>();
    FrontController::pauseGameAndDisplayModalController(screen.get());
    shell.frameForUnseen(1.0);
    ToolDragAndDropView* area = screen->dragAndDropView();
    ASSERT_TRUE(area);
    auto const& wild = BlockSetRepository::Instance()->getWildBlocks();
    int sorcerer = 0;
    while (std::size_t(sorcerer) < wild.size() &&
           std::string(wild[std::size_t(sorcerer)]->getUniqueName()) != "sorcerer")
        ++sorcerer;
    ui::Point const from = area->convertPointToView({ToolDragAndDropView::rowX(sorcerer) + 23, 53}, nullptr);
    ui::Point const holder = ToolDragAndDropView::kHolderPositions[1];
    ui::Point const to = area->convertPointToView({holder.x + 28, holder.y + 28}, nullptr);
    smithDrag(shell, from, to, 12);
    shell.frameForUnseen(0.5);
    shell.screenshot("smith-drag-and-drop");
    EXPECT_EQ(area->getSelectedBlockIDs(), (std::vector<int>{6}));
    EXPECT_EQ(area->counts()[std::size_t(sorcerer)], 1);
}
