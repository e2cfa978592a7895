#pragma once
// STAND-IN: replaced by the accounts subsystem (local account, its save and the first-launch flow).
// The local account of this build: made on first use with a character of its own, kept in the
// save file "QuelmLocalAccount.vyml" (written with the application's other save files and
// after every game), and restored from it at the next launch. A new character starts with the
// first blueprint of every class mastery and some of each resource, so that the game modes
// can be played before the store and the first-launch screens exist. It also keeps the
// account's per-mode game records ("mining", "smithing", "alchemy") for this run.

#include "Game/Accounts/PlayerAccount.h"
#include "Game/Accounts/Statistics.h"

#include <string>

namespace LocalAccountStandIn {

// The local account, made (loaded or new) when there is none; null without AccountRepository.
PlayerAccount* ensureLocalAccount();
// Its character, or null.
onPointer<CharacterDescriptor> character();
// Writes the account's save file now (any thread); false when it could not be written.
bool save();
// The per-mode record of a game mode ("smithing"), for the life of the process.
Statistics::Game& gameStatistics(std::string const& mode);
// The save file's name in the Documents folder.
inline constexpr char const* kFileName = "QuelmLocalAccount.vyml";
// Resources of each kind a new character starts with.
inline constexpr float kStarterResources = 60.0f;

} // namespace LocalAccountStandIn
