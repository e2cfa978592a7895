#pragma once
// Platform table cells of the store's rows: the currency row (icon, name, amount), an item the
// player can buy (icon, name, description, crystal cost) and a locked item (icon, name, cost).
// Each stands on the menu table's tiled middle with its border strip and shows no selection
// colour. The store page builds its rows from lite views instead; these cells are kept for
// tables that want platform cells.

#include "Host/UIKit/TableViewCell.h"

#include <string>

namespace ui {
class ImageView;
class Label;
} // namespace ui

namespace StoreCellParts {
// The tiled table middle behind the cell and the border strip in front of its content.
void dressAsMenuTableRow(ui::TableViewCell& cell);
// A white label in the system font of `size`, clear background.
ns::Ref<ui::Label> label(ui::Rect const& frame, float size);
} // namespace StoreCellParts

class StoreCurrencyCell final : public ui::TableViewCell
{
public:
    StoreCurrencyCell(ui::Rect const& frame, std::string reuseIdentifier);
    // setCurrencyIcon:type:amount: (the amount as "%d").
    void setCurrencyIcon(std::string const& iconName, std::string const& type, int amount);

    ui::ImageView* icon() const { return mIcon; }
    ui::Label* nameLabel() const { return mName; }
    ui::Label* amountLabel() const { return mAmount; }

private:
    ui::ImageView* mIcon;
    ui::Label* mName;
    ui::Label* mAmount;
};

// An item row: with a description when the item can be bought, without one when it is locked.
class StoreItemCell : public ui::TableViewCell
{
public:
    void setItemIcon(std::string const& iconName, std::string const& name, int cost);
    // Dims the icon, the name and the cost.
    void setDisabled();

    ui::ImageView* icon() const { return mIcon; }
    ui::Label* nameLabel() const { return mName; }
    ui::Label* costLabel() const { return mCost; }
    ui::ImageView* crystalIcon() const { return mCrystal; }

protected:
    StoreItemCell(ui::Rect const& frame, std::string reuseIdentifier);

private:
    ui::ImageView* mIcon;
    ui::Label* mName;
    ui::Label* mCost;
    ui::ImageView* mCrystal;
};

class StoreItemCellAvailable final : public StoreItemCell
{
public:
    StoreItemCellAvailable(ui::Rect const& frame, std::string reuseIdentifier);
    // setItemIcon:name:cost:description:
    void setItemIcon(std::string const& iconName, std::string const& name, int cost, std::string const& description);
    using StoreItemCell::setItemIcon;

    ui::Label* descriptionLabel() const { return mDescription; }

private:
    ui::Label* mDescription;
};

class StoreItemCellLocked final : public StoreItemCell
{
public:
    StoreItemCellLocked(ui::Rect const& frame, std::string reuseIdentifier);
};
