#pragma once
// A paging scroll view that scrolls only from touches on views carrying its scroll-handle tag;
// touches elsewhere stay with the content.

#include "Host/UIKit/ScrollView.h"

class UIScrollHandleView : public ui::ScrollView
{
public:
    UIScrollHandleView(ui::Rect const& frame, int scrollHandleTag);
    int scrollHandleTag() const { return mScrollHandleTag; }
    bool observeTouch(ui::Touch& touch) override;

private:
    int mScrollHandleTag;
};
