#pragma once
// Small pieces the Smith's screens share: the town zone to return to, caption labels, plain
// header views, the skin's content width and the resource icons and amounts rows.

#include "Common/onRetainedPtr.h"
#include "Game/MainMenu/ItemViews/IconWithStatsTripletView.h"
#include "Game/MainMenu/ItemViews/ItemDescriptionView.h"
#include "Game/MainMenu/ItemViews/ResourceCostViews.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/View.h"

#include <string>

class SpecialGameStateForSmithingMenu;
class UILiteTableViewSection;
class UISkin;

namespace SmithScreens {

ns::Ref<ui::View> plainView(ui::Rect const& rect);
// Bold 14-point white caption on a clear background.
ns::Ref<ui::Label> caption(ui::Rect const& rect, std::string const& text);
int contentWidth(UISkin& skin, float width);
// The blueprint progress row: default picture, optional type image, the blueprint's name,
// "%.0f Seconds Remaining" and "%d percent complete".
ns::Ref<UILiteView> progressRow(SpecialGameStateForSmithingMenu const& state, bool withTypeImage, float maxWidth);
// The rows of up to three quota stats of the required resources.
std::vector<ns::Ref<UILiteView>> quotaRows(SpecialGameStateForSmithingMenu const& state, float maxWidth);
// "%.0f Seconds Remaining" and "%d percent complete".
std::string secondsRemainingText(float seconds);
std::string percentText(int percent);

} // namespace SmithScreens
