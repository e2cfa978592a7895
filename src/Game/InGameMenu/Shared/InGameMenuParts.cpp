/*
 * Supplies small view builders and the table's row width limit to menu screens, with no state of
 * its own.
 */
#include "Game/InGameMenu/Shared/InGameMenuParts.h"

namespace InGameMenuParts {

ns::Ref<ui::View> plainView(float width, float height)
{
    ns::Ref<ui::View> view = ui::View::create(ui::Rect(0, 0, width, height));
    view->setBackgroundColor(ui::Color::clearColor());
    view->setOpaque(false);
    return view;
}

ns::Ref<ui::Label> caption(ui::Rect const& frame, std::string const& text)
{
    ns::Ref<ui::Label> label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(ui::Font::boldSystemFontOfSize(14));
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}

// Returns a plain pointer while the local reference ends here, so the label is the caller's to use
// just as long as the parent keeps it.
ui::Label* addCaption(ui::View& parent, ui::Rect const& frame, std::string const& text)
{
    ns::Ref<ui::Label> label = caption(frame, text);
    parent.addSubview(label.get());
    return label.get();
}

// The table width loses its fraction before the skin sees it: 320.5 is passed as 320.
int rowWidthLimit(UISkin const& skin, ui::Rect const& tableRect)
{
    return skin.getMaxContentWidthForViewOfWidth(static_cast<int>(tableRect.width()));
}

} // namespace InGameMenuParts
