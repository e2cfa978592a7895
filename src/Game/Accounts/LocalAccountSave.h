#pragma once
// Saving the local account from the game: the end of a game, the Mine's play and the mode
// screens write the account file and upload the account through the repository.

namespace LocalAccountSave {

// Saves the local account (AccountRepository::saveAccountData); false when there is none.
bool save();

} // namespace LocalAccountSave
