/*
 * Tells whether a client address is one an account earned, and stores the ones it earns. Both
 * paths compare or store a digest from digestOf, which needs the key that key() loads once and
 * keeps in mKey under mMutex. standing() works on rows its caller has already read, while
 * signedIn() opens its own write transaction to add, trim and expire.
 */
#include "Service/Core/KnownAddresses.h"

#include "Service/Auth/PasswordChecks.h"
#include "Service/Auth/Secrets.h"

namespace quelm::service {

namespace {
constexpr char const* kKeyName = "known-addresses";
} // namespace

std::string KnownAddresses::key(Connection& connection)
{
    // Held across the database calls too, so threads arriving during the first use wait for one
    // load.
    std::lock_guard lock(mMutex);
    if (!mKey.empty())
        return mKey;
    auto const stored = [&connection] {
        return connection.run("SELECT secret FROM service_keys WHERE name = ?", {kKeyName});
    };
    SqlRows rows = stored();
    if (rows.empty()) {
        // Instances starting together each offer one; the first stored is everyone's.
        WriteTransaction transaction(connection);
        connection.run("INSERT INTO service_keys (name, secret) VALUES (?, ?) ON CONFLICT (name) DO NOTHING",
                       {kKeyName, newSecretKey()});
        transaction.commit();
        rows = stored();
    }
    mKey = rows.text(0, 0);
    return mKey;
}

std::string KnownAddresses::digestOf(Connection& connection, int64_t accountId, std::string_view clientAddress)
{
    // The line break keeps id and address apart: without it, account 1 with "23" and account 12
    // with "3" would both digest "123".
    return keyedDigest(key(connection), std::to_string(accountId) + '\n' + clientAddressKey(clientAddress));
}

KnownAddresses::Standing KnownAddresses::standing(Connection& connection, SqlRows const& rows, size_t first,
                                                  int64_t accountId, std::string_view clientAddress, double now)
{
    Standing standing;
    // Leaving here spares an account without addresses the digest and the loading of the key.
    if (rows.empty() || rows.isNull(0, first))
        return standing;
    std::string const digest = digestOf(connection, accountId, clientAddress);
    for (size_t row = 0; row < rows.rows.size(); ++row) {
        if (rows.isNull(row, first) || !digestsEqual(rows.text(row, first), digest))
            continue;
        standing.known = true;
        // With 86400 seconds as the bound, a sign-in 25 hours old (90000) is due and one 23 hours
        // old (82800) is not.
        standing.dueForRenewal = now - rows.real(row, first + 1) >= kRenewedAfterSeconds;
    }
    return standing;
}

void KnownAddresses::signedIn(Connection& connection, int64_t accountId, std::string_view clientAddress, double now)
{
    // Before the transaction: the first use may store the key in one of its own.
    std::string const digest = digestOf(connection, accountId, clientAddress);
    WriteTransaction transaction(connection);
    // Two instances' clocks may differ a little: a sign-in never moves an address back in time.
    connection.runLater("INSERT INTO known_addresses (account_id, address_digest, signed_in_at) VALUES (?, ?, ?) "
                        "ON CONFLICT (account_id, address_digest) DO UPDATE SET signed_in_at = CASE WHEN "
                        "excluded.signed_in_at > known_addresses.signed_in_at THEN excluded.signed_in_at ELSE "
                        "known_addresses.signed_in_at END",
                        {accountId, digest, now});
    // Runs after the insert so that the new row counts: a seventeenth address pushes out the
    // oldest. Equal times are ordered by digest, which keeps the choice definite.
    connection.runLater("DELETE FROM known_addresses WHERE account_id = ? AND address_digest NOT IN (SELECT "
                        "address_digest FROM known_addresses WHERE account_id = ? ORDER BY signed_in_at DESC, "
                        "address_digest LIMIT ?)",
                        {accountId, accountId, kMostPerAccount});
    // Uses the cutoff kJoin reads by, so only rows that join already leaves out go.
    connection.runLater("DELETE FROM known_addresses WHERE (account_id, address_digest) IN (SELECT account_id, "
                        "address_digest FROM known_addresses WHERE signed_in_at < ? ORDER BY signed_in_at LIMIT ?)",
                        {joinValue(now), kExpiredRemovedPerWrite});
    transaction.commit();
}

} // namespace quelm::service
