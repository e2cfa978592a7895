// The store's platform cells and the skills page's gestures cell: where each part stands, what
// the setters show, the dimmed disabled row, and the gestures cell's own selection.

#include "Game/MainMenu/Store/StoreCells.h"
#include "Game/MainMenu/Inventory/SkillsGesturesCell.h"
#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"

#include <gtest/gtest.h>

namespace {

// Builds the store's cells and the gestures cell directly at a given size, without a table, and
// checks where their parts stand and what they show. The store cells are filled through their
// setters before the parts are read, while the gestures cell has its label and icons from
// construction.
TEST(StoreCells, TheCurrencyRowShowsIconNameAndWholeAmount)
{
    StoreCurrencyCell cell(ui::Rect(0, 0, 300, 34), "currency");
    cell.setCurrencyIcon("icon_crystals.png", "Crystals", 1250);
    EXPECT_EQ(cell.icon()->frame(), ui::Rect(15, 7, 20, 20));
    EXPECT_EQ(cell.nameLabel()->frame(), ui::Rect(40, 7, 140, 18));
    EXPECT_EQ(cell.amountLabel()->frame(), ui::Rect(140, 7, 140, 18));
    EXPECT_EQ(cell.nameLabel()->text(), "Crystals");
    EXPECT_EQ(cell.amountLabel()->text(), "1250");
    EXPECT_EQ(cell.amountLabel()->textAlignment(), ui::TextAlignment::Right);
    ASSERT_NE(cell.backgroundView(), nullptr);
    EXPECT_EQ(cell.backgroundView()->subviews().size(), 1u);
    // The border strip stands in front of the row's content.
    EXPECT_EQ(cell.contentView()->subviews().back()->frame(), ui::Rect(0, 0, 300, 34));
}

TEST(StoreCells, AnItemRowWithAndWithoutItsDescriptionAndDimmedWhenDisabled)
{
    StoreItemCellAvailable available(ui::Rect(0, 0, 300, 60), "available");
    available.setItemIcon("icon_blueprint.png", "Cinder Wand", 150, "Plans for a wand of cinder-glass.");
    EXPECT_EQ(available.nameLabel()->frame(), ui::Rect(40, 7, 140, 18));
    EXPECT_EQ(available.descriptionLabel()->frame(), ui::Rect(40, 22, 200, 34));
    EXPECT_EQ(available.descriptionLabel()->text(), "Plans for a wand of cinder-glass.");
    // The price ends at 175 + 80 = 255, 5 points before the crystal icon.
    EXPECT_EQ(available.costLabel()->frame(), ui::Rect(175, 7, 80, 18));
    EXPECT_EQ(available.costLabel()->text(), "150");
    EXPECT_EQ(available.crystalIcon()->frame(), ui::Rect(260, 7, 20, 20));
    EXPECT_EQ(available.icon()->alpha(), 1.0f);

    StoreItemCellLocked locked(ui::Rect(0, 0, 300, 34), "locked");
    locked.setItemIcon("icon_blueprint.png", "Frost Hammer", 400);
    locked.setDisabled();
    EXPECT_LT(locked.icon()->alpha(), 1.0f);
    EXPECT_LT(locked.nameLabel()->alpha(), 1.0f);
    EXPECT_LT(locked.costLabel()->alpha(), 1.0f);
    // Disabling dims the item's own icon, name and price but not the crystal icon, so the parts
    // have to be dimmed one by one and not through their common parent.
    EXPECT_EQ(locked.crystalIcon()->alpha(), 1.0f);
}

TEST(SkillsGesturesCellTest, IconsFillFromTheRightAndSelectionOnlyShowsTheClearBackground)
{
    SkillsGesturesCell cell(ui::Rect(0, 0, 300, 34), "gestures");
    EXPECT_EQ(cell.gestureLabel()->text(), "Gestures");
    EXPECT_EQ(cell.gestureLabel()->frame(), ui::Rect(10, 10, 140, 18));
    // Gesture one is the rightmost and ends 10 points before the edge at 300. Each further icon is
    // 40 to the left, its 30-point width plus a gap of 10.
    EXPECT_EQ(cell.gestureOne()->frame(), ui::Rect(260, 5, 30, 30));
    EXPECT_EQ(cell.gestureTwo()->frame(), ui::Rect(220, 5, 30, 30));
    EXPECT_EQ(cell.gestureThree()->frame(), ui::Rect(180, 5, 30, 30));

    cell.setSelected(true, false);
    ASSERT_NE(cell.selectedBackgroundView(), nullptr);
    EXPECT_EQ(cell.selectedBackgroundView()->superview(), &cell);
    // The background must be the first subview, because later subviews are drawn in front of it;
    // placed last, it would cover the label and icons.
    EXPECT_EQ(cell.subviews().front().get(), cell.selectedBackgroundView());
    EXPECT_FALSE(cell.isSelected()); // the base behaviour is left out
    cell.setSelected(false, false);
    // Deselecting takes the background out of the cell, but the cell still holds the view.
    EXPECT_EQ(cell.selectedBackgroundView()->superview(), nullptr);
}

} // namespace
