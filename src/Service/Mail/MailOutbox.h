#pragma once
// The outbox of mail (table mail_outbox): messages are queued in the transaction that writes
// their link, and the sender claims them one at a time, for a while, so that the instances
// sharing a database never send one twice. A row holds no text, only its recipient and the digest
// of its link's token (which names the link's row): the token itself is made when the message is
// sent (ResetLinkMail.h). A sent message is kept a while for the ceiling on mail a minute, which
// holds for all instances together.

#include "Service/Mail/MailRelay.h"
#include "Service/Storage/Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quelm::service {

struct OutboxMail
{
    int64_t id = 0;
    int64_t attempts = 0;
    std::string recipient;
    // tokenDigest() of the link's current token: the key of its row in password_resets.
    std::string linkDigest;
};

// Queues the message for the link whose token has this digest in the write transaction open on
// `connection`.
void queueLinkMail(Connection& connection, std::string const& recipient, std::string const& linkDigest, double now);

// The oldest message due, claimed for `claimSeconds`; none when there is none or when
// `mailsPerMinute` messages were sent or are being sent in the last minute.
std::optional<OutboxMail> claimNextMail(Database& database, double now, size_t mailsPerMinute, double claimSeconds);

void markMailSent(Database& database, int64_t id, double now);
// Frees the claim; the message is due again at `at`.
void retryMailAt(Database& database, int64_t id, int64_t attempts, double at);
void dropMail(Database& database, int64_t id);

// What a clean-up dropped that nobody was answered for.
struct DroppedMail
{
    int64_t messages = 0; // queued before `unsentBefore` and still unsent (their link has expired)
    int64_t requests = 0; // recorded over an hour ago and still not worked off
};
// Drops messages queued before `unsentBefore` and still unsent, and forgets what the limits no
// longer need (requests still pending among them).
DroppedMail forgetOldMail(Database& database, double now, double unsentBefore);

} // namespace quelm::service
