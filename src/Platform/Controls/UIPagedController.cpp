/*
 * Couples a paging scroll view and an icon indicator so that either one moves the other. When a
 * drag or a scroll animation ends, the offset is rounded to a page and given to the indicator; if
 * that changes the page, the indicator's value-changed event scrolls to the page's exact offset.
 * The page number lives in the indicator, which is also where serialisation reads and restores it.
 * Both views exist from construction, so pages can be added before the view is loaded.
 */
#include "Platform/Controls/UIPagedController.h"

#include "Kernel/IO/ISerializer.h"

#include <cmath>

UIPagedController::UIPagedController(ui::Rect const& frame, unsigned pageControlSize, bool isOrientedHorizontally,
                                     int scrollHandleTag)
    : mFrame(frame), mHorizontal(isOrientedHorizontally)
{
    float const s = static_cast<float>(pageControlSize);
    // The indicator takes a strip off the far edge: a horizontal 320 by 480 frame with size 20
    // gives a scroll area 460 high and a strip at y = 460.
    ui::Rect scrollRect = mHorizontal ? ui::Rect{0, 0, frame.width(), frame.height() - s}
                                      : ui::Rect{0, 0, frame.width() - s, frame.height()};
    ui::Rect indicatorRect = mHorizontal ? ui::Rect{0, frame.height() - s, frame.width(), s}
                                         : ui::Rect{frame.width() - s, 0, s, frame.height()};
    mScrollView = ns::make<UIScrollHandleView>(scrollRect, scrollHandleTag);
    mScrollView->setPagingEnabled(true);
    mScrollView->setShowsHorizontalScrollIndicator(false);
    mScrollView->setShowsVerticalScrollIndicator(false);
    mScrollView->setScrollsToTop(false);
    mScrollView->setDirectionalLockEnabled(false);
    mScrollView->setDelegate(this);
    mPageIndicator = ns::make<UIPageControlIcons>(indicatorRect, isOrientedHorizontally);
    mPageIndicator->addTarget(this, &UIPagedController::onPageChanged, ui::ControlEventValueChanged);
}

UIPagedController::~UIPagedController()
{
    // Both views are reference-counted and may outlive this controller, so their callbacks into it
    // are cut here.
    mScrollView->setDelegate(nullptr);
    mPageIndicator->removeTarget(this);
}

void UIPagedController::loadView()
{
    ns::Ref<ui::View> root = ui::View::create(mFrame);
    root->setAutoresizesSubviews(true);
    mScrollView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    mPageIndicator->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->addSubview(mScrollView.get());
    root->addSubview(mPageIndicator.get());
    setView(root.get());
}

void UIPagedController::addPageController(ui::ViewController* controller, std::string const& iconImageName)
{
    if (!controller)
        return;
    // Held here because the scroll view is given only the page's view.
    mViewControllers.emplace_back(controller);
    addPageView(controller->view(), iconImageName);
}

void UIPagedController::addPageView(ui::View* page, std::string const& iconImageName)
{
    if (!page)
        return;
    mPageIndicator->pushPage(iconImageName);
    ui::Size content = mScrollView->contentSize();
    ui::Rect f = page->frame();
    ui::Rect bounds = mScrollView->bounds();
    // Content grows by the scroll view's extent, not the page's, so that page starts match the
    // paging stops: at width 320 the second page is placed from x = 320 and the content becomes
    // 640 wide, even if a page is narrower.
    if (mHorizontal) {
        page->setFrame({content.width + f.x(), f.y(), f.width(), f.height()});
        mScrollView->setContentSize({content.width + bounds.width(), std::max(content.height, f.height())});
    } else {
        page->setFrame({f.x(), content.height + f.y(), f.width(), f.height()});
        mScrollView->setContentSize({std::max(content.width, f.width()), content.height + bounds.height()});
    }
    mScrollView->addSubview(page);
}

void UIPagedController::pageFromScrolling()
{
    ui::Rect bounds = mScrollView->bounds();
    float extent = mHorizontal ? bounds.width() : bounds.height();
    if (extent <= 0)
        return;
    float offset = mHorizontal ? mScrollView->contentOffset().x : mScrollView->contentOffset().y;
    // Rounds to the nearest page: at width 320 an offset of 470 gives 1.47 and page 1, while 500
    // gives 1.56 and page 2.
    mPageIndicator->setCurrentPage(static_cast<int>(std::lround(offset / extent)));
}

void UIPagedController::scrollViewDidEndDragging(ui::ScrollView&, bool) { pageFromScrolling(); }

void UIPagedController::scrollViewDidEndScrollingAnimation(ui::ScrollView&) { pageFromScrolling(); }

void UIPagedController::onPageChanged(ui::Control*)
{
    ui::Rect bounds = mScrollView->bounds();
    float page = static_cast<float>(mPageIndicator->currentPage());
    ui::Point offset = mHorizontal ? ui::Point{page * bounds.width(), 0} : ui::Point{0, page * bounds.height()};
    mScrollView->setContentOffset(offset, mIsAnimatingPageChanges);
}

void UIPagedController::doSerialization(ISerializer* serializer)
{
    int page = mPageIndicator->currentPage();
    serializer->io("currentPage", page);
    if (serializer->isReading()) {
        // The caller's animation setting is put back after the jump. The stored page is clamped to
        // the pages already present, so they must be added before reading.
        bool animating = mIsAnimatingPageChanges;
        mIsAnimatingPageChanges = false;
        mPageIndicator->setCurrentPage(page);
        mIsAnimatingPageChanges = animating;
    }
}
