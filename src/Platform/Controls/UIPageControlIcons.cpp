/*
 * Keeps two page numbers, the chosen one and the drawn one, and lays the icons out centred along
 * its axis. Choosing a page, by call or by touch, clamps it and, if it differs from the drawn one
 * and display is not deferred, sends the value-changed event and redraws. Drawing takes its
 * geometry from indicatorRects, which relies on the group size that pushPage keeps up to date.
 */
#include "Platform/Controls/UIPageControlIcons.h"

#include "Host/UIKit/Touch.h"

#include <algorithm>

UIPageControlIcons::UIPageControlIcons(ui::Rect const& frame, bool isOrientedHorizontally)
    : ui::Control(frame), _isOrientedHorizontally(isOrientedHorizontally)
{
    setBackgroundColor(ui::Color::clearColor());
    setOpaque(false);
}

void UIPageControlIcons::pushPage(std::string const& imageName)
{
    _indicatorFileNames.push_back(imageName);
    _indicators.push_back(ui::Image::imageNamed(imageName));
    float width = 0, height = 0;
    for (ns::Ref<ui::Image> const& icon : _indicators) {
        ui::Size size = icon ? icon->size() : ui::Size{0, 0};
        width += size.width;
        height += size.height;
    }
    // Gaps exist only between icons: three icons need 2 * 5 = 10 points, a single one needs none.
    float padding = static_cast<float>(_indicatorPadding * (static_cast<int>(_indicators.size()) - 1));
    if (_isOrientedHorizontally)
        width += padding;
    else
        height += padding;
    _indicatorGroupDimensions = {width, height};
    setNeedsDisplay();
}

void UIPageControlIcons::setCurrentPage(int page)
{
    int pages = numberOfPages();
    _currentPage = pages == 0 ? 0 : std::clamp(page, 0, pages - 1);
    // Choosing the page already displayed sends no event, which ends the round trip between
    // indicator and scroll view.
    if (_currentPage != _displayedPage && !_defersCurrentPageDisplay)
        updateCurrentPageDisplay();
}

void UIPageControlIcons::updateCurrentPageDisplay()
{
    // Handlers run before _displayedPage changes, so during the event currentPage() is the new
    // page and displayedPage() still the old one.
    sendActionsForControlEvents(ui::ControlEventValueChanged);
    _displayedPage = _currentPage;
    setNeedsDisplay();
}

std::vector<ui::Rect> UIPageControlIcons::indicatorRects() const
{
    std::vector<ui::Rect> rects;
    int pages = numberOfPages();
    if (pages == 0 || (pages == 1 && _hidesForSinglePage))
        return rects;
    ui::Rect b = bounds();
    // With three 20-point icons in a 320-point row the group is 70 wide, so the icons start at
    // 125, 150 and 175.
    float along = _isOrientedHorizontally ? (b.width() - _indicatorGroupDimensions.width) / 2
                                          : (b.height() - _indicatorGroupDimensions.height) / 2;
    for (ns::Ref<ui::Image> const& icon : _indicators) {
        ui::Size size = icon ? icon->size() : ui::Size{0, 0};
        if (_isOrientedHorizontally) {
            rects.push_back({along, (b.height() - size.height) / 2, size.width, size.height});
            along += size.width + static_cast<float>(_indicatorPadding);
        } else {
            rects.push_back({(b.width() - size.width) / 2, along, size.width, size.height});
            along += size.height + static_cast<float>(_indicatorPadding);
        }
    }
    return rects;
}

void UIPageControlIcons::drawRect(cg::Context&, ui::Rect const&)
{
    std::vector<ui::Rect> rects = indicatorRects();
    // Rects and icons share indices; an icon whose image is null keeps a zero-sized slot but is
    // not drawn.
    for (size_t i = 0; i < rects.size(); ++i)
        if (_indicators[i])
            _indicators[i]->drawInRect(rects[i], cg::kBlendModeNormal,
                                       static_cast<int>(i) == _displayedPage ? 1.0f : 0.25f);
}

void UIPageControlIcons::touchesEnded(ui::TouchSet const& touches, ui::Event const& event)
{
    ui::Control::touchesEnded(touches, event);
    if (touches.empty())
        return;
    ui::Point p = touches.front()->locationInView(this);
    ui::Rect b = bounds();
    bool before = _isOrientedHorizontally ? p.x < b.width() / 2 : p.y < b.height() / 2;
    setCurrentPage(_currentPage + (before ? -1 : 1));
}
