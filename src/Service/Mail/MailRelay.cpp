#include "Service/Mail/MailRelay.h"

#include "Service/Auth/Secrets.h"
#include "Service/Core/Validation.h"
#include "Service/Http/ListenAddress.h"

#include <curl/curl.h>
#include <sys/socket.h>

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
    long reply = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply);
    std::string cause = std::string("the relay did not take the message: ") + curl_easy_strerror(result);
    if (reply != 0)
        cause += " (" + std::to_string(reply) + ")";
    // 4xx is the relay's "try again later"; no answer at all is an outage, and a refused login or
    // TLS is the relay's set-up: none of them is a verdict on the message.
    bool const aboutTheRelay = result == CURLE_LOGIN_DENIED || result == CURLE_USE_SSL_FAILED;
    return Failure{cause, reply >= 500 && reply < 600 && !aboutTheRelay};
}

} // namespace quelm::service
