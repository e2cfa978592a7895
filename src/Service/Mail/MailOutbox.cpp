#include "Service/Mail/MailOutbox.h"

#include <algorithm>

namespace quelm::service {

namespace {

// Sent messages are kept this long (the ceiling looks one minute back, turns one hour), reset
// requests an hour (the limit per client address), links a day (the limit per account looks one
// hour back).
constexpr double kKeepSentSeconds = 60 * 60;
constexpr double kKeepRequestsSeconds = 60 * 60;
constexpr double kKeepLinksSeconds = 24 * 60 * 60;

// Claims on PostgreSQL take turns under this lock, so that two instances neither claim one
// message nor both pass the ceiling. (SQLite's writes take turns anyway.)
constexpr int64_t kClaimLock = 7514027;

// After the database's clock was set back, rows hold times ahead of it: a message sent "later"
// than now would count against the ceiling, and a claim or a retry would wait, for as long as the
// clock went back. None of them can rightly lie further ahead than this, so they are brought back:
// a claim still lasts its whole time from now (no message goes out twice), a retry waits at most
// its longest pause, a sent message counts for the minute from now.
void undoClockSetBack(Connection& connection, double now, ClaimRules const& rules)
{
    connection.run("UPDATE mail_outbox SET sent_at = ? WHERE sent_at > ?", {now, now});
    connection.run("UPDATE mail_outbox SET claimed_until = ? WHERE sent_at IS NULL AND claimed_until > ?",
                   {now + rules.claimSeconds, now + rules.claimSeconds});
    connection.run("UPDATE mail_outbox SET next_attempt_at = ? WHERE sent_at IS NULL AND next_attempt_at > ?",
                   {now + rules.longestRetrySeconds, now + rules.longestRetrySeconds});
}

} // namespace

void queueLinkMail(Connection& connection, std::string const& recipient, std::string const& clientKey,
                   std::string const& linkDigest, double now)
{
    SqlRows const before = connection.run("SELECT (SELECT COUNT(*) FROM mail_outbox WHERE client_key = ?), "
                                          "(SELECT COUNT(*) FROM mail_outbox WHERE recipient = ?)",
                                          {clientKey, recipient});
    int64_t const turn = std::max(before.integer(0, 0), before.integer(0, 1));
    // Due at once: the database's clock is past 0 whatever the service's says.
    connection.runLater("INSERT INTO mail_outbox (recipient, client_key, turn, link_digest, created_at, "
                        "next_attempt_at) VALUES (?, ?, ?, ?, ?, 0)",
                        {recipient, clientKey, turn, linkDigest, now});
}

std::optional<OutboxMail> claimNextMail(Database& database, DatabaseClock const& clock, ClaimRules const& rules)
{
    Database::Lease connection = database.acquire();
    WriteTransaction transaction(*connection);
    if (database.dialect() == Dialect::Postgres)
        connection->run("SELECT pg_advisory_xact_lock(?)", {kClaimLock});
    // Read under the lock: claims follow each other in the clock's order.
    double const now = clock(*connection, database.dialect());
    undoClockSetBack(*connection, now, rules);
    int64_t const recent = connection
                               ->run("SELECT (SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS NOT NULL AND "
                                     "sent_at > ?) + (SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS NULL AND "
                                     "claimed_until > ?)",
                                     {now - 60, now})
                               .integer(0, 0);
    if (recent >= static_cast<int64_t>(rules.mailsPerMinute)) {
        transaction.commit();
        return std::nullopt;
    }
    SqlRows const rows = connection->run("SELECT id, recipient, link_digest, attempts FROM mail_outbox WHERE "
                                         "sent_at IS NULL AND next_attempt_at <= ? AND claimed_until <= ? "
                                         "ORDER BY turn, next_attempt_at, id LIMIT 1",
                                         {now, now});
    if (rows.empty()) {
        transaction.commit();
        return std::nullopt;
    }
    OutboxMail mail;
    mail.id = rows.integer(0, 0);
    mail.recipient = rows.text(0, 1);
    mail.linkDigest = rows.text(0, 2);
    mail.attempts = rows.integer(0, 3);
    connection->run("UPDATE mail_outbox SET claimed_until = ? WHERE id = ?", {now + rules.claimSeconds, mail.id});
    transaction.commit();
    return mail;
}

void markMailSent(Database& database, DatabaseClock const& clock, int64_t id)
{
    Database::Lease connection = database.acquire();
    WriteTransaction transaction(*connection);
    connection->run("UPDATE mail_outbox SET sent_at = ?, claimed_until = 0 WHERE id = ?",
                    {clock(*connection, database.dialect()), id});
    transaction.commit();
}

void retryMailAfter(Database& database, DatabaseClock const& clock, int64_t id, int64_t attempts, double pauseSeconds)
{
    Database::Lease connection = database.acquire();
    WriteTransaction transaction(*connection);
    connection->run("UPDATE mail_outbox SET attempts = ?, next_attempt_at = ?, claimed_until = 0 WHERE id = ?",
                    {attempts, clock(*connection, database.dialect()) + pauseSeconds, id});
    transaction.commit();
}

void dropMail(Database& database, int64_t id)
{
    Database::Lease connection = database.acquire();
    WriteTransaction transaction(*connection);
    connection->run("DELETE FROM mail_outbox WHERE id = ?", {id});
    transaction.commit();
}

DroppedMail forgetOldMail(Database& database, DatabaseClock const& clock, double now, double unsentBefore)
{
    Database::Lease connection = database.acquire();
    WriteTransaction transaction(*connection);
    double const databaseNow = clock(*connection, database.dialect());
    SqlRows const dropped =
        connection->run("DELETE FROM mail_outbox WHERE sent_at IS NULL AND created_at < ? AND claimed_until <= ? "
                        "RETURNING attempts",
                        {unsentBefore, databaseNow});
    connection->run("DELETE FROM mail_outbox WHERE sent_at IS NOT NULL AND sent_at < ?",
                    {databaseNow - kKeepSentSeconds});
    SqlRows const pending = connection->run(
        "DELETE FROM reset_requests WHERE created_at < ? AND processed = 0 RETURNING id", {now - kKeepRequestsSeconds});
    connection->run("DELETE FROM reset_requests WHERE created_at < ?", {now - kKeepRequestsSeconds});
    connection->run("DELETE FROM password_resets WHERE created_at < ?", {now - kKeepLinksSeconds});
    transaction.commit();
    DroppedMail result;
    for (size_t row = 0; row < dropped.rows.size(); ++row)
        ++(dropped.integer(row, 0) > 0 ? result.messagesTheRelayFailed : result.messagesNeverTried);
    result.requests = static_cast<int64_t>(pending.rows.size());
    return result;
}

} // namespace quelm::service
