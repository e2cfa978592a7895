#pragma once
// STAND-IN: replaced by the accounts subsystem's local account and its account file.
// Gives the running program a local account with a character, kept in "LocalAccount.vyml" in
// the Documents folder (written in two steps like every save file): made on first use, read
// back on later launches, written whenever a game ends, a level is taken or a game is saved.
// (Until the accounts subsystem and its first-launch flow exist.)

class LocalAccountStandIn
{
public:
    LocalAccountStandIn() = delete;

    // Makes (or reads back) the local account when the repository has none, and installs the
    // end-of-game account saver. Safe to call again; does nothing without a repository.
    static void ensureLocalAccount();
    // Writes the local account's character; false when there is none or the write failed.
    static bool saveLocalAccount();
    static char const* fileName() { return "LocalAccount.vyml"; }
};
