// The drag-and-drop weapon area of the second Smith screen: units held (whole numbers) in the
// row, dragged into the three holders (dropped while the finger moves over a holder's central
// square), given back when the finger lifts early, when a holder's weapon is replaced or when it
// is dragged more than 10 points out of its holder; the start's ids in holder order.
#include "SmithTestSupport.h"

#include "Game/InGameMenu/Smithing/SmithingStartupViewNew.h"

using namespace smithtest;

namespace {

class DragAndDropWeaponsTest : public SmithTest
{
protected:
    // The row index of a class block type in the catalogue's weapon list.
    static int weaponIndex(char const* name)
    {
        auto const& wild = BlockSetRepository::Instance()->getWildBlocks();
        for (std::size_t i = 0; i < wild.size(); ++i)
            if (std::string(wild[i]->getUniqueName()) == name)
                return int(i);
        return -1;
    }
    static ui::Point rowCentre(int weapon) { return {ToolDragAndDropView::rowX(weapon) + 23, 53}; }
    static ui::Point holderCentre(int holder)
    {
        ui::Point const p = ToolDragAndDropView::kHolderPositions[holder];
        return {p.x + 28, p.y + 28};
    }
};

} // namespace

TEST_F(DragAndDropWeaponsTest, UnitsGoFromTheRowIntoHoldersAndBack)
{
    int const sorcerer = weaponIndex("sorcerer");
    int const alchemist = weaponIndex("alchemist");
    ASSERT_GE(sorcerer, 0);
    ASSERT_GE(alchemist, 0);
    ResourceInventory held;
    held.adjustResource(6, 2.7f); // the sorcerer's block type
    held.adjustResource(
        BlockSetRepository::Instance()->getWildBlocks()[std::size_t(alchemist)]->getUniqueBlockTypeIdentifier(), 1.0f);
    ToolDragAndDropView area(ui::Rect(0, 72, 320, 160), held);
    EXPECT_EQ(area.counts()[std::size_t(sorcerer)], 2);

    // Into holders 0 and 1: two units, the row empty.
    for (int holder : {0, 1}) {
        area.beganAt(rowCentre(sorcerer));
        area.movedTo(holderCentre(holder));
        area.ended();
    }
    EXPECT_EQ(area.counts()[std::size_t(sorcerer)], 0);
    EXPECT_EQ(area.getSelectedBlockIDs(), (std::vector<int>{6, 6}));
    // A weapon with no unit left cannot be picked up.
    area.beganAt(rowCentre(sorcerer));
    EXPECT_EQ(area.blockBeingDragged(), -1);
    area.ended();

    // Dropped on an occupied holder: the sorcerer there goes back to the row.
    area.beganAt(rowCentre(alchemist));
    area.movedTo(holderCentre(1));
    area.ended();
    EXPECT_EQ(area.counts()[std::size_t(sorcerer)], 1);
    EXPECT_EQ(area.holders()[1], alchemist);

    // Lifted before reaching a holder's central square: back to the row.
    area.beganAt(rowCentre(sorcerer));
    area.movedTo({holderCentre(2).x - 15, holderCentre(2).y});
    area.ended();
    EXPECT_EQ(area.counts()[std::size_t(sorcerer)], 1);
    EXPECT_EQ(area.holders()[2], -1);

    // Out of a holder by less than 10 points and lifted: it stays; further out: back to the row.
    ui::Point const h0 = ToolDragAndDropView::kHolderPositions[0];
    area.beganAt(holderCentre(0));
    area.movedTo({h0.x + 56 + 9, h0.y + 28});
    area.ended();
    EXPECT_EQ(area.holders()[0], sorcerer);
    area.beganAt(holderCentre(0));
    area.movedTo({h0.x + 56 + 11, h0.y + 28});
    area.ended();
    EXPECT_EQ(area.holders()[0], -1);
    EXPECT_EQ(area.counts()[std::size_t(sorcerer)], 2);
    EXPECT_EQ(area.getSelectedBlockIDs().size(), 1u);
}
