/*
 * Builds a box of plain subviews around one wrapped view and takes that view in as its own child.
 * Construction and every layout pass lead to redecorate(), which compares the content's size and
 * the stored origin with the last result and stops when they match. Otherwise it tears the old box
 * down, sizes itself from the skin's borders and paddings, and adds the parts back to front:
 * backgrounds, wrapped view, header label, edges, corners. mDecorationViews lists what must go at
 * the next rebuild; the wrapped view is kept apart from it.
 */
#include "Game/Menus/CustomUI/UIDecoratedView.h"

#include "Host/UIKit/ImageView.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/Screen.h"

#include <algorithm>

ns::Ref<UIDecoratedView> UIDecoratedView::decorationViewAroundView(ui::View* view, UISkin* skin,
                                                                   std::optional<std::string> headerText,
                                                                   bool wantOpaque)
{
    return ns::make<UIDecoratedView>(view, skin, std::move(headerText), wantOpaque);
}

UIDecoratedView::UIDecoratedView(ui::View* viewToDecorate, UISkin* skin, std::optional<std::string> headerText,
                                 bool wantOpaque)
    : mSkin(skin), mHeaderText(std::move(headerText)), mDecoratedView(viewToDecorate), mWantOpaque(wantOpaque)
{
    // Taken once, here: after redecorate() the wrapped view's frame is relative to this view, so
    // its origin no longer gives the place on screen.
    if (mDecoratedView)
        mOrigin = mDecoratedView->frame().origin;
    redecorate();
}

void UIDecoratedView::layoutSubviews()
{
    redecorate();
    ui::View::layoutSubviews();
    // A rebuild may have changed this view's own frame, so the parent gets a chance to lay out
    // around it.
    if (ui::View* parent = superview())
        parent->setNeedsLayout();
}

void UIDecoratedView::removeDecoration()
{
    for (ns::Ref<ui::View> const& view : mDecorationViews)
        view->removeFromSuperview();
    mDecorationViews.clear();
    // The wrapped view is detached only while it is still a child here; if it has been moved to
    // another parent it stays there. mDecoratedView keeps its reference, so redecorate() can add
    // it again.
    if (mDecoratedView && mDecoratedView->superview() == this)
        mDecoratedView->removeFromSuperview();
}

void UIDecoratedView::addDecorationView(ui::View* view)
{
    if (!view)
        return;
    // Each new part goes on top of the earlier ones, so the order of calls sets what covers what.
    addSubview(view);
    mDecorationViews.emplace_back(view);
}

ns::Ref<ui::View> UIDecoratedView::conditionallyCreateOpaqueImageView(ui::Rect const& rect, unsigned boxPart) const
{
    // In opaque mode a black view stands in for the background image. The caller still requires
    // that the image exists, so a part the skin lacks gets no black view either.
    if (mWantOpaque) {
        ns::Ref<ui::View> black = ui::View::create(rect);
        black->setBackgroundColor(ui::Color::blackColor());
        black->setOpaque(true);
        return black;
    }
    auto image = ns::make<ui::ImageView>(rect);
    image->setImage(ns::Ref<ui::Image>(mSkin->getBoxPartImage(boxPart)));
    return image;
}

ns::Ref<ui::View> UIDecoratedView::cornerView(unsigned part, ui::Rect const& rect) const
{
    ns::Ref<ui::View> clip = ui::View::create(rect);
    clip->setClipsToBounds(true);
    clip->setBackgroundColor(ui::Color::clearColor());
    clip->setOpaque(false);
    auto image = ns::make<ui::ImageView>(ns::Ref<ui::Image>(mSkin->getBoxPartImage(part)));
    if (part == UISkin::BottomLeftCorner || part == UISkin::BottomRightCorner) {
        ui::Rect f = image->frame();
        // With a corner rect 12 high and an image 20 high, y is -8: the top 8 are clipped and the
        // bottom edges meet.
        image->setFrame({0, rect.height() - f.height(), f.width(), f.height()});
    }
    clip->addSubview(image.get());
    return clip;
}

void UIDecoratedView::redecorate()
{
    if (!mDecoratedView || !mSkin)
        return;
    // Read before removeDecoration() and before the new frame is set, since this size is the input
    // for the whole box.
    ui::Size content = mDecoratedView->frame().size;
    ui::Rect area{mOrigin, content};
    if (area == mContentArea)
        return;
    mContentArea = area;
    removeDecoration();

    mDecoratedView->setBackgroundColor(ui::Color::clearColor());
    mDecoratedView->setOpaque(false);

    UISkin const& skin = *mSkin;
    float const screenWidth = ui::Screen::mainScreen().bounds().width();
    // The header takes up space only if there is a text and the skin gives its rect a height.
    float header = mHeaderText && skin.headerTextRect().height() > 0 ? skin.headerTextRect().height() : 0;
    float height = header + static_cast<float>(skin.boxBorderTop()) + content.height +
                   static_cast<float>(skin.boxBorderBottom() + skin.innerPaddingTop() + skin.innerPaddingBottom());
    // Capped at the screen: content 300 with borders of 10 and paddings of 5 on both sides needs
    // 330, but gets 320 on a screen that wide.
    float width =
        std::min(static_cast<float>(skin.boxBorderLeft()) + content.width +
                     static_cast<float>(skin.boxBorderRight() + skin.innerPaddingLeft() + skin.innerPaddingRight()),
                 screenWidth);
    // Shifts the box left where it would run past the right screen edge: width 300 at x 40 on a
    // 320 screen moves to x 20.
    float x = std::min(mOrigin.x, screenWidth - width);
    setFrame({x, mOrigin.y, width, height});
    setBackgroundColor(ui::Color::clearColor());
    setOpaque(false);

    ui::Rect const box{0, 0, width, height};
    for (unsigned part : {UISkin::BackgroundTop, UISkin::BackgroundBottom, UISkin::MiddleBackground})
        if (skin.getBoxPartImage(part))
            addDecorationView(conditionallyCreateOpaqueImageView(skin.getRectForBoxPart(part, box), part).get());

    float sideInsets = static_cast<float>(skin.boxBorderLeft() + skin.boxBorderRight() + skin.innerPaddingLeft() +
                                          skin.innerPaddingRight());
    // Whatever the screen cap took away comes off the content: a 320 box with 30 of insets leaves
    // 290. The height is passed on unchanged.
    mDecoratedView->setFrame({static_cast<float>(skin.boxBorderLeft() + skin.innerPaddingLeft()),
                              header + static_cast<float>(skin.boxBorderTop() + skin.innerPaddingTop()),
                              width - sideInsets, content.height});
    addSubview(mDecoratedView.get());
    // The framed view's width may have changed: remember the size it has now, so the next
    // layout pass does not decorate again for the same content.
    mContentArea.size = mDecoratedView->frame().size;

    if (mHeaderText) {
        auto label = ns::make<ui::Label>(skin.headerTextRect());
        label->setText(*mHeaderText);
        UISkin::formatLabelAsTableHeader(label.get());
        label->setTextAlignment(ui::TextAlignment::Center);
        addDecorationView(label.get());
    }
    // Walks the part codes as numbers, so the edges must stay consecutive in UISkin, as must the
    // corners in the loop below.
    for (unsigned part = UISkin::LeftEdge; part <= UISkin::BottomEdge; ++part) {
        if (!skin.getBoxPartImage(part))
            continue;
        auto image = ns::make<ui::ImageView>(skin.getRectForBoxPart(part, box));
        image->setImage(ns::Ref<ui::Image>(skin.getBoxPartImage(part)));
        addDecorationView(image.get());
    }
    for (unsigned part = UISkin::TopLeftCorner; part <= UISkin::BottomRightCorner; ++part)
        if (skin.getBoxPartImage(part))
            addDecorationView(cornerView(part, skin.getRectForBoxPart(part, box)).get());
}
