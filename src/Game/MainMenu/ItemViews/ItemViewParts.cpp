/*
 * Thin factories over the lite image and label classes, which keep fonts, colour and image mode
 * the same in the views that use them.
 */
#include "Game/MainMenu/ItemViews/ItemViewParts.h"

#include "Host/UIKit/Image.h"

namespace ItemViewParts {

ns::Ref<UILiteImageView> icon(ui::Rect const& frame, std::string const& fileName)
{
    return ns::make<UILiteImageView>(frame, ui::Image::imageNamed(fileName), UILiteImageView::Stretched);
}

ns::Ref<UILiteLabel> plainLabel(ui::Rect const& frame, std::string const& text)
{
    return ns::make<UILiteLabel>(frame, text);
}

// The callers pass alignment 0 for left, 1 for centred and 2 for right.
ns::Ref<UILiteLabel> label(ui::Rect const& frame, std::string const& text, float fontSize, int alignment)
{
    return ns::make<UILiteLabel>(frame, text, ui::Font::systemFontOfSize(fontSize), ui::Color::whiteColor(), alignment);
}

ns::Ref<UILiteLabel> wrappedLabel(int maxWidth, ui::Point origin, std::string const& text, ui::Font const& font)
{
    return UILiteLabel::createWithMaxWidth(maxWidth, origin, text, font, ui::Color::whiteColor());
}

// Turns the size into a system font and hands over to the overload above, so both wrap alike.
ns::Ref<UILiteLabel> wrappedLabel(int maxWidth, ui::Point origin, std::string const& text, float fontSize)
{
    return wrappedLabel(maxWidth, origin, text, ui::Font::systemFontOfSize(fontSize));
}

std::string number(int value) { return std::to_string(value); }

} // namespace ItemViewParts
