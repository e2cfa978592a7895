#include "Service/Mail/MailRelay.h"

#include "Service/Auth/Secrets.h"
#include "Service/Core/Validation.h"
#include "Service/Http/ListenAddress.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

namespace quelm::service {

namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kWholeSendTimeoutSeconds = 30;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlParts
{
    std::string scheme;
    std::string host;
};

std::optional<UrlParts> partsOf(std::string const& url)
{
    initialiseCurlOnce();
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    UrlParts parts;
    for (auto [part, out] : {std::pair{CURLUPART_SCHEME, &parts.scheme}, std::pair{CURLUPART_HOST, &parts.host}}) {
        char* text = nullptr;
        if (curl_url_get(handle.get(), part, &text, 0) != CURLUE_OK)
            return std::nullopt;
        *out = text;
        curl_free(text);
    }
    if (parts.host.size() > 2 && parts.host.front() == '[' && parts.host.back() == ']')
        parts.host = parts.host.substr(1, parts.host.size() - 2);
    return parts;
}

bool hasLineBreakOrNul(std::string const& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string rfc5322Date(double now)
{
    std::time_t const seconds = static_cast<std::time_t>(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    static char const* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static char const* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                  kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

struct Reading
{
    std::string const& bytes;
    size_t at = 0;
};

size_t readMessage(char* buffer, size_t size, size_t count, void* user)
{
    auto* reading = static_cast<Reading*>(user);
    size_t const n = std::min(size * count, reading->bytes.size() - reading->at);
    std::memcpy(buffer, reading->bytes.data() + reading->at, n);
    reading->at += n;
    return n;
}

// Called by libcurl about once a second and at every transfer step: nonzero ends the transfer.
int abandonWhenAsked(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool> const*>(flag)->load() ? 1 : 0;
}

// What the relay said last that was no success, and to which command: which step of the
// conversation failed tells a refusal of the message's recipient from one of the service itself.
struct Conversation
{
    std::string command; // the verb of the last command sent ("" before the first)
    std::string refusedCommand;
    std::string refusal; // the relay's reply line, empty when it refused nothing
    long refusalCode = 0;
};

// The relay's reply as it may go in the service's log: printable ASCII, addresses left out (a
// refused recipient's reply tends to repeat it), not too long.
std::string loggableReply(char const* data, size_t size)
{
    std::string line;
    bool inAddress = false;
    for (size_t i = 0; i < size && line.size() < 160; ++i) {
        char const c = data[i];
        if (c == '\r' || c == '\n')
            break;
        if (c == '<') {
            inAddress = true;
            line += "<...>";
        } else if (c == '>') {
            inAddress = false;
        } else if (!inAddress && c >= 0x20 && c < 0x7f) {
            line += c;
        }
    }
    return line;
}

// libcurl's protocol trace (only the verbs of commands are kept: a login's command holds it).
int noteConversation(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* conversation = static_cast<Conversation*>(user);
    if (type == CURLINFO_HEADER_OUT) {
        size_t length = 0;
        while (length < size && length < 16 && std::isalpha(static_cast<unsigned char>(data[length])))
            ++length;
        // A line without a verb (the end of the data) answers to the command before it.
        if (length > 0) {
            conversation->command.assign(data, length);
            for (char& c : conversation->command)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    } else if (type == CURLINFO_HEADER_IN && size >= 3 && std::isdigit(static_cast<unsigned char>(data[0])) &&
               std::isdigit(static_cast<unsigned char>(data[1])) && std::isdigit(static_cast<unsigned char>(data[2]))) {
        long const code = (data[0] - '0') * 100 + (data[1] - '0') * 10 + (data[2] - '0');
        // The first line of a reply of several ("554-...") is enough.
        bool const continued =
            conversation->refusalCode == code && conversation->refusedCommand == conversation->command;
        if (code >= 400 && !continued) {
            conversation->refusedCommand = conversation->command;
            conversation->refusal = loggableReply(data, size);
            conversation->refusalCode = code;
        } else if (code < 400 && conversation->command != "QUIT") {
            // Passed (a refused EHLO followed by an accepted HELO): what failed is later.
            conversation->refusedCommand.clear();
            conversation->refusal.clear();
            conversation->refusalCode = 0;
        }
    }
    return 0;
}

// Only the recipient's refusal for good is a verdict on the message; any other refusal is of the
// service itself (its address, its login, a relay not taking mail for now) and may pass once the
// relay or its set-up changes. A relay that wants a login often says so only to the recipient
// ("530", or "554 5.7.1 Relay access denied": a refusal of security or policy, class 7 of the
// reply's enhanced status): that too is about the service, not the recipient.
bool refusesTheRecipientForGood(Conversation const& conversation)
{
    if (conversation.refusedCommand != "RCPT" || conversation.refusalCode < 500 || conversation.refusalCode >= 600 ||
        conversation.refusalCode == 530)
        return false;
    std::string const& reply = conversation.refusal;
    bool const policy = reply.size() >= 8 && reply[3] == ' ' && reply[4] == '5' && reply[5] == '.' && reply[6] == '7' &&
                        reply[7] == '.';
    return !policy;
}

// Why the relay refused, by the step it refused at.
std::string refusalCause(Conversation const& conversation)
{
    std::string const& command = conversation.refusedCommand;
    std::string what;
    if (command.empty())
        what = "the relay refused the service at its greeting";
    else if (command == "EHLO" || command == "HELO")
        what = "the relay refused the service's greeting";
    else if (command == "STARTTLS")
        what = "the relay refused TLS";
    else if (command == "AUTH")
        what = "the relay refused the login";
    else if (command == "MAIL")
        what = "the relay refused the sender";
    else if (command == "RCPT")
        what = "the relay refused the recipient";
    else
        what = "the relay did not take the message";
    return what + ": " + conversation.refusal;
}

} // namespace

std::string mailRelaySettingsProblem(MailRelaySettings const& settings)
{
    auto const parts = partsOf(settings.url);
    if (!parts || (parts->scheme != "smtp" && parts->scheme != "smtps"))
        return "the relay must be an smtp:// or smtps:// address: " + settings.url;
    if (!isAcceptableEmail(settings.from) || hasLineBreakOrNul(settings.from))
        return "the sender is not an e-mail address: " + settings.from;
    if (hasLineBreakOrNul(settings.user) || hasLineBreakOrNul(settings.password))
        return "the relay login holds a line break";
    return "";
}

std::string composeMail(MailRelaySettings const& settings, MailMessage const& message, double now)
{
    if (!isAcceptableEmail(message.to) || hasLineBreakOrNul(message.to) || hasLineBreakOrNul(message.subject) ||
        hasLineBreakOrNul(settings.from))
        return "";
    for (unsigned char c : message.subject)
        if (c >= 0x80 || c < 0x20)
            return ""; // the subjects are the service's own, plain ASCII
    std::string const domain = settings.from.substr(settings.from.find('@') + 1);
    std::string mail;
    mail += "Date: " + rfc5322Date(now) + "\r\n";
    mail += "From: <" + settings.from + ">\r\n";
    mail += "To: <" + message.to + ">\r\n";
    mail += "Subject: " + message.subject + "\r\n";
    mail += "Message-ID: <" + newDeviceToken().substr(0, 32) + "@" + domain + ">\r\n";
    mail += "MIME-Version: 1.0\r\n";
    mail += "Content-Type: text/plain; charset=utf-8\r\n";
    mail += "Content-Transfer-Encoding: 8bit\r\n";
    mail += "Auto-Submitted: auto-generated\r\n";
    mail += "\r\n";
    for (char c : message.text) {
        if (c == '\r')
            continue;
        if (c == '\n')
            mail += "\r\n";
        else
            mail += c;
    }
    if (mail.size() < 2 || mail.compare(mail.size() - 2, 2, "\r\n") != 0)
        mail += "\r\n";
    return mail;
}

MailRelay::MailRelay(MailRelaySettings settings) : mSettings(std::move(settings)) { initialiseCurlOnce(); }

std::optional<MailRelay::Failure> MailRelay::send(MailMessage const& message, double now,
                                                  std::atomic<bool> const* abandon) const
{
    std::string const mail = composeMail(mSettings, message, now);
    if (mail.empty())
        return Failure{"the message has an unusable address or subject", true};
    auto const parts = partsOf(mSettings.url);
    if (!parts)
        return Failure{"the relay address is not usable", false};
    // Before the handle: its cleanup still says goodbye to the relay, and the trace hears it.
    Conversation conversation;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return Failure{"cannot start a mail transfer", false};
    std::string const from = "<" + mSettings.from + ">";
    std::string const to = "<" + message.to + ">";
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(curl_slist_append(nullptr, to.c_str()),
                                                                           &curl_slist_free_all);
    Reading reading{mail};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, mSettings.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, &readMessage);
    curl_easy_setopt(handle, CURLOPT_READDATA, &reading);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mail.size()));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, kWholeSendTimeoutSeconds);
    // Also the wait for the relay's answer to the goodbye, which the transfer's timeout leaves out.
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, kWholeSendTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // The link in the message is a secret: it is sent over TLS unless the relay is on this machine.
    if (parts->scheme == "smtp" && !isLoopbackHost(parts->host))
        curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!mSettings.user.empty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, mSettings.user.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, mSettings.password.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &noteConversation);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &conversation);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    if (abandon) {
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &abandonWhenAsked);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(abandon));
    }
    CURLcode const result = curl_easy_perform(handle);
    if (result == CURLE_OK)
        return std::nullopt;
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        // Abandoned: the cleanup would say goodbye to the relay and wait for its answer.
        curl_socket_t socket = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(handle, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD)
            ::shutdown(socket, SHUT_RDWR);
        return Failure{"abandoned", false};
    }
    if (conversation.refusalCode != 0)
        return Failure{refusalCause(conversation), refusesTheRecipientForGood(conversation)};
    // No connection, a timeout, TLS that failed: an outage, never a verdict on the message.
    return Failure{std::string("the relay did not take the message: ") + curl_easy_strerror(result), false};
}

} // namespace quelm::service
