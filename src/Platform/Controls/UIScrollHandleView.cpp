/*
 * Filters touches by the touched view's tag before the base scroll view tracks them.
 */
#include "Platform/Controls/UIScrollHandleView.h"

#include "Host/UIKit/Touch.h"

UIScrollHandleView::UIScrollHandleView(ui::Rect const& frame, int scrollHandleTag)
    : ui::ScrollView(frame), mScrollHandleTag(scrollHandleTag)
{}

bool UIScrollHandleView::observeTouch(ui::Touch& touch)
{
    ui::View* touched = touch.view();
    // Only the touched view's own tag counts, not its ancestors'.
    if (touched && touched != this && touched->tag() != mScrollHandleTag)
        return false;
    return ui::ScrollView::observeTouch(touch);
}
