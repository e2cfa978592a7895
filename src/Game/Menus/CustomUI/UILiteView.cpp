/*
 * Implements a tree of lightweight views that share one wrapper view for display. Parents hold
 * references to their children, while children point back without owning. The final frame is not
 * stored: calcFrame works it out from the parent's frame on each draw and touch, so both walk down
 * from the root. Change notices climb instead, up to the nearest wrapper or the root.
 */
#include "Game/Menus/CustomUI/UILiteView.h"

#include "Game/Menus/CustomUI/UIAssert.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"

#include <algorithm>

namespace {

// Size and placement along one axis (x with widths, y with heights).
void placeAlongAxis(int alignment, float offset, float parentStart, float parentSize, float& size, float& start)
{
    // In a parent starting at 10 and 300 long, a size of 100 with offset 20 starts at 30 when
    // aligned left, at 10 + 300 - 20 - 100 = 190 when aligned right, and at 110 when centred.
    // Centring ignores the offset. The size is cut to the room left, so it must be settled before
    // the right and centre starts are computed.
    switch (alignment) {
    case UILiteView::AlignLeftOrTop:
        start = parentStart + offset;
        size = std::min(size, parentSize - offset);
        break;
    case UILiteView::AlignRightOrBottom:
        size = std::min(size, parentSize - offset);
        start = parentStart + parentSize - offset - size;
        break;
    case UILiteView::AlignCentre:
        size = std::min(size, parentSize);
        start = parentStart + (parentSize - size) * 0.5f;
        break;
    default:
        UI_ASSERT(false, "!\"Invalid alignment\"");
    }
}

} // namespace

ns::Ref<UILiteView> UILiteView::emptyView()
{
    ns::Ref<UILiteView> view = ns::make<UILiteView>(ui::Rect{});
    return view;
}

UILiteView::UILiteView() = default;

UILiteView::UILiteView(ui::Rect const& frame) : mRect(frame) {}

UILiteView::UILiteView(ui::Rect const& frame, std::vector<ns::Ref<UILiteView>> children)
    : mRect(frame), mChildren(std::move(children))
{
    // Children must not be null and must not belong to another parent.
    for (ns::Ref<UILiteView> const& child : mChildren)
        child->_setParent(this);
}

UILiteView::~UILiteView()
{
    // Children may be referenced elsewhere and live on, so their pointer to this parent is
    // cleared.
    for (ns::Ref<UILiteView> const& child : mChildren)
        child->mParent = nullptr;
}

void UILiteView::_setParent(UILiteView* newParent)
{
    // Moving a child straight from one parent to another is refused; it has to be removed from the
    // first one before.
    UI_ASSERT(mParent == nullptr || mParent == newParent || newParent == nullptr,
              "mParent == nil || mParent == newParent || newParent == nil");
    mParent = newParent;
}

void UILiteView::addChild(UILiteView* child)
{
    if (!child)
        return;
    child->_setParent(this);
    mChildren.emplace_back(child);
}

void UILiteView::addChildInBack(UILiteView* child)
{
    if (!child)
        return;
    if (mChildren.empty()) {
        addChild(child);
        return;
    }
    // The front of the list is drawn first, so it lies behind the others, and it is offered
    // touches last.
    child->_setParent(this);
    mChildren.insert(mChildren.begin(), ns::Ref<UILiteView>(child));
}

void UILiteView::removeChild(UILiteView* child)
{
    if (!child)
        return;
    // Keep the child alive until it is fully detached.
    ns::Ref<UILiteView> keep(child);
    auto it = std::find_if(mChildren.begin(), mChildren.end(),
                           [child](ns::Ref<UILiteView> const& c) { return c.get() == child; });
    if (it == mChildren.end())
        return;
    child->_setParent(nullptr);
    mChildren.erase(it);
}

void UILiteView::removeAllChildren()
{
    std::vector<ns::Ref<UILiteView>> old;
    // The list is emptied before the children are detached, and the local copy keeps them alive
    // until the method ends.
    old.swap(mChildren);
    for (ns::Ref<UILiteView> const& child : old)
        child->_setParent(nullptr);
}

void UILiteView::removeFromParent()
{
    if (mParent)
        mParent->removeChild(this);
}

bool UILiteView::hasFrame() const
{
    return mRect.x() != 0 || mRect.y() != 0 || mRect.width() != 0 || mRect.height() != 0;
}

// Alphas multiply up to the root: 0.5 inside a parent of 0.3 gives 0.15.
float UILiteView::calcAccumulatedAlpha() const { return mParent ? mAlpha * mParent->calcAccumulatedAlpha() : mAlpha; }

ui::Rect UILiteView::calcFrame(ui::Rect const& parent) const
{
    ui::Rect extent;
    // Measuring walks the whole subtree, so it is done only when a missing size has to come from
    // the content. With alignment 0 a missing size fills the parent instead.
    if ((mRect.width() <= 0 && mHorizontalAlignment != 0) || (mRect.height() <= 0 && mVerticalAlignment != 0))
        extent = calcSmallestEncompassingFrame();

    float w = mRect.width() > 0 ? mRect.width() : (mHorizontalAlignment != 0 ? extent.width() : parent.width());
    float h = mRect.height() > 0 ? mRect.height() : (mVerticalAlignment != 0 ? extent.height() : parent.height());
    float x = 0;
    float y = 0;
    placeAlongAxis(mHorizontalAlignment, mRect.x(), parent.x(), parent.width(), w, x);
    placeAlongAxis(mVerticalAlignment, mRect.y(), parent.y(), parent.height(), h, y);
    return {x, y, w, h};
}

ui::Rect UILiteView::calcSmallestIndividualFrame(float) const { return {}; }

ui::Rect UILiteView::calcSmallestEncompassingFrame() const
{
    return calcSmallestEncompassingFrameInternal({0, 0}, -1.0f);
}

ui::Rect UILiteView::calcSmallestEncompassingFrameWithMaxWidth(float maxWidth) const
{
    return calcSmallestEncompassingFrameInternal({0, 0}, maxWidth);
}

// Builds the union of the view's own content and its children's rectangles. The width and height
// in mRect play no part. The width limit shrinks by the accumulated x before the view's own
// content is measured.
ui::Rect UILiteView::calcSmallestEncompassingFrameInternal(ui::Point accumulated, float maxWidth) const
{
    ui::Point origin{accumulated.x + mRect.x(), accumulated.y + mRect.y()};
    ui::Rect r = calcSmallestIndividualFrame(maxWidth - origin.x);
    for (ns::Ref<UILiteView> const& child : mChildren) {
        ui::Rect q = child->calcSmallestEncompassingFrameInternal(origin, maxWidth).offsetBy(origin.x, origin.y);
        // Moving the left edge has to widen the rectangle as well, or its right edge would move
        // too: x 0 and width 50 joined with x -10 becomes x -10 and width 60. The right edge test
        // below relies on this updated x.
        if (q.x() < r.x()) {
            r.size.width += r.x() - q.x();
            r.origin.x = q.x();
        }
        if (q.x() + q.width() > r.x() + r.width())
            r.size.width = q.x() + q.width() - r.x();
        if (q.y() < r.y()) {
            r.size.height += r.y() - q.y();
            r.origin.y = q.y();
        }
        if (q.y() + q.height() > r.y() + r.height())
            r.size.height = q.y() + q.height() - r.y();
    }
    return r;
}

// Tests against a fixed area of 320 by 480. A rectangle that just touches the border, such as one
// at x 320, still counts as on screen.
bool UILiteView::isOnScreen(ui::Rect const& r)
{
    return !(r.x() > 320 || r.y() > 480 || r.x() + r.width() < 0 || r.y() + r.height() < 0);
}

void UILiteView::drawRect(ui::Rect const& parentRect)
{
    ui::Rect frame = calcFrame(parentRect);
    // Skipping the view skips its children too, even one that would reach back onto the screen.
    if (!isOnScreen(frame))
        return;
    drawContent(frame);
    drawChildren(frame);
}

void UILiteView::drawChildren(ui::Rect const& frame)
{
    // A copy: drawing code may change the tree.
    std::vector<ns::Ref<UILiteView>> children = mChildren;
    for (ns::Ref<UILiteView> const& child : children)
        child->drawRect(frame);
}

bool UILiteView::touchBeganAtPoint(ui::Point point, ui::Rect const& parentRect)
{
    ui::Rect frame = calcFrame(parentRect);
    if (!frame.contains(point))
        return false;
    // A view with a callback takes the touch itself, and its children are not asked. The reference
    // keeps it alive if the callback removes it from the tree.
    if (mTouchedCallback.isSet()) {
        ns::Ref<UILiteView> keep(this);
        mTouchedCallback.perform(this);
        return true;
    }
    std::vector<ns::Ref<UILiteView>> children = mChildren;
    // Runs from the last child to the first, the reverse of drawing, so the topmost view gets the
    // touch first.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->touchBeganAtPoint(point, frame))
            return true;
    return false;
}

UILiteWrapperView* UILiteView::getWrapper() const
{
    if (mWrapper)
        return mWrapper;
    return mParent ? mParent->getWrapper() : nullptr;
}

void UILiteView::requestDraw()
{
    // A tree that is not attached to a wrapper has nothing to redraw, so the request is dropped.
    if (UILiteWrapperView* wrapper = getWrapper())
        wrapper->setNeedsDisplay();
}

// The notice climbs before the view's own callback runs, so callbacks fire from the top down. A
// change deep inside a table row thus reaches the row's callback, which the section listens to.
// The climb ends at a view that has a wrapper.
void UILiteView::requestLayout()
{
    ns::Ref<UILiteView> keep(this);
    if (mWrapper)
        mWrapper->onWrappedViewChangedLayout();
    else if (mParent)
        mParent->requestLayout();
    mOnLayoutChangedCallback.perform();
}

void UILiteView::onViewChanged()
{
    requestLayout();
    requestDraw();
}
