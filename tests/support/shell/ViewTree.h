#pragma once
// Finding what a player sees in a view tree: a button by its title, a label by its text, and
// where a view is on the screen (window points), so a test taps it where it is drawn.

#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/ScrollView.h"
#include "Host/UIKit/View.h"

#include <string>
#include <vector>

namespace quelm::test {

// The first button under `root` (itself included) that shows `title` and is not hidden.
inline ui::Button* findButtonTitled(ui::View* root, std::string const& title)
{
    if (!root)
        return nullptr;
    if (auto* button = dynamic_cast<ui::Button*>(root);
        button && !button->isHidden() && button->titleForState(ui::ControlStateNormal) == title)
        return button;
    for (ns::Ref<ui::View> const& child : root->subviews())
        if (ui::Button* found = findButtonTitled(child.get(), title))
            return found;
    return nullptr;
}

// The first label under `root` (itself included) that shows `text`.
inline ui::Label* findLabelShowing(ui::View* root, std::string const& text)
{
    if (!root)
        return nullptr;
    if (auto* label = dynamic_cast<ui::Label*>(root); label && label->text() == text)
        return label;
    for (ns::Ref<ui::View> const& child : root->subviews())
        if (ui::Label* found = findLabelShowing(child.get(), text))
            return found;
    return nullptr;
}

inline ui::Rect onScreen(ui::View* view) { return view->convertRectToView(view->bounds(), nullptr); }

// Where scrolled content shows on the screen: the part of every shown outermost scroll view
// under `root` that its covered bands leave, in window points.
inline void scrollingAreas(ui::View* root, std::vector<ui::Rect>& areas)
{
    if (!root || root->isHidden() || root->alpha() <= 0)
        return;
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(root)) {
        ui::Rect const b = scroll->bounds();
        ui::Rect const shown{b.x(), b.y() + scroll->coveredTop(), b.width(),
                             b.height() - scroll->coveredTop() - scroll->coveredBottom()};
        if (shown.height() > 0)
            areas.push_back(scroll->convertRectToView(shown, nullptr));
        return;
    }
    for (ns::Ref<ui::View> const& child : root->subviews())
        scrollingAreas(child.get(), areas);
}

} // namespace quelm::test
