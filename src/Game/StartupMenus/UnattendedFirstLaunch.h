#pragma once
// Test tooling: runs that no person watches (scripted runs, tests, benchmarks) set
// QUELM_TEST_CHARACTER=NAME to get past the first-launch screens. The start-up screen then makes
// the local account as the creation screen does, without the web service (a character of that
// name in the male crafting class, keeping the progress of a character kept on this device
// before it had an account), or completes one whose character lacks a name or a class, and
// launches the game at once.

#include <string>

namespace UnattendedFirstLaunch {

inline constexpr char const* kVariable = "QUELM_TEST_CHARACTER";
// The character of a --state run that names none.
inline constexpr char const* kStartStateCharacter = "Ravo";

bool isRequested();
// Makes or completes the local account as described above; false without an account repository.
bool makeLocalAccount(std::string const& characterName);
// makeLocalAccount with the variable's name, then launches the game.
void run();

} // namespace UnattendedFirstLaunch
