#pragma once
// STAND-IN: replaced by the main menu's lite item and statistics views.
// What the rows of the game modes' tables are drawn with: labels in the menus' white system
// fonts and bundle images at a given place inside a row.

#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"

#include <string>

namespace LiteRowParts {

// A label at `frame` (system font of `size`, bold or not, white unless given, aligned 0/1/2).
ns::Ref<UILiteLabel> label(ui::Rect const& frame, std::string const& text, float size, bool bold, int alignment = 0,
                           ui::Color const& color = ui::Color::whiteColor());
// A label as wide as `width`, as high as its text wrapped at that width.
ns::Ref<UILiteLabel> wrappedLabel(ui::Point origin, float width, std::string const& text, float size, bool bold,
                                  ui::Color const& color = ui::Color::whiteColor());
// The bundle image stretched over `frame`; an empty image view when the name is empty or unknown.
ns::Ref<UILiteImageView> image(ui::Rect const& frame, std::string const& fileName);

} // namespace LiteRowParts
