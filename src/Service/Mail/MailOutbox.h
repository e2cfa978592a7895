#pragma once
// The outbox of mail (table mail_outbox): messages are queued in the transaction that writes
// their link, and the sender claims them one at a time, for a while, so that the instances
// sharing a database never send one twice. A sent message keeps no text; it is kept a while for the ceiling on mail
// a minute, which holds for all instances together.

#include "Service/Mail/MailRelay.h"
#include "Service/Storage/Database.h"

#include <cstdint>
#include <optional>

namespace quelm::service {

struct OutboxMail
{
    int64_t id = 0;
    int64_t attempts = 0;
    MailMessage message;
};

// Queues the message in the write transaction open on `connection`.
void queueMail(Connection& connection, MailMessage const& message, double now);

// The oldest message due, claimed for `claimSeconds`; none when there is none or when
// `mailsPerMinute` messages were sent or are being sent in the last minute.
std::optional<OutboxMail> claimNextMail(Database& database, double now, size_t mailsPerMinute, double claimSeconds);

void markMailSent(Database& database, int64_t id, double now);
// Frees the claim; the message is due again at `at`.
void retryMailAt(Database& database, int64_t id, int64_t attempts, double at);
void dropMail(Database& database, int64_t id);

// Drops messages queued before `unsentBefore` and still unsent (their link has expired), and
// forgets what the limits no longer need; the number of messages dropped.
int64_t forgetOldMail(Database& database, double now, double unsentBefore);

} // namespace quelm::service
