#pragma once
// STAND-IN: replaced by the first-launch screens (account creation and character set-up).
// Until they exist, a launch without an account gets a local account with a character made
// here, kept in the account file and never registered with the service; and the game modes
// save the account through the repository.

class LocalAccountStandIn
{
public:
    LocalAccountStandIn() = delete;

    // Gives the repository a local account when it has none, and installs the end-of-game
    // account saver. Safe to call again; does nothing without a repository.
    static void ensureLocalAccount();
    // Saves the local account (AccountRepository::saveAccountData); false when there is none.
    static bool saveLocalAccount();
};
