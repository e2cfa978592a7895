/*
 * Swaps a queued mail's reset link for a new token and builds the message around it; the digest
 * ties the outbox row to its password_resets row, so both change in one transaction.
 */
#include "Service/Mail/ResetLinkMail.h"

#include "Service/Auth/Secrets.h"

namespace quelm::service {

std::optional<MailMessage> messageWithFreshLink(Database& database, PasswordResetSettings const& settings,
                                                OutboxMail& mail, double now)
{
    std::string const token = newDeviceToken();
    std::string const digest = tokenDigest(token);
    Database::Lease connection = database.acquire();
    WriteTransaction transaction(*connection);
    // Finding the old digest, unused and unexpired, and replacing it are one statement; no
    // returned row means one of the three conditions failed.
    SqlRows const link = connection->run("UPDATE password_resets SET token_hash = ? WHERE token_hash = ? AND used = 0 "
                                         "AND expires_at > ? RETURNING account_id",
                                         {digest, mail.linkDigest, now});
    if (link.empty()) {
        transaction.commit();
        return std::nullopt;
    }
    connection->run("UPDATE mail_outbox SET link_digest = ? WHERE id = ?", {digest, mail.id});
    SqlRows const account = connection->run("SELECT name FROM accounts WHERE id = ?", {link.integer(0, 0)});
    transaction.commit();
    // The caller's copy follows only after the commit.
    mail.linkDigest = digest;
    return passwordResetMessage(settings, mail.recipient, account.empty() ? "" : account.text(0, 0), token);
}

} // namespace quelm::service
