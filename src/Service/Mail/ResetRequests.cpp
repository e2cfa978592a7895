/*
 * Takes in forgotten-password requests and works them off later, with the reset_requests table as
 * the only link between the two steps. Recording counts a client's recent rows and adds one if
 * there is room. Processing takes the unprocessed row with the lowest id, looks up its account
 * and, below the account's limit, stores a link digest and queues its mail. Each step runs in one
 * write transaction, on PostgreSQL under an advisory lock that ends with it.
 */
#include "Service/Mail/ResetRequests.h"

#include "Service/Auth/Secrets.h"
#include "Service/Mail/MailOutbox.h"
#include "Service/Storage/EmailKey.h"

namespace quelm::service {

namespace {

// Per-client counts take turns on PostgreSQL under an advisory lock of this class and the
// address's hash. (SQLite's writes take turns anyway.)
constexpr int kResetAddressLockClass = 7514028;
// Working off requests takes turns on PostgreSQL under this lock: the account's count of links and
// the new link are one step for all instances.
constexpr int64_t kResetRequestsLock = 7514029;

constexpr double kHourSeconds = 60 * 60;

} // namespace

bool recordResetRequest(Database& database, ResetRequest const& request, size_t perAddressPerHour, double now)
{
    Database::Lease connection = database.acquire();
    WriteTransaction transaction(*connection);
    // Taken before the count: otherwise two instances could both read 19 of 20 and both insert.
    if (database.dialect() == Dialect::Postgres)
        connection->run("SELECT pg_advisory_xact_lock(?, hashtext(?))",
                        {int64_t{kResetAddressLockClass}, request.clientKey});
    int64_t const recent = connection
                               ->run("SELECT COUNT(*) FROM reset_requests WHERE client_key = ? AND created_at > ?",
                                     {request.clientKey, now - kHourSeconds})
                               .integer(0, 0);
    // With a limit of 20, a count of 19 still records the request and a count of 20 does not.
    bool const recorded = recent < static_cast<int64_t>(perAddressPerHour);
    if (recorded)
        connection->runLater("INSERT INTO reset_requests (email_key, device_identifier, client_key, created_at) "
                             "VALUES (?, ?, ?, ?)",
                             {request.emailKey, request.device, request.clientKey, now});
    transaction.commit();
    return recorded;
}

bool processNextResetRequest(Database& database, double now)
{
    Dialect const dialect = database.dialect();
    Database::Lease connection = database.acquire();
    WriteTransaction transaction(*connection);
    if (dialect == Dialect::Postgres)
        connection->run("SELECT pg_advisory_xact_lock(?)", {kResetRequestsLock});
    SqlRows const pending = connection->run(
        "SELECT id, email_key, device_identifier FROM reset_requests WHERE processed = 0 ORDER BY id LIMIT 1");
    if (pending.empty()) {
        transaction.commit();
        return false;
    }
    int64_t const id = pending.integer(0, 0);
    std::string const emailKey = pending.text(0, 1);
    std::string const device = pending.text(0, 2);
    SqlRows account;
    // The e-mail key wins when both are given; with neither, account stays empty and the request
    // is only marked.
    if (!emailKey.empty())
        account = connection->run("SELECT id, email FROM accounts WHERE " + emailKeyOf(dialect, "email") + " = ?",
                                  {emailKey});
    else if (!device.empty())
        account = connection->run("SELECT id, email FROM accounts WHERE device_identifier = ?", {device});
    if (!account.empty()) {
        int64_t const accountId = account.integer(0, 0);
        int64_t const links = connection
                                  ->run("SELECT COUNT(*) FROM password_resets WHERE account_id = ? AND created_at > ?",
                                        {accountId, now - kPasswordResetLifetimeSeconds})
                                  .integer(0, 0);
        // Counts 0, 1 and 2 pass, so a fourth link within the lifetime is not made. Used links
        // count as well, since the query does not look at that column.
        if (links < kMaxPasswordResetMailsPerLifetime) {
            // The token is thrown away here: the sender mails one of its own (ResetLinkMail.h).
            std::string const digest = tokenDigest(newDeviceToken());
            connection->runLater("INSERT INTO password_resets (token_hash, account_id, created_at, expires_at, used) "
                                 "VALUES (?, ?, ?, ?, 0)",
                                 {digest, accountId, now, now + kPasswordResetLifetimeSeconds});
            // The mail carries the same digest as the link row, by which the sender later finds
            // and replaces it.
            queueLinkMail(*connection, account.text(0, 1), digest, now);
        }
    }
    // Marked whether or not a mail was queued; a row left pending would have the lowest id again
    // and hold up all later ones.
    connection->runLater("UPDATE reset_requests SET processed = 1 WHERE id = ?", {id});
    transaction.commit();
    return true;
}

} // namespace quelm::service
