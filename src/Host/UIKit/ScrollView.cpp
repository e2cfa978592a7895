/*
 * Scrolls content by moving the origin of the view's own bounds, which is the content offset.
 * Jumps, wheel steps, drags and page snaps all end in setContentOffset(Point), which asks for
 * layout and reports through didScroll. That setter does not clamp, so code that must respect the
 * limits passes through clampedOffset first. In observeTouch one touch at a time is followed from
 * its start, and the result is true only for the move that turns it into a drag.
 */
#include "Host/UIKit/ScrollView.h"

#include "Host/UIKit/ViewAnimation.h"

#include <algorithm>
#include <cmath>

namespace ui {

ScrollView::ScrollView(const Rect& frame) : View(frame)
{
    setClipsToBounds(true);
    setMultipleTouchEnabled(true);
}

ScrollView::~ScrollView() = default;

void ScrollView::setContentSize(Size size)
{
    m_contentSize = size;
    setNeedsLayout();
}

// The outer max keeps the end from falling before the start, which std::clamp requires. Content
// 1000 tall with a bottom inset of 20 and a covered band of 50, in a view 400 tall, ends at 670.
Point ScrollView::maximumContentOffset() const
{
    Point min = minimumContentOffset();
    Size b = bounds().size;
    return {std::max(min.x, m_contentSize.width + m_contentInset.right - b.width),
            std::max(min.y, m_contentSize.height + m_contentInset.bottom + m_coveredBottom - b.height)};
}

void ScrollView::setCoveredBands(float top, float bottom)
{
    top = std::max(top, 0.f);
    bottom = std::max(bottom, 0.f);
    if (top == m_coveredTop && bottom == m_coveredBottom)
        return;
    m_coveredTop = top;
    m_coveredBottom = bottom;
    layer().setMaskInsets({top, 0, bottom, 0});
    // An offset past the new end comes back to it.
    Point const offset = contentOffset();
    if (float const end = maximumContentOffset().y; offset.y > end)
        setContentOffset({offset.x, end});
}

bool ScrollView::pointInside(Point point, const Event* event) const
{
    // The point is in bounds coordinates, so the bands move with the offset: at offset 100, a
    // 400-tall view with bands of 20 and 50 accepts y from 120 up to but not including 450.
    Rect const b = bounds();
    return View::pointInside(point, event) && point.y >= b.y() + m_coveredTop && point.y < b.maxY() - m_coveredBottom;
}

Point ScrollView::clampedOffset(Point offset) const
{
    Point min = minimumContentOffset();
    Point max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::setContentOffset(Point offset)
{
    Rect b = bounds();
    if (b.origin == offset)
        return;
    setBounds({offset, b.size});
    setNeedsLayout();
    didScroll();
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    // The stop handler holds a reference so the view outlives the animation, and reads the
    // delegate when it runs, so one set meanwhile gets the call.
    ns::Ref<ScrollView> self(this);
    ViewAnimation::begin("UIScrollViewScrolling");
    ViewAnimation::setDuration(kScrollAnimationDuration);
    ViewAnimation::setDidStop([self](const std::string&, bool, void*) {
        if (self->m_delegate)
            self->m_delegate->scrollViewDidEndScrollingAnimation(*self);
    });
    setContentOffset(offset);
    ViewAnimation::commit();
}

void ScrollView::didScroll()
{
    if (m_delegate)
        m_delegate->scrollViewDidScroll(*this);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    Rect b = bounds();
    Point offset = b.origin;
    // The far edge goes before the near one, so a rect larger than the view shows its start: a
    // 100-tall view at 0 and a rect from 50 to 200 give 100, then 50.
    if (rect.maxY() > b.maxY())
        offset.y = rect.maxY() - b.height();
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    if (rect.maxX() > b.maxX())
        offset.x = rect.maxX() - b.width();
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    setContentOffset(clampedOffset(offset), animated);
}

bool ScrollView::scrollsVertically() const
{
    return m_scrollEnabled && !m_pagingEnabled && maximumContentOffset().y > minimumContentOffset().y;
}

void ScrollView::scrollBy(Point delta)
{
    Point const offset = contentOffset();
    setContentOffset(clampedOffset({offset.x + delta.x, offset.y + delta.y}));
}

bool ScrollView::observeTouch(Touch& touch)
{
    ns::Ref<ScrollView> keep(this);
    switch (touch.phase()) {
    case TouchPhase::Began:
        if (!m_tracked && m_scrollEnabled) {
            m_tracked = &touch;
            m_dragging = false;
            m_lockedAxis = 0;
            m_dragStartOffset = contentOffset();
        }
        return false;
    case TouchPhase::Moved: {
        if (&touch != m_tracked)
            return false;
        Point start = touch.startWindowLocation();
        Point now = touch.windowLocation();
        // Finger movement in the superview's coordinates (untouched by scrolling; a scale
        // or turn of this view itself is not accounted for).
        View* parent = superview();
        Point a = parent ? parent->convertPointFromView(start, nullptr) : start;
        Point b = parent ? parent->convertPointFromView(now, nullptr) : now;
        float dx = b.x - a.x, dy = b.y - a.y;
        Size size = bounds().size;
        bool canX = maximumContentOffset().x > minimumContentOffset().x || m_contentSize.width > size.width;
        bool canY = maximumContentOffset().y > minimumContentOffset().y || m_contentSize.height > size.height;
        bool taking = false;
        if (!m_dragging) {
            // Only travel along an axis that can scroll counts: in a vertical-only view, 30
            // sideways and 4 down is 4, short of the slop of 10.
            if (std::hypot(canX ? dx : 0.f, canY ? dy : 0.f) < kDragSlop)
                return false;
            m_dragging = true;
            taking = true;
            if (m_directionalLock)
                m_lockedAxis = std::fabs(dx) > std::fabs(dy) ? 1 : 2;
            if (m_delegate)
                m_delegate->scrollViewWillBeginDragging(*this);
        }
        // Worked out from the whole travel since the touch began, so movement past an end must be
        // undone before the content moves back. A finger going up 30 from offset 100 gives 130.
        Point offset{m_dragStartOffset.x - (canX && m_lockedAxis != 2 ? dx : 0),
                     m_dragStartOffset.y - (canY && m_lockedAxis != 1 ? dy : 0)};
        setContentOffset(clampedOffset(offset));
        return taking;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (&touch != m_tracked)
            return false;
        m_tracked = nullptr;
        if (m_dragging) {
            // Cleared before the delegate call, so isDragging() is already false there.
            m_dragging = false;
            if (m_delegate)
                m_delegate->scrollViewDidEndDragging(*this, false);
            if (m_pagingEnabled) {
                Size size = bounds().size;
                Point o = contentOffset();
                // Offset 500 in a 320-wide view rounds to page 2, at 640. A zero size keeps the
                // offset and avoids dividing by zero.
                Point page{size.width > 0 ? std::round(o.x / size.width) * size.width : o.x,
                           size.height > 0 ? std::round(o.y / size.height) * size.height : o.y};
                setContentOffset(clampedOffset(page), true);
            }
        }
        return false;
    case TouchPhase::Stationary:
        return false;
    }
    return false;
}

} // namespace ui
