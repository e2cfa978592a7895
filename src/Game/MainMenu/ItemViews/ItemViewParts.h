#pragma once
// The four kinds of part the item and statistics rows are made of, all white: a bundle image
// stretched over its frame, a plain label (the system font of 13 points), a label in the system
// font of a size with an alignment, and a label as wide as a maximum width and as high as its
// text wrapped at that width. Also the row arithmetic's "whole": truncation toward zero.

#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"

#include <optional>
#include <string>

namespace ItemViewParts {

using Text = std::optional<std::string>;

// Truncation toward zero of a value computed in double precision.
inline int whole(double value) { return static_cast<int>(value); }

ns::Ref<UILiteImageView> icon(ui::Rect const& frame, std::string const& fileName);
ns::Ref<UILiteLabel> plainLabel(ui::Rect const& frame, std::string const& text);
ns::Ref<UILiteLabel> label(ui::Rect const& frame, std::string const& text, float fontSize, int alignment);
ns::Ref<UILiteLabel> wrappedLabel(int maxWidth, ui::Point origin, std::string const& text, ui::Font const& font);
ns::Ref<UILiteLabel> wrappedLabel(int maxWidth, ui::Point origin, std::string const& text, float fontSize);
// "%d".
std::string number(int value);

} // namespace ItemViewParts
