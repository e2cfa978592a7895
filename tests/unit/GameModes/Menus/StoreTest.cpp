// The town store over the shipped item definitions: what is on sale for a character's masteries,
// the purchase arithmetic, the refusals, the price counted again at "Yes" and the go-to question.

#include "unit/GameModes/Menus/MenuPagesTestSupport.h"

#include "Game/Blueprint.h"
#include "Game/Magicbook.h"
#include "Game/MainMenu/ItemViews/ItemCostViews.h"
#include "Game/MainMenu/Store/StoreItemMenu.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"
#include "Host/UIKit/ActionSheet.h"

using namespace menutest;

namespace {

// Runs the store menu against a local account and the shipped item definitions, without a screen.
// The fixture's hero is the account's character, so crystals and masteries given to it are what
// the store works with. A test unlocks levels, opens or refreshes the store, selects a row by
// section (0 crystals, 1 blueprints, 2 magicbooks) and answers the sheet that appears; it then
// checks the hero's inventory and the next sheet. A change made directly on the hero is followed
// by refreshData before the items on sale are read again.
std::vector<std::string> namesOf(StoreItemMenu::Items const& items)
{
    std::vector<std::string> names;
    for (onPointer<IInventoryItem const> const& item : items)
        names.push_back(item->getName().str());
    return names;
}

class StoreTest : public MenuPagesTest
{
protected:
    // Calls loadView by hand, since no screen does it here. Masteries must be in place before this
    // call, or refreshData must follow.
    ns::Ref<StoreItemMenu> openStore()
    {
        ns::Ref<StoreItemMenu> store = ns::make<StoreItemMenu>();
        store->loadView();
        return store;
    }
    // Takes a content index, 0 for the section's first item, and converts it to the table's own
    // row index. Callers cast the result to find out which kind of row it is.
    static UILiteView* contentRow(StoreItemMenu& store, int section, int row)
    {
        UILiteTableViewSection* s = store.table()->getSection(section);
        return s->liteViewForRow(s->contentIndexToRowIndex(row));
    }
    // Answers the open sheet by calling the store's handler directly, as if the button had been
    // tapped. Button 0 is "Yes", "OK" or the go-to choice, and 1 declines. An answer may put a new
    // sheet in place, so fetch currentSheet again afterwards.
    static void press(StoreItemMenu& store, int button)
    {
        // A failed ASSERT_NE leaves only this helper; the calling test carries on.
        ui::ActionSheet* sheet = store.currentSheet();
        ASSERT_NE(sheet, nullptr);
        store.actionSheet(*sheet, button);
    }
};

TEST_F(StoreTest, MasteriesPutTheirUnlockedItemsOnSaleUntilOwned)
{
    ns::Ref<StoreItemMenu> store = openStore();
    // A new character has unlocked nothing: both sections say "None to Buy" with no price.
    EXPECT_TRUE(store->availableBlueprints().empty());
    EXPECT_TRUE(store->availableMagicbooks().empty());
    EXPECT_FALSE(store->shouldGetUsersAttention());
    auto* none = dynamic_cast<ItemIconNameCostView*>(contentRow(*store, 1, 0));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->nameLabel()->text(), "None to Buy");
    EXPECT_EQ(none->costLabel(), nullptr);
    // The "None to Buy" row can still be selected, and must not open a purchase sheet.
    store->itemSelectedInSection(1, 0);
    EXPECT_EQ(store->currentSheet(), nullptr);

    // Level 1 of Sorcerer (group 0) and of Fire (group 6) unlock their first items.
    unlockFirstLevels({0, 6}, 100);
    store->refreshData();
    EXPECT_EQ(namesOf(store->availableBlueprints()), std::vector<std::string>{"Cinder Wand"});
    EXPECT_EQ(namesOf(store->availableMagicbooks()), std::vector<std::string>{"Ember Primer"});
    EXPECT_TRUE(store->availableScrolls().empty());
    // 100 crystals buy neither (150 and 120); 120 buy the primer.
    EXPECT_FALSE(store->shouldGetUsersAttention());
    // updateInventory adds to what is there: 100 + 20 = 120, exactly the primer's price. The
    // attention check uses the current crystals, without a refreshData in between.
    hero->updateInventory(ResourceInventory(), 20);
    EXPECT_TRUE(store->shouldGetUsersAttention());

    // An owned item leaves the store.
    hero->addItemToInventory(store->availableBlueprints()[0]);
    store->refreshData();
    EXPECT_TRUE(store->availableBlueprints().empty());
    EXPECT_EQ(namesOf(store->availableMagicbooks()), std::vector<std::string>{"Ember Primer"});
}

TEST_F(StoreTest, APurchaseTakesThePriceAndGivesTheItemAnswersNoAndOkChangeNothing)
{
    unlockFirstLevels({0, 6}, 300);
    ns::Ref<StoreItemMenu> store = openStore();
    // An item on sale has its own row type; the cast would give null for the "None to Buy" row.
    auto* row = dynamic_cast<StoreItemAvailableView*>(contentRow(*store, 1, 0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLabel()->text(), "Cinder Wand");
    EXPECT_EQ(row->costLabel()->text(), "150");

    // "No" leaves everything as it was.
    store->itemSelectedInSection(1, 0);
    EXPECT_EQ(store->currentSheet()->title(), "Purchase Cinder Wand for 150 crystals?");
    EXPECT_EQ(store->currentSheet()->buttonTitleAtIndex(0), "Yes");
    press(*store, 1);
    EXPECT_EQ(hero->getNumCrystals(), 300u);
    EXPECT_EQ(store->availableBlueprints().size(), 1u);

    // "Yes": 300 - 150 = 150, the blueprint is owned with no attempts, and the Smith is offered.
    store->itemSelectedInSection(1, 0);
    press(*store, 0);
    EXPECT_EQ(hero->getNumCrystals(), 150u);
    ASSERT_EQ(hero->getBlueprintInventory().getItems().size(), 1u);
    EXPECT_EQ(hero->getBlueprintInventory().getItems()[0]->getNumTimesAttempted(), 0u);
    EXPECT_FALSE(hero->getBlueprintInventory().getItems()[0]->hasBeenCompleted());
    EXPECT_EQ(AccountRepository::Instance()->getLocalAccount()->stats().mNumItemsPurchased, 1u);
    EXPECT_EQ(store->purchasesSinceExit(), 1u);
    // The purchase itself renews the list: no refreshData is called here, unlike after an item is
    // added straight to the hero.
    EXPECT_TRUE(store->availableBlueprints().empty());
    EXPECT_TRUE(store->isAskingWhereToGo());
    EXPECT_EQ(store->currentSheet()->title(), "Build Cinder Wand at The Smith Now?");
    EXPECT_EQ(store->currentSheet()->buttonTitleAtIndex(0), "Go To The Smith");
    press(*store, 1); // "Stay in the Store"
    EXPECT_FALSE(store->isAskingWhereToGo());
    auto* crystals = dynamic_cast<ItemIconNameCostView*>(contentRow(*store, 0, 0));
    ASSERT_NE(crystals, nullptr);
    EXPECT_EQ(crystals->costLabel()->text(), "150");

    // Exactly the price is enough: 150 - 120 = 30, and the Tower is offered.
    store->itemSelectedInSection(2, 0);
    EXPECT_EQ(store->currentSheet()->title(), "Purchase Ember Primer for 120 crystals?");
    press(*store, 0);
    EXPECT_EQ(hero->getNumCrystals(), 30u);
    EXPECT_EQ(store->currentSheet()->title(), "Solve Ember Primer at The Tower Now?");
    EXPECT_EQ(store->currentSheet()->buttonTitleAtIndex(0), "Go To The Tower");
    EXPECT_EQ(hero->getMagicbookInventory().getItems().size(), 1u);
}

TEST_F(StoreTest, TooFewCrystalsAreRefusedAndThePriceIsCountedAgainAtYes)
{
    // One crystal short of the price of 150, the closest case that must be refused.
    unlockFirstLevels({0}, 149);
    ns::Ref<StoreItemMenu> store = openStore();
    store->itemSelectedInSection(1, 0);
    EXPECT_EQ(store->currentSheet()->title(), "Collect more crystals by mining to purchase this item.");
    EXPECT_EQ(store->currentSheet()->buttonTitleAtIndex(0), "OK");
    press(*store, 0);
    EXPECT_EQ(hero->getNumCrystals(), 149u);
    EXPECT_TRUE(hero->getBlueprintInventory().getItems().empty());

    // Chosen with 150, but only 100 are left when "Yes" is pressed: no purchase, no wrap-around.
    hero->updateInventory(ResourceInventory(), 1);
    store->itemSelectedInSection(1, 0);
    EXPECT_EQ(store->currentSheet()->title(), "Purchase Cinder Wand for 150 crystals?");
    // A negative amount takes crystals away while the sheet is open: 150 - 50 = 100. The price
    // must be compared again before it is subtracted, or 100 - 150 would wrap to a huge unsigned
    // count.
    hero->updateInventory(ResourceInventory(), -50);
    press(*store, 0);
    EXPECT_EQ(hero->getNumCrystals(), 100u);
    EXPECT_TRUE(hero->getBlueprintInventory().getItems().empty());
    EXPECT_EQ(store->currentSheet()->title(), "Collect more crystals by mining to purchase this item.");
    // The counter follows completed purchases, not answers of "Yes".
    EXPECT_EQ(store->purchasesSinceExit(), 0u);
}

TEST_F(StoreTest, TheSectionsHaveTheirCaptionsAndTheLastOneItsSpacer)
{
    ns::Ref<StoreItemMenu> store = openStore();
    EXPECT_EQ(store->title(), "Store");
    EXPECT_EQ(store->backgroundImageName(), "BlueForestMenuBackground.png");
    UILiteTableViewController* table = store->table();
    ASSERT_EQ(table->sections().size(), 3u);
    EXPECT_EQ(table->getSection(0)->getHeaderHeight(), 75.0f);
    EXPECT_EQ(table->getSection(2)->getFooterHeight(), 60.0f);
    EXPECT_EQ(table->getSection(1)->getFooterHeight(), 0.0f);
    // Selecting the crystal row does nothing.
    store->itemSelectedInSection(0, 0);
    EXPECT_EQ(store->currentSheet(), nullptr);
}

} // namespace
