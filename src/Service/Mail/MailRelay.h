#pragma once
// Sends one plain-text message through the SMTP relay the operator named (libcurl's SMTP).
// Plain SMTP is spoken only to a loopback relay; any other relay must take STARTTLS (smtp://)
// or speak TLS from the start (smtps://), with the certificate verified.

#include <atomic>
#include <optional>
#include <string>

namespace quelm::service {

struct MailRelaySettings
{
    std::string url;      // smtp://host[:port] or smtps://host[:port]
    std::string from;     // the sender address
    std::string user;     // login at the relay (none when empty)
    std::string password; // never logged
};

struct MailMessage
{
    std::string to;
    std::string subject;
    std::string text; // lines end in "\n"
};

// Why the settings cannot be used ("" when they can).
std::string mailRelaySettingsProblem(MailRelaySettings const& settings);

// The message as it goes on the wire: headers (the subject may hold any UTF-8), a blank line and
// the text with "\r\n" line ends. Empty when an address could smuggle a header in.
std::string composeMail(MailRelaySettings const& settings, MailMessage const& message, double now);

class MailRelay
{
public:
    explicit MailRelay(MailRelaySettings settings);

    struct Failure
    {
        std::string cause;
        // The message is refused for good: the relay refused its recipient with a 5xx, or it
        // cannot be given to a relay at all. Sending it again would fail again. A refusal at any
        // other step (the greeting, the login, the sender, the data) is of the service itself, or
        // for now, and may pass.
        bool permanent = false;
    };
    // Blocks until the relay has taken the message or refused it; why it failed when it did.
    // Gives up soon after `abandon` (when given) turns true.
    std::optional<Failure> send(MailMessage const& message, double now,
                                std::atomic<bool> const* abandon = nullptr) const;
    MailRelaySettings const& settings() const { return mSettings; }

private:
    MailRelaySettings mSettings;
};

} // namespace quelm::service
