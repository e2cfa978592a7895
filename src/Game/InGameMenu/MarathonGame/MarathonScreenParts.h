#pragma once
// Pieces the Mine's paused page and game-over screen share: their captions, the crystal row and
// the two resource rows, and a footer of the table's width.

#include "Game/BlockGame/Marathon/SpecialGameStateForMarathonMenu.h"
#include "Game/MainMenu/ItemViews/IconWithStatsTripletView.h"
#include "Host/UIKit/View.h"

#include <string>

namespace MarathonScreenParts {

// A caption in the system bold font of 14 points, white on clear.
ns::Ref<ui::View> caption(ui::Rect const& frame, std::string const& text);
// "icon_crystals.png" with the score formatted "%d".
ns::Ref<IconWithStatsTripletView> crystalRow(SpecialGameStateForMarathonMenu const& state, float maxWidth);
// The first five block types of the set with their collected amounts: three, then two.
std::vector<ns::Ref<UILiteView>> resourceRows(SpecialGameStateForMarathonMenu const& state, float maxWidth);
// A plain view of the given size (the zero size for none).
ns::Ref<ui::View> spacer(float width, float height);

} // namespace MarathonScreenParts
