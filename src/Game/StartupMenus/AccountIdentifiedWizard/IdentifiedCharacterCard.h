#pragma once
// The card of the character the web service knows for this device: portrait, name, and the
// level's title with its icon over the level, as the prompt shows it before the player takes
// the character over.

#include "Host/UIKit/View.h"

class CharacterSummary;

namespace IdentifiedCharacterCard {

ns::Ref<ui::View> create(CharacterSummary const& character, float width);

} // namespace IdentifiedCharacterCard
