#pragma once
// Finding what a player sees in a view tree: a button by its title, and where a view is on the
// screen (window points), so a test taps it where it is drawn.

#include "Host/UIKit/Button.h"
#include "Host/UIKit/View.h"

#include <string>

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

inline ui::Rect onScreen(ui::View* view) { return view->convertRectToView(view->bounds(), nullptr); }

} // namespace quelm::test
