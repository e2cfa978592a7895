#pragma once
// What every inventory page builds the same way: the content width of its rows, the caption
// header (tall for a page's first section, short for later ones), the spacer footer (60 points
// high on the page's last section), the link row (icon, text, disclosure mark) and the two
// resource rows (fire, water, earth; wind, shadow) of a resource inventory. The store and the
// level page use the same header and footer shapes.

#include "Game/Character/ResourceInventory.h"
#include "Game/Menus/CustomUI/UILiteView.h"
#include "Host/UIKit/View.h"

#include <string>
#include <vector>

class UISkin;

namespace InventoryPageParts {

// The skin's content width for a table of `tableWidth` (both truncated to whole numbers).
int contentWidth(UISkin const& skin, float tableWidth);
// 300 x 105 with the caption at (20, 80, 280, 20).
ns::Ref<ui::View> tallCaptionHeader(std::string const& text);
// 300 x 45 with the caption at (20, 20, 280, 20).
ns::Ref<ui::View> shortCaptionHeader(std::string const& text);
// The zero-frame footer; (0, 0, table width, 60) on the last section.
ns::Ref<ui::View> spacerFooter(bool lastSection, float tableWidth);
// A clear plain view of (0, 0, width, height).
ns::Ref<ui::View> plainView(float width, float height);
// Icon (0, 0, 20, 20), text at (30, 0) wrapped to whole(W - 63), disclosure mark after it.
ns::Ref<UILiteView> linkRow(std::string const& iconFile, std::string const& text, int contentWidth, UISkin const& skin);
// The two statistics rows of the five resource types (amounts truncated toward zero).
std::vector<ns::Ref<UILiteView>> resourceRows(ResourceInventory const& amounts, int contentWidth);

} // namespace InventoryPageParts
