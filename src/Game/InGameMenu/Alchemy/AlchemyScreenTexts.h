#pragma once
// What the Tower's screens read of the catalogue and the snapshot's magicbook: the placeholder
// pictures and the magicbook's name, with the safe answers when an item is missing.

#include "Common/onPointer.h"

#include <string>

class AlchemyGameTurnPolicy;
class Magicbook;

namespace AlchemyScreenTexts {

std::string defaultSkillPicture();
std::string magicbookNotSolvedIcon();
// The magicbook the policy's game attempts, or empty.
onPointer<Magicbook const> magicbookOf(onPointer<AlchemyGameTurnPolicy> const& policy);
// Its name, or "" when there is none.
std::string magicbookName(onPointer<AlchemyGameTurnPolicy> const& policy);

} // namespace AlchemyScreenTexts
