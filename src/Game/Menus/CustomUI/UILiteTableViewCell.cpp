/*
 * Sets up a fixed tree of lite views once and swaps only the row's content and background image
 * afterwards. setupCellWithView() puts the content into the padded view, and positionViews() then
 * derives the frames from the skin's borders and paddings. Selection is shown by a separate
 * translucent platform view slid in behind the wrapper. prepareForReuse() empties the tree but
 * leaves its structure in place for the next set-up.
 */
#include "Game/Menus/CustomUI/UILiteTableViewCell.h"

#include "Game/Menus/CustomUI/UIAssert.h"

UILiteTableViewCell::UILiteTableViewCell(ui::Rect const& frame, std::string reuseIdentifier, UISkin* skin)
    : ui::TableViewCell(frame, std::move(reuseIdentifier)), mSkin(skin)
{
    mBackgroundView = ns::make<UILiteImageView>(ui::Rect{}, nullptr, UILiteImageView::Stretched);
    mPaddedLiteView = ns::make<UILiteView>(ui::Rect{});
    mBackgroundView->addChild(mPaddedLiteView.get());
    mView = ns::make<UILiteWrapperView>(frame, mBackgroundView.get());
    mView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    mView->setBackgroundColor(ui::Color::clearColor());
    // The wrapper covers the selection view, so it must stay see-through for the highlight to
    // show.
    mView->setOpaque(false);
    mView->setClipsToBounds(false);
    contentView()->addSubview(mView.get());
    mSelectedView = ui::View::create();
    mSelectedView->setBackgroundColor(ui::Color::white(1, 0.2f));
    // The platform's own highlight is not shown.
    ns::Ref<ui::View> background = ui::View::create();
    background->setBackgroundColor(ui::Color::clearColor());
    setBackgroundView(background.get());
    ns::Ref<ui::View> selectedBackground = ui::View::create();
    selectedBackground->setBackgroundColor(ui::Color::clearColor());
    setSelectedBackgroundView(selectedBackground.get());
}

// A left border of 16 gives 6; without a skin there is no padding.
float UILiteTableViewCell::leftPadding() const { return mSkin ? static_cast<float>(mSkin->boxBorderLeft() - 10) : 0; }

float UILiteTableViewCell::contentAreaWidth() const
{
    // A 320 wide cell with borders of 16 leaves 288. At width 0 the result is negative, -32, which
    // setSelected() has to allow for.
    return mSkin ? frame().width() - static_cast<float>(mSkin->boxBorderLeft() + mSkin->boxBorderRight())
                 : frame().width();
}

float UILiteTableViewCell::rightPadding() const { return mSkin ? static_cast<float>(mSkin->boxBorderRight()) : 0; }

void UILiteTableViewCell::setupCellWithView(UILiteView* view, ns::Ref<ui::Image> backgroundImage, float cellHeight)
{
    UI_ASSERT(mBackgroundView, "mBackgroundView");
    mBackgroundView->setImage(std::move(backgroundImage));
    // Holds the view before it is detached, as its old parent may own the last reference. A null
    // view simply leaves the row empty.
    ns::Ref<UILiteView> content(view);
    if (content)
        content->removeFromParent();
    mPaddedLiteView->removeAllChildren();
    if (content)
        mPaddedLiteView->addChild(content.get());
    positionViews(cellHeight);
    mView->setNeedsLayout();
    mView->setNeedsDisplay();
    mLiteContentView = content;
}

void UILiteTableViewCell::positionViews(float height)
{
    if (!mSkin)
        return;
    ui::Rect w = mView->frame();
    mView->setFrame({w.x(), w.y(), w.width(), w.height() + 1});
    float area = contentAreaWidth();
    // The background starts at the left padding and the padded view is placed relative to it, so
    // borders count here and inner paddings below.
    mBackgroundView->setFrame({leftPadding(), 0, area, height});
    float const pl = static_cast<float>(mSkin->innerPaddingLeft());
    float const pr = static_cast<float>(mSkin->innerPaddingRight());
    float const pt = static_cast<float>(mSkin->innerPaddingTop());
    float const pb = static_cast<float>(mSkin->innerPaddingBottom());
    // Area 288 and height 44 with paddings of 5 all round give a content frame of 278 by 34.
    mPaddedLiteView->setFrame({pl, pt, area - pl - pr, height - pt - pb});
}

void UILiteTableViewCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    // Rows are not selectable by default; for those, and on deselection, the highlight is taken
    // away.
    if (selected && mSelectable) {
        // The background's resolved frame: its stored width is 0 or less while the cell had no
        // width at set-up, which would leave the highlight invisible.
        ui::Rect b = mView->bounds();
        ui::Rect background = mBackgroundView->calcFrame({0, 0, b.width(), b.height()});
        // The resolved frame is in the wrapper's coordinates, while the highlight is a sibling of
        // the wrapper, hence the offset.
        mSelectedView->setFrame(background.offsetBy(mView->frame().x(), mView->frame().y()));
        // Index 0 puts it at the back, so the row's text and images draw over it.
        contentView()->insertSubview(mSelectedView.get(), 0);
    } else {
        mSelectedView->removeFromSuperview();
    }
}

void UILiteTableViewCell::prepareForReuse()
{
    mBackgroundView->setImage(nullptr);
    mLiteContentView = nullptr;
    mPaddedLiteView->removeAllChildren();
}
