#pragma once
// The local player's character as the menu pages take it: the local account's character, the
// account made (or read back) first when the program has none yet.

#include "Common/onPointer.h"
#include "Game/Accounts/Statistics.h"
#include "Game/Character/CharacterDescriptor.h"

namespace LocalCharacter {

onPointer<CharacterDescriptor> get();
// Writes the local account now; false when there is none or the write failed.
bool save();
// Raises a counter of the local account's statistics (nothing without an account).
void countStatistic(unsigned int Statistics::*counter);

} // namespace LocalCharacter
