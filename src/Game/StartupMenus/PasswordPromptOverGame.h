#pragma once
// The password prompt over the running game: "Retrieve Account" opened when the service refuses
// the stored credentials of this installation (its device token was revoked by a new password,
// or the password was changed elsewhere). One at a time: a prompt on screen, or about to be, is
// not opened twice.

namespace PasswordPromptOverGame {

// Opens the prompt (main thread).
void show();
// Has the account repository open the prompt when the service refuses the stored credentials
// (the first refusal only, until new credentials are stored).
void install();

} // namespace PasswordPromptOverGame
