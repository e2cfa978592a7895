#pragma once
// The e-mails each client address had looked up by its account creations in the last hour. A
// creation's answer tells whether an account holds its e-mail (the game offers to sign in to it),
// so an address (an IPv6 /64) is told about at most kMostPerHour distinct e-mails an hour; past
// that every creation from it is turned away, whatever its e-mail, until the oldest lookup is an
// hour old. A player trying again with the same e-mail (after a refused name, say) looks nothing
// new up. The e-mails are kept as keyed digests, in this instance's memory, for a bounded number
// of addresses.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace quelm::service {

class CreationLookups
{
public:
    static constexpr size_t kMostPerHour = 10;
    static constexpr double kWindowSeconds = 60 * 60;
    // Addresses remembered at most: past it, those with no lookup in the window go, then the half
    // with the fewest lookups.
    static constexpr size_t kMostAddresses = 100000;

    CreationLookups();

    // A creation from `addressKey` at `now` that looks up `emailKey` (none for an e-mail not
    // looked up): 0 when it may go on (the lookup recorded), else the seconds until the address
    // may look one up again (nothing recorded).
    double lookUp(std::string const& addressKey, std::optional<std::string> const& emailKey, double now);

private:
    struct Lookup
    {
        double at = 0;
        uint64_t digest = 0;
    };
    struct Address
    {
        std::array<Lookup, kMostPerHour> lookups;
        size_t count = 0;
        // Drops the lookups older than the window.
        void expire(double now);
    };

    uint64_t digestOf(std::string const& emailKey) const;
    void makeRoom(double now);

    unsigned char mKey[16];
    std::mutex mMutex;
    std::unordered_map<std::string, Address> mAddresses;
};

} // namespace quelm::service
