/*
 * Builds three fixed rows of an item and its price, each inside one container that becomes the
 * view's child. Absent texts create no label and leave the matching member null, while the other
 * parts keep their places. Horizontal positions are counted back from the maximum width, so prices
 * line up between rows of equal width.
 */
#include "Game/MainMenu/ItemViews/ItemCostViews.h"

using ItemViewParts::whole;

ItemIconNameCostView::ItemIconNameCostView(ItemViewParts::Text const& icon, ItemViewParts::Text const& name, int cost,
                                           float maxWidth)
    : UILiteView(ui::Rect())
{
    ns::Ref<UILiteView> container = UILiteView::emptyView();
    if (icon)
        container->addChild(ItemViewParts::icon({0, 0, 20, 20}, *icon).get());
    if (name) {
        ns::Ref<UILiteLabel> label = ItemViewParts::label({25, 0, maxWidth - 70, 20}, *name, 14, 0);
        mName = label.get();
        container->addChild(label.get());
    }
    if (cost > 0) {
        // At a maximum width of 300 the price box runs from 260 to 300, and the name, from 25 to
        // 255, stops 5 points before it.
        ns::Ref<UILiteLabel> label = ItemViewParts::label({float(whole(double(maxWidth) - 40.0)), 0, 40, 20},
                                                          ItemViewParts::number(cost), 14, 2);
        mCost = label.get();
        container->addChild(label.get());
    }
    mContainer = container.get();
    addChild(container.get());
}

StoreItemAvailableView::StoreItemAvailableView(ItemViewParts::Text const& icon, ItemViewParts::Text const& name,
                                               ItemViewParts::Text const& description, int cost, float maxWidth)
    : UILiteView(ui::Rect())
{
    ns::Ref<UILiteView> container = UILiteView::emptyView();
    if (icon)
        container->addChild(ItemViewParts::icon({0, 0, 20, 20}, *icon).get());
    if (description) {
        // Only the width is given; the label's height follows from the wrapped text, so a long
        // description makes the row taller.
        ns::Ref<UILiteLabel> label =
            ItemViewParts::wrappedLabel(whole(double(maxWidth) - 28.0), {28, 28}, *description, 10);
        mDescription = label.get();
        container->addChild(label.get());
    }
    if (name) {
        ns::Ref<UILiteLabel> label = ItemViewParts::label({28, 5, maxWidth - 104, 15}, *name, 10, 0);
        mName = label.get();
        container->addChild(label.get());
    }
    // At 300 the price box runs from 232 to 272 and the crystal from 280 to 300; the name ends at
    // 224.
    int const x = whole(double(maxWidth) - 68.0);
    // Unlike the plain row, a negative number is drawn too; at 0 the crystal stands alone.
    if (cost != 0) {
        ns::Ref<UILiteLabel> label = ItemViewParts::label({float(x), 0, 40, 20}, ItemViewParts::number(cost), 14, 2);
        mCost = label.get();
        container->addChild(label.get());
    }
    ns::Ref<UILiteImageView> crystal = ItemViewParts::icon({float(whole(x + 48.0)), 0, 20, 20}, kCrystalIcon);
    mCrystal = crystal.get();
    container->addChild(crystal.get());
    mContainer = container.get();
    addChild(container.get());
}

StoreItemLockedView::StoreItemLockedView(ItemViewParts::Text const& icon, ItemViewParts::Text const& name, int cost,
                                         float maxWidth)
    : UILiteView(ui::Rect())
{
    ns::Ref<UILiteView> container = UILiteView::emptyView();
    // Set on the container, so icon, name, price and crystal are dimmed together.
    container->setAlpha(0.5f);
    if (icon)
        container->addChild(ItemViewParts::icon({0, 0, 20, 20}, *icon).get());
    if (name) {
        ns::Ref<UILiteLabel> label = ItemViewParts::label({25, 0, maxWidth - 95, 20}, *name, 10, 0);
        mName = label.get();
        container->addChild(label.get());
    }
    // At 300 the price box runs from 235 to 275 and the crystal from 280 to 300, with the name
    // ending at 230.
    int const x = whole(double(maxWidth) - 65.0);
    if (cost != 0) {
        ns::Ref<UILiteLabel> label = ItemViewParts::label({float(x), 0, 40, 20}, ItemViewParts::number(cost), 14, 2);
        mCost = label.get();
        container->addChild(label.get());
    }
    ns::Ref<UILiteImageView> crystal =
        ItemViewParts::icon({float(whole(x + 45.0)), 0, 20, 20}, StoreItemAvailableView::kCrystalIcon);
    mCrystal = crystal.get();
    container->addChild(crystal.get());
    mContainer = container.get();
    addChild(container.get());
}
