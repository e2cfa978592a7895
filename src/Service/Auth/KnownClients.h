#pragma once
// The client addresses each e-mail signed in from successfully, kept in memory for a month. An
// address is known for the e-mails it signed in with only: signing in to one account (an
// attacker's own, say) makes it no friend of any other, so a guesser sending a new e-mail each
// time is told apart from a player returning from home, and an account's usual addresses from
// the addresses guessing at it. Only a successful check adds an entry, so their number grows no
// faster than the hashes run; past a bound the oldest are forgotten.

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quelm::service {

class KnownClients
{
public:
    void signedIn(std::string const& emailKey, std::string const& addressKey, double now);
    bool knownFor(std::string const& emailKey, std::string const& addressKey, double now);

    static constexpr double kForgetAfterSeconds = 30 * 24 * 60 * 60;
    static constexpr size_t kMostEntries = 100000;

private:
    using Table = std::unordered_map<std::string, double>;
    static void note(Table& table, std::string key, double now);
    static bool known(Table const& table, std::string const& key, double now);

    std::mutex mMutex;
    Table mPairs;
};

} // namespace quelm::service
