#pragma once
// A paged container: page views side by side (or stacked) in a paging scroll view, with a
// page indicator of icons beside it that follows and drives the scrolling.

#include "Host/UIKit/ViewController.h"
#include "Platform/Controls/UIPageControlIcons.h"
#include "Platform/Controls/UIScrollHandleView.h"

#include <vector>

class ISerializer;

class UIPagedController : public ui::ViewController, public ui::ScrollViewDelegate
{
public:
    UIPagedController(ui::Rect const& frame, unsigned pageControlSize, bool isOrientedHorizontally,
                      int scrollHandleTag);
    ~UIPagedController() override;

    void addPageController(ui::ViewController* controller, std::string const& iconImageName);
    void addPageView(ui::View* view, std::string const& iconImageName);
    int currentPage() const { return mPageIndicator->currentPage(); }
    void setCurrentPage(int page) { mPageIndicator->setCurrentPage(page); }
    bool isAnimatingPageChanges() const { return mIsAnimatingPageChanges; }
    void setAnimatingPageChanges(bool on) { mIsAnimatingPageChanges = on; }
    UIScrollHandleView* scrollView() const { return mScrollView.get(); }
    UIPageControlIcons* pageIndicator() const { return mPageIndicator.get(); }

    // The shown page under "currentPage"; reading it shows that page without animation.
    void doSerialization(ISerializer* serializer);

    void loadView() override;
    void onPageChanged(ui::Control* sender);
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

private:
    void pageFromScrolling();

    ui::Rect mFrame;
    bool mHorizontal;
    ns::Ref<UIScrollHandleView> mScrollView;
    ns::Ref<UIPageControlIcons> mPageIndicator;
    std::vector<ns::Ref<ui::ViewController>> mViewControllers;
    bool mIsAnimatingPageChanges = true;
};
