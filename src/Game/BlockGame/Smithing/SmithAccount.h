#pragma once
// What the Smith reads of the local account: its character (the account made or read back
// first), the account itself, and the Smith's per-mode game record ("smithing").

#include "Common/onPointer.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Accounts/Statistics.h"

namespace SmithAccount {

// The local account, made or read back when there is none; null without an account repository.
PlayerAccount* account();
onPointer<CharacterDescriptor> character();
// The Smith's game record for the life of the process (the accounts subsystem keeps it later).
Statistics::Game& smithingStatistics();

} // namespace SmithAccount
