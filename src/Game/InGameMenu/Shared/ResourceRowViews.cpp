// STAND-IN: replaced by the main menu's MinedResourcesView, ItemResourceCostView and
// ItemIconNameCostView.
#include "Game/InGameMenu/Shared/ResourceRowViews.h"

#include "Game/InGameMenu/Shared/LiteRowParts.h"

#include <string>

namespace ResourceRowLayout {

// One fifth of the row: a width of 300 gives columns of 60.
float columnWidth(float width) { return width / 5.0f; }
// With a width of 300 the columns start at 0, 60, 120, 180 and 240. Amounts and costs both take
// their x from here, which lines them up as long as both rows get the same width.
float columnX(int i, float width) { return columnWidth(width) * static_cast<float>(i); }

} // namespace ResourceRowLayout

MinedResourcesView::MinedResourcesView(std::array<Resource, 5> const& resources, float maxWidth)
{
    addChild(LiteRowParts::label({0, 0, maxWidth, 18}, "Mined Resources", 14, true).get());
    float const column = ResourceRowLayout::columnWidth(maxWidth);
    for (int i = 0; i < 5; ++i) {
        float const x = ResourceRowLayout::columnX(i, maxWidth);
        // Centres the icon in its column: with columns of 60 the side space is (60 - 28) / 2 = 16,
        // so the second icon starts at x = 76.
        addChild(LiteRowParts::image({x + (column - kIconSize) / 2, 22, kIconSize, kIconSize},
                                     resources[std::size_t(i)].icon)
                     .get());
        // The icon ends at y = 22 + 28 = 50, so the amount starts 2 points below it and ends at
        // 70, inside the row's 72.
        mAmounts[std::size_t(i)] =
            LiteRowParts::label({x, 52, column, 18}, std::to_string(resources[std::size_t(i)].amount), 14, true, 1);
        addChild(mAmounts[std::size_t(i)].get());
    }
    setFrame({0, 0, maxWidth, 72});
}

ItemResourceCostView::ItemResourceCostView(std::string const& itemName, std::array<int, 5> const& costs, float maxWidth)
{
    mName = LiteRowParts::label({0, 0, maxWidth, 18}, itemName, 14, true);
    addChild(mName.get());
    float const column = ResourceRowLayout::columnWidth(maxWidth);
    for (int i = 0; i < 5; ++i) {
        mCosts[std::size_t(i)] =
            LiteRowParts::label({ResourceRowLayout::columnX(i, maxWidth), 20, column, 16},
                                std::to_string(costs[std::size_t(i)]), 13, false, 1, ui::Color::rgba(1, 0.85f, 0.45f));
        addChild(mCosts[std::size_t(i)].get());
    }
    // The costs end at 20 + 16 = 36, which leaves 2 points below them.
    setFrame({0, 0, maxWidth, 38});
}

ItemIconNameCostView::ItemIconNameCostView(std::string const& icon, std::string const& name, int cost, float maxWidth)
{
    float x = 0;
    if (!icon.empty()) {
        addChild(LiteRowParts::image({0, 0, 32, 32}, icon).get());
        // The icon's 32 points plus a gap of 8; without an icon the name moves to the left edge.
        x = 40;
    }
    // The name ends where the 60-point cost column begins: a width of 300 with an icon gives 300 -
    // 40 - 60 = 200, from x = 40 to 240.
    mName = LiteRowParts::label({x, 7, maxWidth - x - 60, 18}, name, 14, true);
    addChild(mName.get());
    // A cost of -1 still gets a label, with empty text, so costLabel() is set for every row; a
    // cost of 0 is written as "0".
    mCost = LiteRowParts::label({maxWidth - 60, 7, 60, 18}, cost == -1 ? std::string() : std::to_string(cost), 14,
                                false, 2);
    addChild(mCost.get());
    setFrame({0, 0, maxWidth, 32});
}
