#pragma once
// An item's picture with its texts in a column beside it: an optional type icon (20 x 20), the
// name in the bold system font of 14 points, then the main description (12 points) and the sub
// description (10 points), each wrapped to the column and 5 points below the one before. The
// plain form has a 46 x 46 picture and its column at x 51; the wide form a 100 x 75 picture and
// its column at x 105.

#include "Game/MainMenu/ItemViews/ItemViewParts.h"
#include "Game/Menus/CustomUI/UILiteView.h"

class ItemDescriptionView : public UILiteView
{
public:
    // initWithItemImage:typeImage:name:mainDescription:subDescription:maxWidth:
    ItemDescriptionView(ItemViewParts::Text const& itemImage, ItemViewParts::Text const& typeImage,
                        ItemViewParts::Text const& name, ItemViewParts::Text const& mainDescription,
                        ItemViewParts::Text const& subDescription, float maxWidth);

    UILiteLabel* nameLabel() const { return mName; }
    UILiteLabel* mainDescriptionLabel() const { return mMain; }
    UILiteLabel* subDescriptionLabel() const { return mSub; }
    UILiteImageView* picture() const { return mPicture; }
    UILiteImageView* typeIcon() const { return mTypeIcon; }
    bool hasTypeImage() const { return mTypeIcon != nullptr; }
    UILiteView* container() const { return mContainer; }

protected:
    struct Geometry
    {
        float pictureWidth, pictureHeight, column;
    };
    ItemDescriptionView(Geometry const& geometry, ItemViewParts::Text const& itemImage,
                        ItemViewParts::Text const& typeImage, ItemViewParts::Text const& name,
                        ItemViewParts::Text const& mainDescription, ItemViewParts::Text const& subDescription,
                        float maxWidth);

private:
    UILiteLabel* mName = nullptr;
    UILiteLabel* mMain = nullptr;
    UILiteLabel* mSub = nullptr;
    UILiteImageView* mPicture = nullptr;
    UILiteImageView* mTypeIcon = nullptr;
    UILiteView* mContainer = nullptr;
};

class WideDescriptionView : public ItemDescriptionView
{
public:
    WideDescriptionView(ItemViewParts::Text const& itemImage, ItemViewParts::Text const& typeImage,
                        ItemViewParts::Text const& name, ItemViewParts::Text const& mainDescription,
                        ItemViewParts::Text const& subDescription, float maxWidth);
};
