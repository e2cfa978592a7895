#pragma once
// What a forgotten password sets in motion: the operator's relay and the address at which
// players reach this service (the link in the message points there), and the message itself.

#include "Service/Mail/MailRelay.h"

#include <optional>
#include <string>

namespace quelm::service {

// How long a link works, and how many messages one account is sent in that time at most.
constexpr double kPasswordResetLifetimeSeconds = 60 * 60;
constexpr int kMaxPasswordResetMailsPerLifetime = 3;

struct PasswordResetSettings
{
    // None: this service sends no mail, and says so to whoever asks for one.
    std::optional<MailRelaySettings> relay;
    // The service's address as players reach it, ending in "/".
    std::string publicAddress;
};

// "https://host/", "http://127.0.0.1:8080/base/": the address with one "/" at its end; none when
// it is no http(s) address or holds a query, fragment or line break.
std::optional<std::string> publicAddressFrom(std::string const& text);

// The message holding the link that opens the page for a new password.
MailMessage passwordResetMessage(PasswordResetSettings const& settings, std::string const& to,
                                 std::string const& characterName, std::string const& token);

// The page's path below the public address.
constexpr char const* kPasswordResetPagePath = "password_reset";

} // namespace quelm::service
