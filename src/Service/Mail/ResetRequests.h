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
// whether it was recorded.
bool recordResetRequest(Database& database, ResetRequest const& request, size_t perAddressPerHour, double now);

// Works off the oldest pending request: for an account under its limit, a new link and its message
// in the outbox. False when none was pending. Instances sharing a PostgreSQL database take turns.
bool processNextResetRequest(Database& database, double now);

} // namespace quelm::service
