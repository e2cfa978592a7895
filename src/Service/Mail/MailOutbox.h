#pragma once
// The outbox of mail (table mail_outbox): messages are queued in the transaction that writes
// their link, and the senders claim them one at a time, for a while, so that the instances
// sharing a database never send one twice. A row holds no text, only its recipient and the digest
// of its link's token (which names the link's row): the token itself is made when the message is
// sent (ResetLinkMail.h). A sent message is kept a while for the ceiling on mail a minute, which
// holds for all instances together.
//
// Messages go out in turns rather than in the order they were queued: a message's turn counts
// the messages its requesting client address (or its recipient) had in the outbox before it, and
// the lowest turn due goes first, so that a client address that queues many makes the others wait
// for at most one of its messages each round. Claims, retries and the ceiling are timed by the
// database's clock (DatabaseClock.h); times left far ahead by a clock set back are brought back
// within what they can mean, so that mail neither stalls nor goes out twice.

#include "Service/Mail/MailRelay.h"
#include "Service/Storage/Database.h"
#include "Service/Storage/DatabaseClock.h"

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
// `connection`; `clientKey` is the requesting client address's (clientAddressKey()).
void queueLinkMail(Connection& connection, std::string const& recipient, std::string const& clientKey,
                   std::string const& linkDigest, double now);

struct ClaimRules
{
    // Messages all instances together send (or are sending) in a minute at most.
    size_t mailsPerMinute = 60;
    // How long a claim lasts: longer than the relay's longest send.
    double claimSeconds = 120;
    // The longest pause before a retry.
    double longestRetrySeconds = 300;
};

// The due message of the lowest turn, claimed for `rules.claimSeconds`; none when there is none or
// when `rules.mailsPerMinute` messages were sent or are being sent in the last minute.
std::optional<OutboxMail> claimNextMail(Database& database, DatabaseClock const& clock, ClaimRules const& rules);

void markMailSent(Database& database, DatabaseClock const& clock, int64_t id);
// Frees the claim; the message is due again `pauseSeconds` on.
void retryMailAfter(Database& database, DatabaseClock const& clock, int64_t id, int64_t attempts, double pauseSeconds);
void dropMail(Database& database, int64_t id);

// What a clean-up dropped that nobody was answered for.
struct DroppedMail
{
    // Queued before `unsentBefore` and still unsent (their links have expired): after the relay
    // failed on them, or never tried (they waited behind others all along).
    int64_t messagesTheRelayFailed = 0;
    int64_t messagesNeverTried = 0;
    int64_t requests = 0; // recorded over an hour ago and still not worked off
};
// Drops messages queued before `unsentBefore` (by the service's clock, as their links) and still
// unsent, and forgets what the limits no longer need (requests still pending among them).
DroppedMail forgetOldMail(Database& database, DatabaseClock const& clock, double now, double unsentBefore);

} // namespace quelm::service
