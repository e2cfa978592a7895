#include "Service/Mail/MailOutbox.h"

namespace quelm::service {

namespace {

// Sent messages are kept this long (the ceiling looks one minute back), reset requests an hour
// (the limit per client address), links a day (the limit per account looks one hour back).
constexpr double kKeepSentSeconds = 60 * 60;
constexpr double kKeepRequestsSeconds = 60 * 60;
constexpr double kKeepLinksSeconds = 24 * 60 * 60;

// Claims on PostgreSQL take turns under this lock, so that two instances neither claim one
// message nor both pass the ceiling. (SQLite's writes take turns anyway.)
constexpr int64_t kClaimLock = 7514027;

} // namespace

void queueLinkMail(Connection& connection, std::string const& recipient, std::string const& linkDigest, double now)
{
    connection.runLater("INSERT INTO mail_outbox (recipient, link_digest, created_at, next_attempt_at) "
                        "VALUES (?, ?, ?, ?)",
                        {recipient, linkDigest, now, now});
}

std::optional<OutboxMail> claimNextMail(Database& database, double now, size_t mailsPerMinute, double claimSeconds)
{
    Database::Lease connection = database.acquire();
    WriteTransaction transaction(*connection);
    if (database.dialect() == Dialect::Postgres)
        connection->run("SELECT pg_advisory_xact_lock(?)", {kClaimLock});
    int64_t const recent = connection
                               ->run("SELECT (SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS NOT NULL AND "
                                     "sent_at > ?) + (SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS NULL AND "
                                     "claimed_until > ?)",
                                     {now - 60, now})
                               .integer(0, 0);
    if (recent >= static_cast<int64_t>(mailsPerMinute)) {
        transaction.commit();
        return std::nullopt;
    }
    SqlRows const rows = connection->run("SELECT id, recipient, link_digest, attempts FROM mail_outbox WHERE "
                                         "sent_at IS NULL AND next_attempt_at <= ? AND claimed_until <= ? "
                                         "ORDER BY next_attempt_at, id LIMIT 1",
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
    connection->run("UPDATE mail_outbox SET claimed_until = ? WHERE id = ?", {now + claimSeconds, mail.id});
    transaction.commit();
    return mail;
}

void markMailSent(Database& database, int64_t id, double now)
{
    Database::Lease connection = database.acquire();
    WriteTransaction transaction(*connection);
    connection->run("UPDATE mail_outbox SET sent_at = ?, claimed_until = 0 WHERE id = ?", {now, id});
    transaction.commit();
}

void retryMailAt(Database& database, int64_t id, int64_t attempts, double at)
{
    Database::Lease connection = database.acquire();
    WriteTransaction transaction(*connection);
    connection->run("UPDATE mail_outbox SET attempts = ?, next_attempt_at = ?, claimed_until = 0 WHERE id = ?",
                    {attempts, at, id});
    transaction.commit();
}

void dropMail(Database& database, int64_t id)
{
    Database::Lease connection = database.acquire();
    WriteTransaction transaction(*connection);
    connection->run("DELETE FROM mail_outbox WHERE id = ?", {id});
    transaction.commit();
}

DroppedMail forgetOldMail(Database& database, double now, double unsentBefore)
{
    Database::Lease connection = database.acquire();
    WriteTransaction transaction(*connection);
    SqlRows const dropped =
        connection->run("DELETE FROM mail_outbox WHERE sent_at IS NULL AND created_at < ? AND claimed_until <= ? "
                        "RETURNING id",
                        {unsentBefore, now});
    connection->run("DELETE FROM mail_outbox WHERE sent_at IS NOT NULL AND sent_at < ?", {now - kKeepSentSeconds});
    SqlRows const pending = connection->run(
        "DELETE FROM reset_requests WHERE created_at < ? AND processed = 0 RETURNING id", {now - kKeepRequestsSeconds});
    connection->run("DELETE FROM reset_requests WHERE created_at < ?", {now - kKeepRequestsSeconds});
    connection->run("DELETE FROM password_resets WHERE created_at < ?", {now - kKeepLinksSeconds});
    transaction.commit();
    return {static_cast<int64_t>(dropped.rows.size()), static_cast<int64_t>(pending.rows.size())};
}

} // namespace quelm::service
