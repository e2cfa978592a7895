/*
 * Turns the names given by a derived list page into table rows and answers a selection by opening
 * the matching detail page.
 */
#include "Game/MainMenu/Inventory/ItemListPage.h"

#include "Game/MainMenu/ItemViews/ItemCostViews.h"
#include "Game/MainMenu/Shared/InventoryPageParts.h"

ns::Ref<UILiteTableViewSection> ItemListPage::createTableSection(int section, UISkin* skin)
{
    int const width = contentWidth(*skin);
    UILiteTableViewSection::Rows rows;
    if (section == 0) {
        std::vector<std::string> const names = itemNames();
        if (names.empty())
            rows.push_back(ns::make<ItemIconNameCostView>(rowIcon(), emptyText(), -1, float(width)));
        for (std::string const& name : names)
            rows.push_back(InventoryPageParts::linkRow(rowIcon(), name, width, *skin));
    }
    ns::Ref<ui::View> header = createHeaderForSection(section);
    ns::Ref<ui::View> footer = createFooterForSection(section);
    ns::Ref<UILiteTableViewSection> result = makeSection(rows, header.get(), footer.get(), skin);
    // The callback reports section and row numbers, so the rows themselves need no link to their
    // item.
    result->setupOnSelectionCallback(this, &ItemListPage::itemSelectedInSection);
    return result;
}

void ItemListPage::itemSelectedInSection(int section, int row)
{
    // The empty-text row ends here too: there are no names then, so row 0 is already out of range
    // and nothing opens.
    if (section != 0 || row < 0 || std::size_t(row) >= itemNames().size())
        return;
    ns::Ref<ui::ViewController> page = detailPageForRow(std::size_t(row));
    open(page.get());
}
