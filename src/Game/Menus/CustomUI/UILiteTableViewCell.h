#pragma once
// A table row that draws one lite view tree in a skinned cell: a stretched background image
// view as the root of a wrapper, a padded view inside it, and the row's lite view inside that.

#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"
#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/TableViewCell.h"

class UILiteTableViewCell : public ui::TableViewCell
{
public:
    UILiteTableViewCell(ui::Rect const& frame, std::string reuseIdentifier, UISkin* skin);

    void setupCellWithView(UILiteView* view, ns::Ref<ui::Image> backgroundImage, float cellHeight);
    void positionViews(float height);
    float leftPadding() const;
    float contentAreaWidth() const;
    float rightPadding() const;

    void setSelected(bool selected, bool animated) override;
    void prepareForReuse() override;
    bool selectable() const { return mSelectable; }
    void setSelectable(bool on) { mSelectable = on; }

    UILiteWrapperView* wrapper() const { return mView.get(); }
    UILiteImageView* backgroundLiteView() const { return mBackgroundView.get(); }
    UILiteView* paddedLiteView() const { return mPaddedLiteView.get(); }
    UILiteView* liteContentView() const { return mLiteContentView.get(); }
    ui::View* selectedView() const { return mSelectedView.get(); }

private:
    ns::Ref<UILiteWrapperView> mView;
    ns::Ref<ui::View> mSelectedView;
    ns::Ref<UILiteImageView> mBackgroundView;
    ns::Ref<UILiteView> mPaddedLiteView;
    ns::Ref<UILiteView> mLiteContentView;
    ns::Ref<UISkin> mSkin;
    bool mSelectable = false;
};
