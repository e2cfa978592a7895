// The inventory pages that no screen opens yet (skills, weapons, solved blueprints and magicbooks,
// a skill's and a weapon's detail), shown one at a time over the town map of the running program
// for a character that solved a blueprint and a magicbook: each page comes up as the top screen
// with its table drawn, and is saved as a screenshot to be looked at.

#include "e2e/Modes/RequiresBundle.h"
#include "support/shell/ShellHarness.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Blueprint.h"
#include "Game/InventoryItemRepository.h"
#include "Game/Magicbook.h"
#include "Game/MainMenu/Inventory/ItemDetailMenus.h"
#include "Game/MainMenu/Inventory/ItemListMenus.h"
#include "Game/MapState/MapView.h"
#include "Platform/FrontController.h"
#include "Platform/MainApplication.h"
#include "Platform/MainView.h"
#include "support/FirstLaunch.h"

#include <gtest/gtest.h>

namespace {

using quelm::test::ShellHarness;

TEST(UnreachablePagesEndToEnd, EveryPageComesUpWithItsTable)
{
    QUELM_REQUIRE_BUNDLE();
    ShellHarness shell;
    shell.launch();
    shell.frameFor(0.3);
    ASSERT_TRUE(shell.frameUntil([&] { return MapView::framesDrawn() > 3; })) << "map not shown";
    shell.frameFor(0.5);
    ShellHarness::Rgb const mapPixel = shell.pixel(160, 200);

    quelm::test::makeAccountAsTheFlowDoes();
    onPointer<CharacterDescriptor> hero = AccountRepository::Instance()->getLocalAccount()->getCharacter();
    InventoryItemRepository* items = InventoryItemRepository::Instance();
    onPointer<Blueprint const> blueprint;
    onPointer<Magicbook const> magicbook;
    for (int id = 1; id <= items->getNumItems(); ++id) {
        if (!blueprint)
            blueprint = items->findItem<Blueprint>(id);
        if (!magicbook)
            magicbook = items->findItem<Magicbook>(id);
    }
    ASSERT_TRUE(blueprint && magicbook);
    hero->addItemToInventory(blueprint);
    hero->addItemToInventory(magicbook);
    hero->incrementBlueprintTries(blueprint);
    hero->incrementMagicbookTries(magicbook);
    hero->setBlueprintToSolved(blueprint);
    hero->setMagicbookToSolved(magicbook);
    onPointer<Skill const> skill = items->findItem<Skill>(magicbook->getDescribedSkillID());
    onPointer<Equipment const> weapon = items->findItem<Equipment>(blueprint->getDescribedEquipmentID());
    ASSERT_TRUE(skill && weapon);
    hero->addItemToInventory(skill);

    struct Page
    {
        char const* shot;
        ns::Ref<VYUIViewController> page;
    };
    std::vector<Page> const pages = {
        {"skills", ns::make<SkillsMenu>(hero, true, "Inventory", UITargetAction<>())},
        {"weapons", ns::make<ToolsMenu>(hero, true, "Inventory", UITargetAction<>())},
        {"blueprint-solved", ns::make<SpecificBlueprintMenuSolved>(
                                 onPointer<BlueprintWithHistory const>(hero->getBlueprintHistory(blueprint).get()),
                                 true, "Blueprints", UITargetAction<>())},
        {"magicbook-solved", ns::make<SpecificMagicbookMenuSolved>(
                                 onPointer<MagicbookWithHistory const>(hero->getMagicbookHistory(magicbook).get()),
                                 true, "Magicbooks", UITargetAction<>())},
        {"skill", ns::make<SpecificSkillMenu>(skill, true, "Skills", UITargetAction<>())},
        {"weapon", ns::make<SpecificToolMenu>(weapon, true, "Weapons", UITargetAction<>())},
    };
    for (Page const& page : pages) {
        SCOPED_TRACE(page.shot);
        // In the main menu a page stands on the hub's background; alone it is given the same.
        page.page->setBackgroundImageName("BlueForestMenuBackground.png");
        FrontController::pauseGameAndDisplayModalController(page.page.get());
        ASSERT_TRUE(shell.frameUntil(
            [&] { return shell.app().getMainView()->getTopViewController().get() == page.page.get(); }));
        shell.frameFor(1.0);
        shell.screenshot(page.shot);
        // The menu background and the table stand where the map was.
        ShellHarness::Rgb const c = shell.pixel(160, 200);
        EXPECT_FALSE(c.r == mapPixel.r && c.g == mapPixel.g && c.b == mapPixel.b);
        FrontController::unpauseGameAndPopModalControllers();
        ASSERT_TRUE(shell.frameUntil([&] { return !shell.app().getMainView()->getTopViewController(); }));
        shell.frameFor(0.5);
    }
    shell.terminate();
}

} // namespace
