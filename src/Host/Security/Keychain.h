#pragma once
// Generic-password items of the desktop's Secret Service (the platform keychain): one small
// UTF-8 value per identifier, kept by the desktop keyring across launches. The identifier is
// stored both as the item's "generic" and its "account" attribute; the item also names the
// folder of the per-user state it belongs to ("state"), so a game run on another state folder
// (QUELM_HOME: tests, a second profile) never reads or overwrites the player's own items.
//
// Where no Secret Service answers (no session bus, no keyring daemon, a refused unlock), every
// call reports NotAvailable and nothing is written anywhere else: a secret is never put into a
// plain file. No call throws, asserts or logs a value.

#include <string>

namespace sec {

enum class KeychainStatus {
    Success,
    // The store answered and holds no item under the identifier.
    ItemNotFound,
    // No Secret Service could be reached (or it refused the request).
    NotAvailable,
};

class Keychain
{
public:
    // The item's value into `value` (Success), or why there is none.
    static KeychainStatus find(std::string const& identifier, std::string const& state, std::string& value);
    // Adds the item or replaces its value.
    static KeychainStatus write(std::string const& identifier, std::string const& state, std::string const& value);
    // Removes the item; ItemNotFound when there was none.
    static KeychainStatus remove(std::string const& identifier, std::string const& state);
    // Whether a session bus is there to ask at all (no D-Bus is started on the player's behalf).
    static bool hasSessionBus();
};

} // namespace sec
