/*
 * Builds the inventory page from three table sections: crystals, resources and links to two list
 * pages. The constructor fetches the local character and makes both list pages; createTableSection
 * then builds a section's rows, header and footer and connects row selection. A selected link row
 * opens the category with the same index, so rows and categories must keep the same order.
 */
#include "Game/MainMenu/Inventory/InventoryMenu.h"

#include "Game/ItemCatalogues.h"
#include "Game/MainMenu/Inventory/ItemListMenus.h"
#include "Game/MainMenu/ItemViews/IconWithStatsTripletView.h"
#include "Game/MainMenu/Shared/InventoryPageParts.h"
#include "Game/MainMenu/Shared/LocalCharacter.h"

InventoryMenu::InventoryMenu(bool, std::string const& backButtonText, UITargetAction<> event)
    : InventoryTablePage("Inventory", "Inventory", backButtonText, std::move(event))
{
    mKnowledgeCategories.reserve(2);
    // Fetched before the list pages are made, because both receive it. It is not fetched again, so
    // the page keeps this character for its lifetime.
    mCurrentPlayerCharacter = LocalCharacter::get();
    BlueprintRepository* blueprints = BlueprintRepository::Instance();
    MagicbookRepository* magicbooks = MagicbookRepository::Instance();
    // A missing catalogue only leaves the icon name empty; the row and its list page are made all
    // the same.
    mKnowledgeCategories.push_back(
        {blueprints ? blueprints->getGenericBlueprintIconFilenameNotSolved_20x20().str() : std::string(),
         "Weapon Blueprints", ns::make<BlueprintsMenu>(mCurrentPlayerCharacter, true, "Inventory", mainMenuEvent())});
    mKnowledgeCategories.push_back(
        {magicbooks ? magicbooks->getGenericMagicbookIconFilenameNotSolved_20x20().str() : std::string(),
         "Resource Magicbooks", ns::make<MagicbooksMenu>(mCurrentPlayerCharacter, true, "Inventory", mainMenuEvent())});
}

ns::Ref<UILiteTableViewSection> InventoryMenu::createTableSection(int section, UISkin* skin)
{
    int const width = contentWidth(*skin);
    UILiteTableViewSection::Rows rows;
    // Without a local character the page shows nothing owned: 0 crystals and no resources.
    unsigned int const crystals = mCurrentPlayerCharacter ? mCurrentPlayerCharacter->getNumCrystals() : 0;
    if (section == 0) {
        rows.push_back(ns::make<IconWithStatsTripletView>(
            std::vector<IconWithStatsTripletView::Stat>{{"icon_crystals.png", std::to_string(crystals)}}, width));
    } else if (section == 1) {
        // Amounts are read whenever the section is built, so rebuilding it shows the character's
        // current resources, unlike the list pages, which are made once.
        ResourceInventory const amounts =
            mCurrentPlayerCharacter ? mCurrentPlayerCharacter->getResourceInventory() : ResourceInventory();
        for (ns::Ref<UILiteView> const& row : InventoryPageParts::resourceRows(amounts, width))
            rows.push_back(row);
    } else if (section == 2) {
        // Rows are added in category order with none skipped, which itemSelectedInSection relies
        // on.
        for (InventoryCategoryDesc const& category : mKnowledgeCategories)
            rows.push_back(InventoryPageParts::linkRow(category.iconFile, category.name, width, *skin));
    }
    // These local references keep the header and footer alive while makeSection works with the
    // bare pointers.
    ns::Ref<ui::View> header = createHeaderForSection(section);
    ns::Ref<ui::View> footer = createFooterForSection(section);
    ns::Ref<UILiteTableViewSection> result = makeSection(rows, header.get(), footer.get(), skin);
    result->setupOnSelectionCallback(this, &InventoryMenu::itemSelectedInSection);
    return result;
}

ns::Ref<ui::View> InventoryMenu::createHeaderForSection(int section) const
{
    switch (section) {
    case 0:
        return InventoryPageParts::tallCaptionHeader("Crystals Collected");
    case 1:
        return InventoryPageParts::shortCaptionHeader("Resources Mined");
    case 2:
        return InventoryPageParts::shortCaptionHeader("Incomplete Challenges");
    default:
        return InventoryPageParts::shortCaptionHeader("");
    }
}

ns::Ref<ui::View> InventoryMenu::createFooterForSection(int section) const
{
    // The flag is true only for section 2, the last one on the page.
    return InventoryPageParts::spacerFooter(section == 2, mTableRect.width());
}

void InventoryMenu::itemSelectedInSection(int section, int row)
{
    // Taps on crystals and resources do nothing. In section 2, row 0 opens the blueprints and row
    // 1 the magicbooks, while -1 or 2 is ignored.
    if (section != 2 || row < 0 || std::size_t(row) >= mKnowledgeCategories.size())
        return;
    open(mKnowledgeCategories[std::size_t(row)].viewController.get());
}
