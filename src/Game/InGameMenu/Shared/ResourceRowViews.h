#pragma once
// STAND-IN: replaced by the main menu's MinedResourcesView, ItemResourceCostView and
// ItemIconNameCostView.
// Lite rows about the five resources. The mined resources row has the caption "Mined Resources"
// over five columns, each a resource icon with the player's amount; the cost row has an item's
// name over its five costs in the same five columns, so a list of costs lines up under the
// player's amounts. Amounts are written "%d".

#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteView.h"

#include <array>
#include <string>

class MinedResourcesView : public UILiteView
{
public:
    struct Resource
    {
        std::string icon;
        int amount;
    };
    static constexpr float kIconSize = 28;

    // initWithResourceOne:resourceOneInventoryAmount:... resourceFive...:maxWidth:
    MinedResourcesView(std::array<Resource, 5> const& resources, float maxWidth);

    std::array<ns::Ref<UILiteLabel>, 5> const& amountLabels() const { return mAmounts; }

private:
    std::array<ns::Ref<UILiteLabel>, 5> mAmounts;
};

class ItemResourceCostView : public UILiteView
{
public:
    // initWithItemName:cost1:cost2:cost2:cost2:cost2:maxWidth:
    ItemResourceCostView(std::string const& itemName, std::array<int, 5> const& costs, float maxWidth);

    UILiteLabel* nameLabel() const { return mName.get(); }
    std::array<ns::Ref<UILiteLabel>, 5> const& costLabels() const { return mCosts; }

private:
    ns::Ref<UILiteLabel> mName;
    std::array<ns::Ref<UILiteLabel>, 5> mCosts;
};

class ItemIconNameCostView : public UILiteView
{
public:
    // initWithItemIcon:name:cost:maxWidth: (no icon for an empty name; a cost of -1 shows none).
    ItemIconNameCostView(std::string const& icon, std::string const& name, int cost, float maxWidth);

    UILiteLabel* nameLabel() const { return mName.get(); }
    UILiteLabel* costLabel() const { return mCost.get(); }

private:
    ns::Ref<UILiteLabel> mName;
    ns::Ref<UILiteLabel> mCost;
};

namespace ResourceRowLayout {
// The x of the left edge of resource column i (0..4) in a row of `width`.
float columnX(int i, float width);
float columnWidth(float width);
} // namespace ResourceRowLayout
