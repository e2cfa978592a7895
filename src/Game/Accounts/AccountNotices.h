#pragma once
// What the account screens and the Profile page tell the player alike about the service's
// answers: a busy service or a sign-in lock (how long to wait), and stored credentials the
// service no longer takes.

#include <string>

namespace ns {
class Object;
}

namespace AccountNotices {

// Told when a request needs the password again (the service refused this installation's
// credentials).
inline constexpr char const* kPasswordNeededText =
    "This computer needs your password again: your account was used on another computer, or its "
    "password was changed.";
// Told when the service refused this installation's upload because the account was signed in on
// another computer since.
inline constexpr char const* kUsedElsewhereText =
    "This computer needs your password again: your account is now used on another computer.";
// Which of the two applies now (the repository remembers why it asks).
char const* passwordNeededText();
// Told once when a copy of the account with progress was set aside in a file without the
// player choosing (`path`, in the data folder): the character made on this computer that a
// sign-in replaced, or the service's copy that this computer's overwrites.
std::string replacedCharacterKeptText(std::string const& path);
std::string serviceCopyKeptText(std::string const& path);
// Whether the service asked to wait before trying again: a sign-in lock after failed attempts
// (429) or no password check free now (503 with a Retry-After).
bool isBusy(ns::Object* failure);
// What a busy answer tells the player: to wait, for the seconds the service named.
std::string waitNotice(ns::Object* failure);

} // namespace AccountNotices
