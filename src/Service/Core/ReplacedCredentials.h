#pragma once
// The password hashes and device tokens an account held before they were replaced (a new
// password, a reset, a token issued to another installation), a few per account. An
// installation that still holds both (a replaced token with a replaced password) is the
// account's own, not a guesser: its requests are refused, but not counted as failed sign-ins
// (see PasswordChecks).

#include "Service/Storage/Database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quelm::service {

struct ReplacedCredentials
{
    // Newest first.
    std::vector<std::string> passwordHashes;
    std::vector<std::string> deviceTokenDigests;
};

enum class Replacing { DeviceToken, PasswordAndDeviceToken };
// Keeps the account's current device token (and password hash) as replaced ones: call it in the
// transaction that replaces them, before the change.
void keepReplacedCredentials(Connection& connection, int64_t accountId, Replacing what, double now);
ReplacedCredentials replacedCredentials(Connection& connection, int64_t accountId);

} // namespace quelm::service
