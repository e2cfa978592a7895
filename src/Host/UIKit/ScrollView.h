#pragma once
// A scroll view: shows its content (its subviews) through its bounds, whose origin is the
// content offset. Dragging a touch that began anywhere inside it by more than a few points
// scrolls (the view under the finger is told the touch was cancelled). Offsets stay within
// the content; paging snaps to whole pages when the finger lifts.

#include "Host/UIKit/View.h"

namespace ui {

class ScrollView;

class ScrollViewDelegate
{
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
};

class ScrollView : public View
{
public:
    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& insets) { m_contentInset = insets; }
    // The largest offset (never below the smallest).
    Point maximumContentOffset() const;
    Point minimumContentOffset() const { return {-m_contentInset.left, -m_contentInset.top}; }

    ScrollViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool on) { m_pagingEnabled = on; }
    bool isDirectionalLockEnabled() const { return m_directionalLock; }
    void setDirectionalLockEnabled(bool on) { m_directionalLock = on; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool on) { m_bounces = on; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool on) { m_scrollsToTop = on; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool on) { m_showsVertical = on; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool on) { m_showsHorizontal = on; }
    bool isDragging() const { return m_dragging; }
    void scrollRectToVisible(const Rect& rect, bool animated);
    // Bands along its top and bottom edges that bars in front of it cover: the content is not
    // drawn and takes no touches there, and its end scrolls up clear of the lower band.
    void setCoveredBands(float top, float bottom);
    float coveredTop() const { return m_coveredTop; }
    float coveredBottom() const { return m_coveredBottom; }
    bool pointInside(Point point, const Event* event) const override;
    // Scrolling on, and content taller than the view: a wheel scrolls it.
    bool scrollsVertically() const;
    // Moves the content offset by `delta`, kept within the content (the mouse wheel).
    void scrollBy(Point delta);

    bool observeTouch(Touch& touch) override;
    // Touches taken over are handled in observeTouch; none go further up.
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}

    // Points a finger must travel before a drag starts.
    static constexpr float kDragSlop = 10;
    static constexpr double kScrollAnimationDuration = 0.3;

protected:
    Point clampedOffset(Point offset) const;
    virtual void didScroll();

private:
    Size m_contentSize;
    EdgeInsets m_contentInset;
    ScrollViewDelegate* m_delegate = nullptr;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_directionalLock = false;
    bool m_bounces = true;
    bool m_scrollsToTop = true;
    bool m_showsVertical = true;
    bool m_showsHorizontal = true;
    bool m_dragging = false;
    const Touch* m_tracked = nullptr;
    Point m_dragStartOffset;
    int m_lockedAxis = 0; // 0 none, 1 horizontal, 2 vertical
    float m_coveredTop = 0;
    float m_coveredBottom = 0;
};

} // namespace ui
