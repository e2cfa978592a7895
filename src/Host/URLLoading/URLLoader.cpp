#include "Host/URLLoading/URLLoader.h"

#include "Host/Foundation/Time.h"
#include "Host/URLLoading/CurlLibrary.h"
#include "Host/URLLoading/URLConnection.h"

#include <cstdlib>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace ns {

struct URLLoader::Transfer
{
    Ref<URLConnection> connection;
    // The request body and header lines outlive the easy handle that points at them.
    std::vector<uint8_t> body;
    CurlListPtr headerList;
    CurlEasyPtr easy;
    double timeout = URLRequest::kDefaultTimeoutInterval;
    double deadline = URLRequest::kDefaultDeadlineInterval;
    double started = 0;
    double lastActivity = 0;
    // Body bytes of the current response so far; beyond the cap the transfer is stopped.
    size_t received = 0;
    bool tooLarge = false;
    curl_off_t lastUploaded = 0;

    // The response being read.
    int status = 0;
    bool http1 = false;
    // When the response's body has this many bytes, the transfer has surely succeeded (see
    // announcedBodyLength); -1 when that is not known from the head.
    curl_off_t announcedLength = -1;
    // The end was told to the starting thread with the last body byte, before libcurl closed
    // or kept the connection; libcurl's own end then adds nothing.
    bool finishedEarly = false;
    HTTPURLResponse::HeaderFields headers;
    bool sawResponse = false;
    bool inHeaders = false;
    // A 401 with a Basic challenge: its body is held back until the server is done.
    bool challenged = false;
    std::string realm;
    Ref<HTTPURLResponse> challengeResponse;
    std::vector<uint8_t> challengeBody;

    // Deliveries made while libcurl runs, posted to the starting thread's loop together by
    // flush(): a delegate never runs inside libcurl, where it could not start or cancel a load.
    std::vector<RunLoop::Call> outbox;

    ~Transfer() { flush(); }

    void touch() { lastActivity = monotonicTime(); }
    void post(RunLoop::Call call) { outbox.push_back(std::move(call)); }
    void flush()
    {
        if (outbox.empty())
            return;
        connection->postToStartingThread([calls = std::move(outbox)] {
            for (const auto& call : calls)
                call();
        });
        outbox.clear();
    }
};

namespace {

// Only reached once the library is open: transfers exist only then.
const CurlLibrary& curl() { return *CurlLibrary::shared(); }

std::string trim(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin &&
           (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    size_t length = std::strlen(prefix);
    return text.size() >= length && strncasecmp(text.data(), prefix, length) == 0;
}

// The realm of the first Basic challenge among the WWW-Authenticate fields, or nullopt.
std::optional<std::string> basicChallengeRealm(const HTTPURLResponse::HeaderFields& headers)
{
    for (const auto& [name, value] : headers) {
        if (!headerNamesEqual(name, "WWW-Authenticate"))
            continue;
        if (!startsWithNoCase(value, "Basic") || (value.size() > 5 && value[5] != ' ' && value[5] != '\t'))
            continue;
        std::string realm;
        auto at = value.find("realm=");
        if (at != std::string::npos) {
            size_t begin = at + 6;
            if (begin < value.size() && value[begin] == '"') {
                auto close = value.find('"', begin + 1);
                realm = value.substr(begin + 1, close == std::string::npos ? std::string::npos : close - begin - 1);
            } else {
                auto stop = value.find_first_of(", ", begin);
                realm = value.substr(begin, stop == std::string::npos ? std::string::npos : stop - begin);
            }
        }
        return realm;
    }
    return std::nullopt;
}

// The body length of an HTTP/1.x response to a request other than HEAD that announces exactly
// one Content-Length and no Transfer-Encoding: libcurl stops reading at that length and ends the
// transfer with success, so its last byte is the end. -1 for anything else (chunked or
// close-delimited bodies, bodiless statuses, no or repeated lengths, HTTP/2).
curl_off_t announcedBodyLength(const URLLoader::Transfer& transfer, const HTTPURLResponse::HeaderFields& headers)
{
    if (!transfer.http1 || transfer.status == 204 || transfer.status == 304 ||
        transfer.connection->originalRequest().httpMethod() == "HEAD")
        return -1;
    const std::string* length = nullptr;
    for (const auto& [name, value] : headers) {
        if (headerNamesEqual(name, "Transfer-Encoding"))
            return -1;
        if (headerNamesEqual(name, "Content-Length")) {
            if (length)
                return -1;
            length = &value;
        }
    }
    constexpr size_t kMostDigits = 18; // stays below curl_off_t's limit
    if (!length || length->empty() || length->size() > kMostDigits)
        return -1;
    curl_off_t bytes = 0;
    for (char c : *length) {
        if (c < '0' || c > '9')
            return -1;
        bytes = bytes * 10 + (c - '0');
    }
    return bytes > 0 ? bytes : -1;
}

URLError errorFor(CURLcode code)
{
    URLError::Code kind = URLError::Unknown;
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        kind = URLError::TimedOut;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        kind = URLError::CannotFindHost;
        break;
    case CURLE_COULDNT_CONNECT:
        kind = URLError::CannotConnectToHost;
        break;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        kind = URLError::NetworkConnectionLost;
        break;
    case CURLE_URL_MALFORMAT:
        kind = URLError::BadURL;
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        kind = URLError::UnsupportedURL;
        break;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        kind = URLError::BadServerResponse;
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        kind = URLError::SecureConnectionFailed;
        break;
    default:
        break;
    }
    return {kind, curl().easy_strerror(code)};
}

// Whether the connection carried any byte of the request (header bytes count as they are written;
// a connection refused, or one still being made when the time ran out, carried none).
bool anyRequestSent(URLLoader::Transfer& transfer)
{
    long sent = 0;
    if (curl().easy_getinfo(transfer.easy.get(), CURLINFO_REQUEST_SIZE, &sent) != CURLE_OK)
        return true;
    return sent > 0;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<URLLoader::Transfer*>(user);
    size_t length = size * count;
    transfer.touch();
    std::string_view line(data, length);
    if (startsWithNoCase(std::string(line.substr(0, 5)), "HTTP/")) {
        // A status line starts a new response (interim ones included).
        transfer.headers.clear();
        transfer.inHeaders = true;
        transfer.http1 = line.substr(0, 7) == "HTTP/1.";
        return length;
    }
    if (!transfer.inHeaders)
        return length; // trailers after a chunked body: not a response of their own
    if (line == "\r\n" || line == "\n") {
        transfer.inHeaders = false;
        long status = 0;
        curl().easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
        transfer.status = static_cast<int>(status);
        if (transfer.status >= 100 && transfer.status < 200)
            return length; // interim reply: the real one follows
        auto response =
            make<HTTPURLResponse>(transfer.connection->originalRequest().url(), transfer.status, transfer.headers);
        transfer.headers.clear();
        transfer.received = 0;
        transfer.announcedLength = -1;
        transfer.challengeBody.clear();
        transfer.challenged = false;
        if (transfer.status == 401) {
            if (auto realm = basicChallengeRealm(response->allHeaderFields())) {
                transfer.challenged = true;
                transfer.realm = *realm;
                transfer.challengeResponse = response;
                return length;
            }
        }
        transfer.sawResponse = true;
        transfer.announcedLength = announcedBodyLength(transfer, response->allHeaderFields());
        transfer.post([connection = transfer.connection, response] { connection->deliverResponse(response); });
        return length;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !transfer.headers.empty()) {
        // A folded continuation of the previous field.
        transfer.headers.back().second += " " + trim(line);
        return length;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return length; // trailer junk or an unknown line: ignore
    transfer.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    return length;
}

size_t onData(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<URLLoader::Transfer*>(user);
    size_t length = size * count;
    transfer.touch();
    transfer.received += length;
    if (transfer.received > URLRequest::kMaximumReplyBytes) {
        // Stops the transfer (a short count is libcurl's write error); the challenge body held
        // here goes at once.
        transfer.tooLarge = true;
        std::vector<uint8_t>().swap(transfer.challengeBody);
        return 0;
    }
    if (transfer.challenged) {
        transfer.challengeBody.insert(transfer.challengeBody.end(), data, data + length);
        return length;
    }
    std::vector<uint8_t> bytes(data, data + length);
    transfer.post([connection = transfer.connection, bytes = std::move(bytes)] { connection->deliverData(bytes); });
    if (transfer.announcedLength > 0 && transfer.received == static_cast<size_t>(transfer.announcedLength)) {
        // The whole body is here: the starting thread hears now, while libcurl winds down.
        transfer.finishedEarly = true;
        transfer.post([connection = transfer.connection] { connection->deliverFinish(); });
        transfer.flush();
    }
    return length;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    auto& transfer = *static_cast<URLLoader::Transfer*>(user);
    if (uploaded != transfer.lastUploaded) {
        transfer.lastUploaded = uploaded;
        transfer.touch();
    }
    return 0;
}

CURL* makeEasy(URLLoader::Transfer& transfer, const std::optional<URLCredential>& credential)
{
    const URLRequest& request = transfer.connection->originalRequest();
    // Every transfer gets a fresh handle: a reset one keeps a pointer to the header fields it
    // freed (libcurl 7.88), and a reply opening with a continuation line then reads freed memory.
    // Connections are kept by the multi handle, so a fresh easy handle still reuses them.
    transfer.easy.reset(curl().easy_init());
    CURL* easy = transfer.easy.get();
    if (!easy)
        return nullptr;
    curl().easy_setopt(easy, CURLOPT_URL, request.url().c_str());
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl().easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // A service with a certificate authority of its own (a private deployment, a test service
    // on TLS): QUELM_SERVICE_CA names a PEM file trusted besides the system's authorities.
    if (const char* extraAuthority = std::getenv("QUELM_SERVICE_CA"); extraAuthority && *extraAuthority) {
        curl().easy_setopt(easy, CURLOPT_CAINFO, extraAuthority);
        curl().easy_setopt(easy, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    curl().easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    long connectMs = static_cast<long>(std::ceil(std::max(transfer.timeout, 0.001) * 1000.0));
    curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    // A body announced larger than the cap fails before any of it arrives.
    curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(URLRequest::kMaximumReplyBytes));

    const std::string& method = request.httpMethod();
    bool sendsBody = method != "GET" && method != "HEAD";
    if (method == "GET") {
        curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (method != "POST")
            curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (method == "POST" || request.httpBody()) {
            transfer.body = request.httpBody().value_or(std::vector<uint8_t>{});
            curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
            curl().easy_setopt(easy, CURLOPT_POSTFIELDS,
                               transfer.body.empty() ? "" : reinterpret_cast<const char*>(transfer.body.data()));
        }
    }

    for (const auto& [name, value] : request.allHTTPHeaderFields()) {
        // "Name;" is libcurl's way of sending a field with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        if (!appendLine(transfer.headerList, line.c_str()))
            return nullptr;
    }
    if (sendsBody && !appendLine(transfer.headerList, "Expect:"))
        return nullptr;
    curl().easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList.get());

    if (credential) {
        // Only after the server's challenge, and only to this very URL (no redirects).
        curl().easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl().easy_setopt(easy, CURLOPT_USERNAME, credential->user.c_str());
        curl().easy_setopt(easy, CURLOPT_PASSWORD, credential->password.c_str());
    }

    curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl().easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl().easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    return easy;
}

// The thread's loader; cleared as the thread ends, so nothing reaches a loader that is gone.
thread_local URLLoader* t_loader = nullptr;
thread_local bool t_ending = false;
// Transfers between start and removal, on every thread's loader.
std::atomic<size_t> s_inFlight{0};

// The loops resting in serveUntilNoTransfers, woken whenever a transfer ends.
struct TransferWaiters
{
    std::mutex mutex;
    std::vector<std::shared_ptr<RunLoop::State>> loops;

    static TransferWaiters& shared()
    {
        // Never destroyed: loaders of threads ending after static destruction still report here.
        static auto* waiters = new TransferWaiters;
        return *waiters;
    }
    void wakeAll()
    {
        std::lock_guard lock(mutex);
        for (const auto& loop : loops)
            RunLoop(loop).wake();
    }
};

struct LoaderOwner
{
    std::unique_ptr<URLLoader> loader;
    ~LoaderOwner()
    {
        t_ending = true;
        loader.reset();
    }
};

using Clock = std::chrono::steady_clock;

} // namespace

URLLoader* URLLoader::current()
{
    if (t_loader || t_ending)
        return t_loader;
    // The loop first, so that it outlives the loader at the thread's end.
    (void)RunLoop::current();
    thread_local LoaderOwner owner;
    owner.loader.reset(new URLLoader);
    return t_loader;
}

URLLoader* URLLoader::existing() { return t_loader; }

size_t URLLoader::transfersInFlight() { return s_inFlight.load(std::memory_order_acquire); }

bool URLLoader::serveUntilNoTransfers(double patienceSeconds)
{
    RunLoop& loop = RunLoop::current();
    TransferWaiters& waiters = TransferWaiters::shared();
    {
        std::lock_guard lock(waiters.mutex);
        waiters.loops.push_back(loop.state());
    }
    const bool idle = loop.runUntilDone([] { return transfersInFlight() == 0; }, patienceSeconds);
    {
        std::lock_guard lock(waiters.mutex);
        auto mine = std::find(waiters.loops.begin(), waiters.loops.end(), loop.state());
        if (mine != waiters.loops.end())
            waiters.loops.erase(mine);
    }
    return idle;
}

URLLoader::URLLoader() : m_loop(RunLoop::current().state())
{
    t_loader = this;
    // Opening the library also initialises it globally, once, before any handle is made.
    if (!CurlLibrary::shared())
        return;
    m_multi.reset(curl().multi_init());
    if (!m_multi)
        return;
    curl().multi_setopt(m_multi.get(), CURLMOPT_SOCKETFUNCTION, &URLLoader::onSocket);
    curl().multi_setopt(m_multi.get(), CURLMOPT_SOCKETDATA, this);
    curl().multi_setopt(m_multi.get(), CURLMOPT_TIMERFUNCTION, &URLLoader::onTimer);
    curl().multi_setopt(m_multi.get(), CURLMOPT_TIMERDATA, this);
    RunLoop(m_loop).addSource(this);
}

URLLoader::~URLLoader()
{
    t_loader = nullptr;
    RunLoop(m_loop).removeSource(this);
    // Each easy handle leaves the multi handle before either goes; nothing is delivered now.
    for (auto& transfer : m_transfers)
        transfer->outbox.clear();
    while (!m_transfers.empty())
        removeTransfer(m_transfers.size() - 1);
    // Before the socket list it may still report to.
    m_multi.reset();
}

void URLLoader::start(const Ref<URLConnection>& connection, std::optional<URLCredential> credential)
{
    if (!m_multi) {
        connection->postToStartingThread([connection] {
            connection->deliverFailure({URLError::Unknown, "cannot start the transfer", false});
        });
        return;
    }
    if (connection->isCancelled())
        return;
    auto transfer = std::make_unique<Transfer>();
    transfer->connection = connection;
    transfer->timeout = connection->originalRequest().timeoutInterval();
    if (!(transfer->timeout > 0))
        transfer->timeout = URLRequest::kDefaultTimeoutInterval;
    transfer->deadline = connection->originalRequest().deadlineInterval();
    if (!(transfer->deadline > 0))
        transfer->deadline = URLRequest::kDefaultDeadlineInterval;
    if (!makeEasy(*transfer, credential)) {
        // Posted as the transfer goes.
        transfer->post([connection] {
            connection->deliverFailure({URLError::Unknown, "cannot start the transfer", false});
        });
        return;
    }
    transfer->touch();
    transfer->started = transfer->lastActivity;
    curl().multi_add_handle(m_multi.get(), transfer->easy.get());
    m_transfers.push_back(std::move(transfer));
    s_inFlight.fetch_add(1, std::memory_order_acq_rel);
    // Connects and sends now, so the request is on its way before the caller waits.
    drive(CURL_SOCKET_TIMEOUT, 0);
    for (auto& running : m_transfers)
        running->flush();
}

void URLLoader::cancel(const URLConnection* connection)
{
    for (size_t i = m_transfers.size(); i-- > 0;) {
        if (m_transfers[i]->connection.get() == connection) {
            m_transfers[i]->outbox.clear();
            removeTransfer(i);
        }
    }
}

int URLLoader::onSocket(void*, int socket, int what, void* user, void*)
{
    auto& sockets = static_cast<URLLoader*>(user)->m_sockets;
    auto found = std::find_if(sockets.begin(), sockets.end(), [&](const auto& entry) { return entry.first == socket; });
    if (what == CURL_POLL_REMOVE) {
        if (found != sockets.end())
            sockets.erase(found);
        return 0;
    }
    short events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT)
        events |= POLLIN;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT)
        events |= POLLOUT;
    if (found != sockets.end())
        found->second = events;
    else
        sockets.emplace_back(socket, events);
    return 0;
}

int URLLoader::onTimer(void*, long milliseconds, void* user)
{
    auto& loader = *static_cast<URLLoader*>(user);
    if (milliseconds < 0)
        loader.m_curlDue.reset();
    else
        loader.m_curlDue = Clock::now() + std::chrono::milliseconds(milliseconds);
    return 0;
}

Clock::time_point URLLoader::prepare(std::vector<pollfd>& descriptors)
{
    // Idle: connections kept for reuse need no watching, and the loop may wait as it likes.
    if (m_transfers.empty())
        return Clock::time_point::max();
    for (const auto& [socket, events] : m_sockets)
        descriptors.push_back({socket, events, 0});
    Clock::time_point due = m_curlDue.value_or(Clock::time_point::max());
    const double now = monotonicTime();
    const Clock::time_point clockNow = Clock::now();
    for (const auto& transfer : m_transfers) {
        double left =
            std::min(transfer->lastActivity + transfer->timeout, transfer->started + transfer->deadline) - now;
        auto wait = std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(std::max(left, 0.0)));
        due = std::min(due, clockNow + wait);
    }
    return due;
}

void URLLoader::perform(std::span<const pollfd> descriptors)
{
    if (m_transfers.empty())
        return;
    for (const pollfd& descriptor : descriptors) {
        if (!descriptor.revents)
            continue;
        int events = 0;
        if (descriptor.revents & (POLLIN | POLLHUP | POLLERR))
            events |= CURL_CSELECT_IN;
        if (descriptor.revents & POLLOUT)
            events |= CURL_CSELECT_OUT;
        if (descriptor.revents & POLLERR)
            events |= CURL_CSELECT_ERR;
        drive(descriptor.fd, events);
    }
    if (m_curlDue && *m_curlDue <= Clock::now()) {
        m_curlDue.reset();
        drive(CURL_SOCKET_TIMEOUT, 0);
    }
    expireIdleTransfers();
    for (auto& transfer : m_transfers)
        transfer->flush();
}

void URLLoader::drive(int socket, int events)
{
    int running = 0;
    curl().multi_socket_action(m_multi.get(), socket, events, &running);
    int queued = 0;
    while (CURLMsg* message = curl().multi_info_read(m_multi.get(), &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        auto found = std::find_if(m_transfers.begin(), m_transfers.end(),
                                  [&](const auto& transfer) { return transfer->easy.get() == message->easy_handle; });
        if (found == m_transfers.end())
            continue;
        CURLcode code = message->data.result;
        finishTransfer(**found, code);
        // The starting thread hears of the end before the handle is taken down.
        (*found)->flush();
        removeTransfer(static_cast<size_t>(found - m_transfers.begin()));
    }
}

void URLLoader::removeTransfer(size_t index)
{
    std::unique_ptr<Transfer> transfer = std::move(m_transfers[index]);
    m_transfers.erase(m_transfers.begin() + static_cast<std::ptrdiff_t>(index));
    curl().multi_remove_handle(m_multi.get(), transfer->easy.get());
    s_inFlight.fetch_sub(1, std::memory_order_acq_rel);
    TransferWaiters::shared().wakeAll();
}

void URLLoader::finishTransfer(Transfer& transfer, int curlCode)
{
    if (transfer.finishedEarly)
        return;
    auto code = static_cast<CURLcode>(curlCode);
    auto connection = transfer.connection;
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        transfer.post([connection] {
            connection->deliverFailure({URLError::DataLengthExceedsMaximum, "reply larger than allowed"});
        });
    } else if (code != CURLE_OK) {
        URLError error = errorFor(code);
        error.requestSent = anyRequestSent(transfer);
        transfer.post([connection, error] { connection->deliverFailure(error); });
    } else if (transfer.challenged) {
        transfer.post(
            [connection, response = transfer.challengeResponse, body = std::move(transfer.challengeBody),
             realm = transfer.realm]() mutable { connection->deliverChallenge(response, std::move(body), realm); });
    } else if (!transfer.sawResponse) {
        transfer.post([connection] { connection->deliverFailure({URLError::BadServerResponse, "no HTTP response"}); });
    } else {
        transfer.post([connection] { connection->deliverFinish(); });
    }
}

void URLLoader::expireIdleTransfers()
{
    double now = monotonicTime();
    for (size_t i = m_transfers.size(); i-- > 0;) {
        Transfer& transfer = *m_transfers[i];
        bool const idle = now - transfer.lastActivity >= transfer.timeout;
        bool const late = now - transfer.started >= transfer.deadline;
        if (!idle && !late)
            continue;
        transfer.post([connection = transfer.connection, late, sent = anyRequestSent(transfer)] {
            connection->deliverFailure({URLError::TimedOut, late ? "deadline passed" : "timed out", sent});
        });
        removeTransfer(i);
    }
}

} // namespace ns
