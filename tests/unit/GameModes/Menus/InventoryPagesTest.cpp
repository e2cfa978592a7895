// The inventory pages over the shipped item definitions: the inventory's rows, the unsolved
// lists and their detail pages, the solved pages, the skills and weapons lists.

#include "unit/GameModes/Menus/MenuPagesTestSupport.h"

#include "Game/Blueprint.h"
#include "Game/Equipment.h"
#include "Game/Magicbook.h"
#include "Game/MainMenu/Inventory/InventoryMenu.h"
#include "Game/MainMenu/Inventory/ItemDetailMenus.h"
#include "Game/MainMenu/Inventory/ItemListMenus.h"
#include "Game/MainMenu/ItemViews/IconWithStatsTripletView.h"
#include "Game/MainMenu/ItemViews/ItemCostViews.h"
#include "Game/MainMenu/ItemViews/ItemDescriptionView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"

using namespace menutest;

namespace {

class InventoryPagesTest : public MenuPagesTest
{
protected:
    // Takes a position among the section's content rows and converts it to the section's own row
    // index before asking for the view. The raw pointer is for inspection; the caller does not own
    // it.
    static UILiteView* contentRow(InventoryTablePage& page, int section, int row)
    {
        UILiteTableViewSection* s = page.tableController()->getSection(section);
        return s->liteViewForRow(s->contentIndexToRowIndex(row));
    }
    static std::string linkText(UILiteView* row)
    {
        // A row counts as a link if it has exactly three children, with the label second. A null
        // row or another shape gives an empty string, so a comparison fails instead of crashing.
        // The cast is unchecked: a three-child row of another kind must not be passed in.
        return row && row->numChildren() == 3 ? static_cast<UILiteLabel*>(row->children()[1].get())->text() : "";
    }
    onPointer<Blueprint const> firstBlueprint() { return blueprintAt(0); }
};

TEST_F(InventoryPagesTest, TheInventoryShowsCrystalsWholeResourcesAndTheTwoChallengeRows)
{
    ResourceInventory purse;
    // 7.9 tells dropping the fraction from rounding: the page must show 7, where rounding would
    // show 8.
    purse.adjustResource(BlockSetRepository::Instance()->getResourceBlocks()[0]->getUniqueBlockTypeIdentifier(), 7.9f);
    // The hero gets the purse before the page is loaded, so the rows are built from the new
    // amounts.
    hero->updateInventory(purse, 0);
    ns::Ref<InventoryMenu> page = ns::make<InventoryMenu>(true, "Profile", UITargetAction<>());
    page->loadView();
    EXPECT_EQ(page->title(), "Inventory");
    auto* crystals = dynamic_cast<IconWithStatsTripletView*>(contentRow(*page, 0, 0));
    ASSERT_NE(crystals, nullptr);
    EXPECT_EQ(crystals->valueLabel(0)->text(), "0");
    auto* first = dynamic_cast<IconWithStatsTripletView*>(contentRow(*page, 1, 0));
    auto* second = dynamic_cast<IconWithStatsTripletView*>(contentRow(*page, 1, 1));
    ASSERT_TRUE(first && second);
    // Resources fill rows of up to three, so the five shown here split into 3 and 2.
    EXPECT_EQ(first->stats().size(), 3u);
    EXPECT_EQ(second->stats().size(), 2u);
    EXPECT_EQ(first->valueLabel(0)->text(), "7");
    EXPECT_EQ(linkText(contentRow(*page, 2, 0)), "Weapon Blueprints");
    EXPECT_EQ(linkText(contentRow(*page, 2, 1)), "Resource Magicbooks");
    EXPECT_EQ(page->tableController()->getSection(2)->contentCount(), 2);
    EXPECT_EQ(page->tableController()->getSection(0)->getHeaderHeight(), 105.0f);
    EXPECT_EQ(page->tableController()->getSection(1)->getHeaderHeight(), 45.0f);
    EXPECT_EQ(page->tableController()->getSection(2)->getFooterHeight(), 60.0f);
    // The link row: text wrapped to whole(W - 63), the disclosure mark at W - 23.
    UILiteView* link = contentRow(*page, 2, 0);
    // Works back from the label to the row's width by adding the 63 that the wrapping took off. A
    // label 237 wide means a row of 300 and a mark at x = 277, so the check holds without fixing
    // the page's width.
    int const w = int(link->children()[1]->frame().width()) + 63;
    EXPECT_EQ(link->children()[2]->frame(), ui::Rect(float(w - 23), 0, 23, 23));
}

TEST_F(InventoryPagesTest, TheListsShowUnsolvedItemsOnlyAndOpenTheirDetailPages)
{
    // Loaded before the hero owns any blueprint, so the list has to fall back to its single
    // placeholder row, which carries a name but no cost label.
    ns::Ref<BlueprintsMenu> empty = ns::make<BlueprintsMenu>(hero, true, "Inventory", UITargetAction<>());
    empty->loadView();
    auto* none = dynamic_cast<ItemIconNameCostView*>(contentRow(*empty, 0, 0));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->nameLabel()->text(), "No Unsolved Blueprints");
    EXPECT_EQ(none->costLabel(), nullptr);

    onPointer<Blueprint const> solved = blueprintAt(0);
    onPointer<Blueprint const> tried = blueprintAt(1);
    // Both blueprints are owned, but only one is marked solved. The list must therefore filter on
    // the solved state and not simply repeat the inventory.
    hero->addItemToInventory(solved);
    hero->addItemToInventory(tried);
    hero->setBlueprintToSolved(solved);
    hero->incrementBlueprintTries(tried);
    // A fresh page is made after the hero's items have changed, instead of reusing the one loaded
    // while the list was empty.
    ns::Ref<BlueprintsMenu> list = ns::make<BlueprintsMenu>(hero, true, "Inventory", UITargetAction<>());
    list->loadView();
    // Has to stop the test on failure, because the first entry is used below to open the detail
    // page.
    ASSERT_EQ(list->entries().size(), 1u);
    EXPECT_EQ(linkText(contentRow(*list, 0, 0)), tried->getName().str());

    SpecificBlueprintMenuNotSolved detail(list->entries()[0], true, "Blueprints", UITargetAction<>());
    detail.loadView();
    EXPECT_EQ(detail.title(), "Blueprint");
    auto* description = dynamic_cast<ItemDescriptionView*>(contentRow(detail, 0, 0));
    ASSERT_NE(description, nullptr);
    // One recorded try gives "1 tries": the wording is the same for every count and has no
    // singular form.
    EXPECT_EQ(description->subDescriptionLabel()->text(), "1 tries so far");
    EXPECT_EQ(detail.tableController()->getSection(1)->contentCount(), 2);
    EXPECT_EQ(detail.tableController()->getSection(1)->getFooterHeight(), 60.0f);

    ns::Ref<MagicbooksMenu> books = ns::make<MagicbooksMenu>(hero, true, "Inventory", UITargetAction<>());
    EXPECT_EQ(books->title(), "Magicbooks");
    EXPECT_EQ(books->shortTitle(), "Books");
    books->loadView();
    // The hero was given blueprints only, so the magicbook list still shows its own placeholder.
    EXPECT_EQ(static_cast<ItemIconNameCostView*>(contentRow(*books, 0, 0))->nameLabel()->text(),
              "No Unsolved Magicbooks");
}

TEST_F(InventoryPagesTest, SolvedPagesShowTheAwardAndHowManyTriesItTook)
{
    onPointer<Blueprint const> blueprint = blueprintAt(0);
    hero->addItemToInventory(blueprint);
    // Two tries are recorded before the blueprint is marked solved, and the solved page reports
    // that total.
    hero->incrementBlueprintTries(blueprint);
    hero->incrementBlueprintTries(blueprint);
    hero->setBlueprintToSolved(blueprint);
    // A blueprint holds only the ID of the equipment it describes, so the award is looked up in
    // the item repository. The assertion below stops the test if the shipped data has no such
    // item.
    onPointer<Equipment const> award =
        InventoryItemRepository::Instance()->findItem<Equipment>(blueprint->getDescribedEquipmentID());
    ASSERT_TRUE(award);
    // The page takes the hero's history entry for the blueprint, not the blueprint alone, because
    // the number of tries is kept there. The entry is rewrapped as a pointer to const to fit the
    // constructor.
    SpecificBlueprintMenuSolved page(onPointer<BlueprintWithHistory const>(hero->getBlueprintHistory(blueprint).get()),
                                     true, "Blueprints", UITargetAction<>());
    page.loadView();
    ASSERT_EQ(page.tableController()->sections().size(), 1u);
    auto* row = dynamic_cast<ItemDescriptionView*>(contentRow(page, 0, 0));
    ASSERT_NE(row, nullptr);
    // The row is headed by the name of the award, not by that of the blueprint that led to it.
    EXPECT_EQ(row->nameLabel()->text(), award->getName().str());
    EXPECT_EQ(row->subDescriptionLabel()->text(), "2 tries to complete");
    EXPECT_EQ(page.tableController()->getSection(0)->getFooterHeight(), 60.0f);
}

TEST_F(InventoryPagesTest, SkillsAndWeaponsListOnlyWhatTheyShow)
{
    ns::Ref<SkillsMenu> skills = ns::make<SkillsMenu>(hero, true, "Inventory", UITargetAction<>());
    skills->loadView();
    EXPECT_EQ(static_cast<ItemIconNameCostView*>(contentRow(*skills, 0, 0))->nameLabel()->text(), "No Skills");

    // The shipped equipment is all of type 0: owned, it is still no weapon of type 3.
    InventoryItemRepository* items = InventoryItemRepository::Instance();
    onPointer<Equipment const> equipment;
    // IDs start at 1. The typed lookup gives null for an ID that is not equipment, so the loop
    // passes over such items and ends at the first piece of equipment.
    for (int id = 1; id <= items->getNumItems() && !equipment; ++id)
        equipment = items->findItem<Equipment>(id);
    ASSERT_TRUE(equipment);
    // Guards the premise of the test: were this item a tool, the empty list expected below would
    // be wrong, so the test stops here instead of failing in a misleading way.
    ASSERT_NE(equipment->getEquipmentType(), EQUIPMENT_TYPE_TOOL);
    // Owning the item matters: with an empty inventory the list would be empty anyway and would
    // not show that it filters by type.
    hero->addItemToInventory(equipment);
    ns::Ref<ToolsMenu> none = ns::make<ToolsMenu>(hero, true, "Inventory", UITargetAction<>());
    EXPECT_TRUE(none->tools().empty());
    none->loadView();
    EXPECT_EQ(static_cast<ItemIconNameCostView*>(contentRow(*none, 0, 0))->nameLabel()->text(), "No Weapons");
    onPointer<Equipment const> tool = equipment;
    // The type filter belongs to the list. The detail page accepts the equipment it is given,
    // which is why an item that is no tool can be used to check its title and row.
    SpecificToolMenu detail(tool, true, "Weapons", UITargetAction<>());
    detail.loadView();
    EXPECT_EQ(detail.title(), "Weapon");
    auto* row = dynamic_cast<ItemDescriptionView*>(contentRow(detail, 0, 0));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->hasTypeImage());
    EXPECT_EQ(row->subDescriptionLabel()->text(), "");
}

} // namespace
