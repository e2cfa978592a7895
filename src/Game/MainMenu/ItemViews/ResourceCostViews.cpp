/*
 * Places five resource columns to the right of a name or caption. Both views take their measures
 * from the ResourceColumns functions, so a cost row and the mined amounts share the same column
 * positions when built with the same maximum width.
 */
#include "Game/MainMenu/ItemViews/ResourceCostViews.h"

using ItemViewParts::whole;

namespace ResourceColumns {

// For a width of 300: 290 x 0.42 = 121.8, cut to 121, so the first resource column starts at 131.
int nameWidth(float maxWidth) { return whole((double(maxWidth) - 10.0) * 0.42); }
int firstColumnX(float maxWidth) { return nameWidth(maxWidth) + 10; }
// Continuing with 300, the 169 points left give 33.8, cut to 33. The columns start at 131, 164,
// 197, 230 and 263 and end at 296; the truncation leaves the last 4 points unused.
int columnWidth(float maxWidth) { return whole(double(whole(double(maxWidth) - firstColumnX(maxWidth))) / 5.0); }

} // namespace ResourceColumns

ItemResourceCostView::ItemResourceCostView(ItemViewParts::Text const& itemName, std::array<int, 5> const& costs,
                                           float maxWidth)
    : UILiteView(ui::Rect())
{
    ns::Ref<UILiteView> container = UILiteView::emptyView();
    int const n = ResourceColumns::nameWidth(maxWidth);
    int const x0 = ResourceColumns::firstColumnX(maxWidth);
    int const c = ResourceColumns::columnWidth(maxWidth);
    if (itemName) {
        ns::Ref<UILiteLabel> name = ItemViewParts::wrappedLabel(n, {0, 0}, *itemName, 12);
        mName = name.get();
        container->addChild(name.get());
    }
    // Each of the five costs gets a label, zeros included, so the entries of mCosts are all set
    // after construction.
    for (std::size_t i = 0; i < costs.size(); ++i) {
        ns::Ref<UILiteLabel> cost =
            ItemViewParts::label({float(x0 + int(i) * c), 0, float(c), 15}, ItemViewParts::number(costs[i]), 12, 1);
        mCosts[i] = cost.get();
        container->addChild(cost.get());
    }
    mContainer = container.get();
    addChild(container.get());
}

MinedResourcesView::MinedResourcesView(std::array<Resource, 5> const& resources, float maxWidth)
    : UILiteView(ui::Rect())
{
    ns::Ref<UILiteView> container = UILiteView::emptyView();
    int const n = ResourceColumns::nameWidth(maxWidth);
    int const x0 = ResourceColumns::firstColumnX(maxWidth);
    int const c = ResourceColumns::columnWidth(maxWidth);
    ns::Ref<UILiteLabel> caption = ItemViewParts::wrappedLabel(n, {0, 25}, kCaption, 12);
    mCaption = caption.get();
    container->addChild(caption.get());
    for (std::size_t i = 0; i < resources.size(); ++i) {
        float const x = float(x0 + int(i) * c);
        ns::Ref<UILiteImageView> icon = ItemViewParts::icon({x, 0, 20, 20}, resources[i].icon);
        mIcons[i] = icon.get();
        container->addChild(icon.get());
        // Left aligned at the icon's own x, and at y 25 to stand level with the caption.
        ns::Ref<UILiteLabel> amount =
            ItemViewParts::label({x, 25, float(c), 15}, ItemViewParts::number(resources[i].amount), 12, 0);
        mAmounts[i] = amount.get();
        container->addChild(amount.get());
    }
    mContainer = container.get();
    addChild(container.get());
}
