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
    // Reset requests one client address (an IPv4 address or an IPv6 /64) makes in an hour; past
    // them a request is answered as any other and does nothing.
    size_t requestsPerAddressPerHour = kDefaultResetRequestsPerAddress;
    // Messages all instances together send in a minute; more wait in the outbox.
    size_t mailsPerMinute = kDefaultMailsPerMinute;

    static constexpr size_t kDefaultResetRequestsPerAddress = 20;
    static constexpr size_t kDefaultMailsPerMinute = 60;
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
