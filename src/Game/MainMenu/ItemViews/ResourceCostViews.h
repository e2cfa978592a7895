#pragma once
// Rows about the five resources in five columns to the right of a name column: an item's name
// with its five costs (centred numbers), and the caption "Mined Resources" beside five resource
// icons with the player's amounts under them. With W the row's maximum width, the name column
// is N = whole((W - 10) x 0.42) wide, the first resource column starts at X0 = N + 10 and each
// is C = whole(whole(W - X0) / 5) wide.

#include "Game/MainMenu/ItemViews/ItemViewParts.h"
#include "Game/Menus/CustomUI/UILiteView.h"

#include <array>

namespace ResourceColumns {
int nameWidth(float maxWidth);
int firstColumnX(float maxWidth);
int columnWidth(float maxWidth);
} // namespace ResourceColumns

class ItemResourceCostView : public UILiteView
{
public:
    // initWithItemName:cost1:cost2:cost2:cost2:cost2:maxWidth:
    ItemResourceCostView(ItemViewParts::Text const& itemName, std::array<int, 5> const& costs, float maxWidth);

    UILiteLabel* nameLabel() const { return mName; }
    std::array<UILiteLabel*, 5> const& costLabels() const { return mCosts; }
    UILiteView* container() const { return mContainer; }

private:
    UILiteLabel* mName = nullptr;
    std::array<UILiteLabel*, 5> mCosts{};
    UILiteView* mContainer = nullptr;
};

class MinedResourcesView : public UILiteView
{
public:
    struct Resource
    {
        std::string icon;
        int amount = 0;
    };
    static constexpr char const* kCaption = "Mined Resources";
    // initWithResourceOne:resourceOneInventoryAmount:…resourceFive…:maxWidth:
    MinedResourcesView(std::array<Resource, 5> const& resources, float maxWidth);

    UILiteLabel* captionLabel() const { return mCaption; }
    std::array<UILiteLabel*, 5> const& amountLabels() const { return mAmounts; }
    std::array<UILiteImageView*, 5> const& icons() const { return mIcons; }
    UILiteView* container() const { return mContainer; }

private:
    UILiteLabel* mCaption = nullptr;
    std::array<UILiteLabel*, 5> mAmounts{};
    std::array<UILiteImageView*, 5> mIcons{};
    UILiteView* mContainer = nullptr;
};
