#pragma once
// A page indicator made of one icon per page, in a row or a column: the shown page at full
// alpha, the others faded. A touch that ends before its middle goes one page back, after it
// one page on.

#include "Host/UIKit/Control.h"
#include "Host/UIKit/Image.h"

#include <string>
#include <vector>

class UIPageControlIcons : public ui::Control
{
public:
    UIPageControlIcons(ui::Rect const& frame, bool isOrientedHorizontally);

    void pushPage(std::string const& imageName);
    int numberOfPages() const { return static_cast<int>(_indicatorFileNames.size()); }
    int currentPage() const { return _currentPage; }
    // Clamped to the pages there are (0 without pages).
    void setCurrentPage(int page);
    int displayedPage() const { return _displayedPage; }
    void updateCurrentPageDisplay();
    bool hidesForSinglePage() const { return _hidesForSinglePage; }
    void setHidesForSinglePage(bool on) { _hidesForSinglePage = on; }
    bool defersCurrentPageDisplay() const { return _defersCurrentPageDisplay; }
    void setDefersCurrentPageDisplay(bool on) { _defersCurrentPageDisplay = on; }
    ui::Size indicatorGroupDimensions() const { return _indicatorGroupDimensions; }
    bool isOrientedHorizontally() const { return _isOrientedHorizontally; }
    // The icon rects as drawn (empty when nothing is drawn).
    std::vector<ui::Rect> indicatorRects() const;

    void drawRect(cg::Context& context, ui::Rect const& rect) override;
    void touchesEnded(ui::TouchSet const& touches, ui::Event const& event) override;

private:
    std::vector<ns::Ref<ui::Image>> _indicators;
    std::vector<std::string> _indicatorFileNames;
    int _indicatorPadding = 5;
    int _currentPage = 0;
    int _displayedPage = 0;
    bool _hidesForSinglePage = false;
    bool _defersCurrentPageDisplay = false;
    ui::Size _indicatorGroupDimensions;
    bool _isOrientedHorizontally;
};
