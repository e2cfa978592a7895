#pragma once
// STAND-IN: replaced by the main menu's ItemDescriptionView and WideDescriptionView.
// A lite row describing an item: its picture (100 x 75) with an optional type badge (20 x 20)
// in the picture's lower right corner, and beside it the name, the main description and an
// optional sub-description, wrapped to the row's width limit. The wide form gives the texts the
// whole width below the name line when the picture leaves them little room.

#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteView.h"

#include <optional>
#include <string>

class ItemDescriptionView : public UILiteView
{
public:
    static constexpr float kImageWidth = 100;
    static constexpr float kImageHeight = 75;
    static constexpr float kTypeImageSize = 20;

    // initWithItemImage:typeImage:name:mainDescription:subDescription:maxWidth:
    ItemDescriptionView(std::string const& itemImage, std::optional<std::string> const& typeImage,
                        std::string const& name, std::string const& mainDescription,
                        std::optional<std::string> const& subDescription, float maxWidth);

    UILiteLabel* nameLabel() const { return mName.get(); }
    UILiteLabel* mainDescriptionLabel() const { return mMain.get(); }
    UILiteLabel* subDescriptionLabel() const { return mSub.get(); }
    bool hasTypeImage() const { return mHasTypeImage; }

private:
    ns::Ref<UILiteLabel> mName;
    ns::Ref<UILiteLabel> mMain;
    ns::Ref<UILiteLabel> mSub;
    bool mHasTypeImage = false;
};

class WideDescriptionView : public ItemDescriptionView
{
public:
    using ItemDescriptionView::ItemDescriptionView;
};
