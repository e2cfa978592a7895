#pragma once
// Rows of an item with its price: an icon (20 x 20), the item's name and, right aligned, a
// number. The plain row (lists and the store's crystal count) shows the number only when it is
// above 0; the store's rows add the item's description under the name and the crystal icon
// after the price; the locked store row is dimmed to half and has no description.

#include "Game/MainMenu/ItemViews/ItemViewParts.h"
#include "Game/Menus/CustomUI/UILiteView.h"

class ItemIconNameCostView : public UILiteView
{
public:
    // initWithItemIcon:name:cost:maxWidth:
    ItemIconNameCostView(ItemViewParts::Text const& icon, ItemViewParts::Text const& name, int cost, float maxWidth);

    UILiteLabel* nameLabel() const { return mName; }
    UILiteLabel* costLabel() const { return mCost; }
    UILiteView* container() const { return mContainer; }

private:
    UILiteLabel* mName = nullptr;
    UILiteLabel* mCost = nullptr;
    UILiteView* mContainer = nullptr;
};

class StoreItemAvailableView : public UILiteView
{
public:
    static constexpr char const* kCrystalIcon = "icon_crystals.png";
    // initWithItemIcon:name:description:cost:maxWidth:
    StoreItemAvailableView(ItemViewParts::Text const& icon, ItemViewParts::Text const& name,
                           ItemViewParts::Text const& description, int cost, float maxWidth);

    UILiteLabel* nameLabel() const { return mName; }
    UILiteLabel* descriptionLabel() const { return mDescription; }
    UILiteLabel* costLabel() const { return mCost; }
    UILiteImageView* crystalIcon() const { return mCrystal; }
    UILiteView* container() const { return mContainer; }

private:
    UILiteLabel* mName = nullptr;
    UILiteLabel* mDescription = nullptr;
    UILiteLabel* mCost = nullptr;
    UILiteImageView* mCrystal = nullptr;
    UILiteView* mContainer = nullptr;
};

class StoreItemLockedView : public UILiteView
{
public:
    // initWithItemIcon:name:cost:maxWidth:
    StoreItemLockedView(ItemViewParts::Text const& icon, ItemViewParts::Text const& name, int cost, float maxWidth);

    UILiteLabel* nameLabel() const { return mName; }
    UILiteLabel* costLabel() const { return mCost; }
    UILiteImageView* crystalIcon() const { return mCrystal; }
    UILiteView* container() const { return mContainer; }

private:
    UILiteLabel* mName = nullptr;
    UILiteLabel* mCost = nullptr;
    UILiteImageView* mCrystal = nullptr;
    UILiteView* mContainer = nullptr;
};
