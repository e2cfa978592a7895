#pragma once
// Whether a menu page keeps what scrolls on it between its bars: nothing scrolled may show
// under the title bar (down to its lower edge, its buttons included) or under the footer (up to
// its upper edge, its label included).

#include "support/shell/ViewTree.h"

#include "Game/Menus/VYUIViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace quelm::test {

inline ::testing::AssertionResult scrollsBetweenBars(VYUIViewController* page)
{
    if (!page || !page->viewIfLoaded())
        return ::testing::AssertionFailure() << "no page";
    float top = 0;
    float bottom = 480;
    if (ui::View* bar = page->navigationBar()) {
        top = onScreen(bar).maxY();
        for (ns::Ref<ui::View> const& part : bar->subviews())
            if (dynamic_cast<ui::Button*>(part.get()))
                top = std::max(top, onScreen(part.get()).maxY());
    }
    if (ui::View* footer = page->navigationFooterBar()) {
        bottom = onScreen(footer).y();
        for (ns::Ref<ui::View> const& part : footer->subviews())
            if (dynamic_cast<ui::Button*>(part.get()))
                bottom = std::min(bottom, onScreen(part.get()).y());
    }
    std::vector<ui::Rect> areas;
    scrollingAreas(page->view(), areas);
    for (ui::Rect const& area : areas) {
        // Off the screen (a page sliding away) shows nothing.
        if (area.maxY() <= 0 || area.y() >= 480 || area.maxX() <= 0 || area.x() >= 320)
            continue;
        if (area.y() < top - 0.5f || area.maxY() > bottom + 0.5f) {
            std::ostringstream where;
            where << page->title() << ": scrolled content at y " << area.y() << ".." << area.maxY()
                  << " outside the bars' " << top << ".." << bottom;
            return ::testing::AssertionFailure() << where.str();
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace quelm::test
