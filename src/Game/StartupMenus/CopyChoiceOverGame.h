#pragma once
// "Choose Progress" over the running game: opened when the player's own sync meets a copy of the
// account that went on elsewhere (the service refused the upload as based on an older copy).
// The game goes on after the choice.

namespace CopyChoiceOverGame {

// Opens the choice (main thread) when there are copies to choose between.
void show();
// Has the account repository open it when asked (AccountRepository::askToChooseCopies).
void install();

} // namespace CopyChoiceOverGame
