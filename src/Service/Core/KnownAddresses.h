#pragma once
// The client addresses each account earned, which the password checks trust for that account
// alone (SignInRules.h): those it signed in from with a password that a hash checked. A password
// the service only remembers accepting earns nothing: it costs nothing, so an account of one's own
// would make any address known for free.
//
// Kept in the database, so that every instance and every later start sees them and no other
// account's sign-ins push them out: per account the kMostPerAccount latest, each for kKeptSeconds
// after the last sign-in from it. Stored as digests of the client address key (IPv6 by its /64)
// and the account, keyed with a key of the service's own that the first instance to need one
// stores in service_keys, so that every instance on the database digests alike and the table
// holds no address. Writes follow the hashes: one after each sign-in a hash accepted, and for an
// address already earned, a remembered sign-in renews it at most once per kRenewedAfterSeconds.

#include "Service/Storage/Database.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace quelm::service {

class KnownAddresses
{
public:
    // A player's home, work, phone networks and the odd friend's, with room to spare: only a
    // sign-in that hashed adds one (the first with a password in an instance's life, or after a
    // change), and a sign-in reads them all.
    static constexpr int64_t kMostPerAccount = 16;
    static constexpr double kKeptSeconds = 30 * 24 * 60 * 60;
    static constexpr double kRenewedAfterSeconds = 24 * 60 * 60;
    // Expired addresses of any account each write removes: more than it adds, so that none stays
    // long past its month.
    static constexpr int64_t kExpiredRemovedPerWrite = 16;

    // What a statement reading an account from `accounts` adds to read the addresses the account
    // earned in the same round trip: kJoin right after "FROM accounts", with joinValue(now) bound
    // before the statement's own values, and kColumns at the end of its select list. It answers a
    // row per address (the account's columns repeated), or one row with NULLs there.
    static constexpr char const* kJoin = "LEFT JOIN known_addresses ON known_addresses.account_id = accounts.id AND "
                                         "known_addresses.signed_in_at >= ?";
    static constexpr char const* kColumns = "known_addresses.address_digest, known_addresses.signed_in_at";
    static double joinValue(double now) { return now - kKeptSeconds; }

    struct Standing
    {
        bool known = false;
        // Known, and its last sign-in kRenewedAfterSeconds ago or more.
        bool dueForRenewal = false;
    };
    // The client address's standing among the rows such a statement read (kColumns from column
    // `first`) for the account.
    Standing standing(Connection& connection, SqlRows const& rows, size_t first, int64_t accountId,
                      std::string_view clientAddress, double now);

    // The account signed in from the client address at `now` (a hash accepted the password, or
    // a standing due for renewal): the address is kept as its latest, the account's oldest past
    // the bound go, and so do a few expired ones. Call it outside any transaction.
    void signedIn(Connection& connection, int64_t accountId, std::string_view clientAddress, double now);

private:
    std::string digestOf(Connection& connection, int64_t accountId, std::string_view clientAddress);
    // The service's key, read (and, on a database without one, stored) at the first use.
    std::string key(Connection& connection);

    std::mutex mMutex;
    std::string mKey;
};

} // namespace quelm::service
