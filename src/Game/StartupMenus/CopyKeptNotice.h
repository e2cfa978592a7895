#pragma once
// The pop-up that tells the player that a copy of the account was set aside in a file of the data
// folder without their choosing, and where. Installed when the game starts, so that a copy set
// aside by the first-launch screens is told over the game. One notice at a time, over the first
// screen that can take it: a game still loading shows its tip first, and another overlay keeps
// its place. "OK" tells the account repository it was seen (until then it is told again at the
// next launch); a notice pushed off by a screen is told again over that screen.

namespace CopyKeptNotice {

// Has the account repository show each such notice (main thread).
void install();

} // namespace CopyKeptNotice
