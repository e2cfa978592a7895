#pragma once
// The small pieces every paused page, game-over screen and location screen of the game modes
// builds its table headers and footers from: plain views of a size, captions in the bold
// 14-point system font, skin buttons, and the width limit of a table's rows. Main thread only.

#include "Game/Menus/CustomUI/UISkin.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/View.h"

#include <string>

namespace InGameMenuParts {

// A clear plain view of (0, 0, width, height); (0, 0) gives the empty view of zero size.
ns::Ref<ui::View> plainView(float width, float height);
inline ns::Ref<ui::View> emptyView() { return plainView(0, 0); }
// A caption label: white bold system font of 14 points on a clear background.
ns::Ref<ui::Label> caption(ui::Rect const& frame, std::string const& text);
// Adds a caption to `parent`; the label.
ui::Label* addCaption(ui::View& parent, ui::Rect const& frame, std::string const& text);
// Adds the skin's button (touch up inside sends `action` to `target`); the button.
template <typename T>
ui::Button* addButton(ui::View& parent, UISkin const& skin, ui::Rect const& frame, std::string const& title, T* target,
                      void (T::*action)(ui::Control*))
{
    ns::Ref<ui::Button> button =
        skin.skinnedButton(frame, title, target, [target, action](ui::Control* sender) { (target->*action)(sender); });
    parent.addSubview(button.get());
    return button.get();
}
// The width limit of the rows of a table as wide as `tableRect` (the skin's content width).
int rowWidthLimit(UISkin const& skin, ui::Rect const& tableRect);

} // namespace InGameMenuParts
