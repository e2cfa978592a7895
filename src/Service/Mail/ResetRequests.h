#pragma once
// Forgotten-password requests as a queue (table reset_requests). A request only checks its client
// address's hourly count and records what was asked (an e-mail's key or a device): the same work
// whether or not an account answers to it, so that its answer time tells nothing. The mail sender
// works the queue off: it looks the account up, applies the account's limit, and writes the link
// and its message in the outbox, all in one transaction; a request for no account is only marked done.

#include "Service/Mail/PasswordResetMail.h"
#include "Service/Storage/Database.h"

#include <string>

namespace quelm::service {

struct ResetRequest
{
    // emailKey() of the e-mail asked for, or empty when the request names a device.
    std::string emailKey;
    // The device whose account is asked for, or empty.
    std::string device;
    // clientAddressKey() of the requesting address.
    std::string clientKey;
};

// Records the request unless its client address made `perAddressPerHour` in the last hour;
// whether it was recorded. Its turn is how many its address made in that hour.
bool recordResetRequest(Database& database, ResetRequest const& request, size_t perAddressPerHour, double now);

enum class ResetRequestWork {
    NonePending,
    Processed,  // and nothing queued: no such account, or its limit was reached
    MailQueued, // a new link and its message in the outbox
};
// Works off the pending request of the lowest turn (oldest first among equals): a client address's
// n-th request of the hour after every address's earlier ones, so that one address's flood holds
// nobody else back. For an account under its limit, a new link and its message in the outbox.
// Instances sharing a PostgreSQL database take turns.
ResetRequestWork processNextResetRequest(Database& database, double now);

} // namespace quelm::service
