#pragma once
// Base of the one-section list pages of the inventory: one link row per listed item with the
// list's icon and the item's name, or, for an empty list, one row with the icon and the empty
// text and no price. A selected row opens the item's detail page.

#include "Game/MainMenu/Inventory/InventoryTablePage.h"

#include <string>
#include <vector>

class ItemListPage : public InventoryTablePage
{
public:
    using InventoryTablePage::InventoryTablePage;

    int numberOfSections() const override { return 1; }
    ns::Ref<UILiteTableViewSection> createTableSection(int section, UISkin* skin) override;
    void itemSelectedInSection(int section, int row);

    // What the list shows.
    virtual std::string rowIcon() const = 0;
    virtual std::string emptyText() const = 0;
    virtual std::vector<std::string> itemNames() const = 0;
    virtual ns::Ref<ui::View> createHeaderForSection(int section) const = 0;
    virtual ns::Ref<ui::View> createFooterForSection(int section) const = 0;
    // The detail page of the item at `row` (the list is not empty).
    virtual ns::Ref<ui::ViewController> detailPageForRow(std::size_t row) = 0;
};
