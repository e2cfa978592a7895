#pragma once
// Client addresses that signed in successfully, kept in memory for a month: alone (any account)
// and with the e-mail they signed in with. A guesser sending a new e-mail each time has none of
// them, so a player returning from home is told apart from a spray, and an account's usual
// addresses from the addresses guessing at it. Only a successful check adds an entry, so their
// number grows no faster than the hashes run; past a bound the oldest are forgotten.

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quelm::service {

class KnownClients
{
public:
    void signedIn(std::string const& emailKey, std::string const& addressKey, double now);
    bool addressKnown(std::string const& addressKey, double now);
    bool knownFor(std::string const& emailKey, std::string const& addressKey, double now);

    static constexpr double kForgetAfterSeconds = 30 * 24 * 60 * 60;
    static constexpr size_t kMostEntries = 100000;

private:
    using Table = std::unordered_map<std::string, double>;
    static void note(Table& table, std::string key, double now);
    static bool known(Table const& table, std::string const& key, double now);

    std::mutex mMutex;
    Table mAddresses;
    Table mPairs;
};

} // namespace quelm::service
