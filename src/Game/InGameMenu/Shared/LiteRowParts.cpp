// STAND-IN: replaced by the main menu's lite item and statistics views.
#include "Game/InGameMenu/Shared/LiteRowParts.h"

#include "Host/UIKit/Image.h"

namespace LiteRowParts {

ns::Ref<UILiteLabel> label(ui::Rect const& frame, std::string const& text, float size, bool bold, int alignment,
                           ui::Color const& color)
{
    ui::Font const font = bold ? ui::Font::boldSystemFontOfSize(size) : ui::Font::systemFontOfSize(size);
    return ns::make<UILiteLabel>(frame, text, font, color, alignment);
}

// The height is left to createWithMaxWidth, so callers read it back from the label's frame to
// place what comes below.
ns::Ref<UILiteLabel> wrappedLabel(ui::Point origin, float width, std::string const& text, float size, bool bold,
                                  ui::Color const& color)
{
    ui::Font const font = bold ? ui::Font::boldSystemFontOfSize(size) : ui::Font::systemFontOfSize(size);
    // The limit is a whole number of points; the cast drops the fraction, so 190.8 wraps at 190
    // and a line never exceeds the given width.
    return UILiteLabel::createWithMaxWidth(static_cast<int>(width), origin, text, font, color);
}

ns::Ref<UILiteImageView> image(ui::Rect const& frame, std::string const& fileName)
{
    // An empty name skips the lookup and passes a null image; the caller still gets a view with
    // the right frame.
    ns::Ref<ui::Image> picture = fileName.empty() ? ns::Ref<ui::Image>() : ui::Image::imageNamed(fileName);
    return ns::make<UILiteImageView>(frame, picture, UILiteImageView::Stretched);
}

} // namespace LiteRowParts
