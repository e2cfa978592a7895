/*
 * Connects a lite view tree to the platform's drawing and touch calls. The wrapper holds a counted
 * reference to the root, while the root gets a plain pointer back, which is set and cleared here
 * so that it never outlasts the wrapper. Draws and touches run down into the tree; a layout change
 * comes back up and resizes the wrapper.
 */
#include "Game/Menus/CustomUI/UILiteWrapperView.h"

#include "Host/UIKit/Touch.h"

UILiteWrapperView::UILiteWrapperView(ui::Rect const& frame, UILiteView* liteView) : ui::View(frame)
{
    setLiteView(liteView);
}

UILiteWrapperView::~UILiteWrapperView()
{
    if (mLiteView)
        mLiteView->setWrapper(nullptr);
}

ns::Ref<UILiteWrapperView> UILiteWrapperView::wrapLiteView(UILiteView* root)
{
    ui::Rect stored = root ? root->frame() : ui::Rect{};
    ns::Ref<UILiteWrapperView> wrapper = ns::make<UILiteWrapperView>(stored, root);
    wrapper->setBackgroundColor(ui::Color::clearColor());
    wrapper->setOpaque(false);
    wrapper->setNeedsDisplay();
    // The wrapper has taken over the position, so the root restarts at (0, 0). Otherwise a root at
    // (20, 50) would be offset by that amount twice.
    if (root)
        root->setFrame({0, 0, stored.width(), stored.height()});
    return wrapper;
}

void UILiteWrapperView::setLiteView(UILiteView* liteView)
{
    if (mLiteView)
        mLiteView->setWrapper(nullptr);
    mLiteView = ns::Ref<UILiteView>(liteView);
    if (mLiteView) {
        mLiteView->setWrapper(this);
        setNeedsDisplay();
    }
}

void UILiteWrapperView::onWrappedViewChangedLayout()
{
    if (!mLiteView)
        return;
    ui::Rect f = frame();
    setFrame({f.x(), f.y(), mLiteView->frame().width(), mLiteView->frame().height()});
    setNeedsLayout();
    if (ui::View* parent = superview())
        parent->setNeedsLayout();
}

void UILiteWrapperView::drawRect(cg::Context&, ui::Rect const& rect)
{
    if (mLiteView)
        mLiteView->drawRect(rect);
}

void UILiteWrapperView::touchesBegan(ui::TouchSet const& touches, ui::Event const&)
{
    if (!mLiteView || touches.empty())
        return;
    ui::Point location = touches.front()->locationInView(this);
    ui::Rect b = bounds();
    // A touch callback may replace the tree, so this reference keeps the root alive until the call
    // returns.
    ns::Ref<UILiteView> root = mLiteView;
    root->touchBeganAtPoint(location, {0, 0, b.width(), b.height()});
}
