/*
 * Runs an httplib server on a loopback port that logs every request it serves and answers from a
 * table of routes. One catch-all handler passes requests to Impl::serve(), which records them,
 * finds the route, checks its credentials, runs its handler and gives the Reply to Impl::send().
 * The log, the routes and the stopping flag are shared between the test's thread and the server's,
 * under one mutex. start() must come before baseUrl() is of use; routes may be added before or
 * after it, and stop() also cuts short delayed and endless replies.
 */
#include "support/testservice/TestService.h"

#include <httplib.h>

#include <strings.h>

#include <stdexcept>
#include <thread>

namespace quelm::testing {

namespace {

// httplib parses form and multipart bodies itself (and refuses large forms); the pre-routing
// step hides the real Content-Type under this name so that every body reaches us raw.
constexpr const char* kStashedContentType = "X-Testservice-Content-Type";

// Header names compare without regard to case. The sizes must match first, or strncasecmp would
// take "Content" for "Content-Type", as it stops after the length of a.
bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Turns "a%20b" into "a b": at i = 1 the digits 2 and 0 give 2 * 16 + 0 = 32, and i skips past
// them. An escape that is cut short or has a non-hex digit stays as written, and so does '+'.
std::string percentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Drops one leading slash, so "/a/b" and "a/b" name the same route. Routes are stored and looked
// up through this key, which holds no query.
std::string routeKey(const std::string& method, const std::string& path)
{
    std::string bare = path;
    if (!bare.empty() && bare.front() == '/')
        bare.erase(0, 1);
    return method + " " + bare;
}

} // namespace

std::string base64Encode(const std::string& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Three bytes make 24 bits, written as four 6-bit letters. The uint8_t casts keep bytes from
    // 0x80 up from being sign-extended into their neighbours' bits.
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    // One byte left gives two letters and "==", two give three letters and "=": "M" becomes "TQ=="
    // and "Ma" becomes "TWE=".
    if (i + 1 == bytes.size()) {
        uint32_t n = uint8_t(bytes[i]) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> RecordedRequest::header(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        if (sameName(key, name))
            return value;
    }
    return std::nullopt;
}

// Names and values are decoded only after the split, so an escaped '&' or '=' stays inside its
// value. The first match wins, and a name without '=' gives an empty string, not nullopt. For
// "a=1&b" the pairs start at 0 and 4; then at becomes 6, past the size of 5, and the loop ends.
std::optional<std::string> RecordedRequest::queryParameter(const std::string& name) const
{
    size_t at = 0;
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos)
            end = query.size();
        std::string pair = query.substr(at, end - at);
        size_t equals = pair.find('=');
        if (percentDecode(pair.substr(0, equals)) == name)
            return equals == std::string::npos ? std::string() : percentDecode(pair.substr(equals + 1));
        at = end + 1;
    }
    return std::nullopt;
}

Reply Reply::xml(std::string body)
{
    Reply reply;
    reply.contentType = "application/xml";
    reply.body = std::move(body);
    return reply;
}

Reply Reply::binary(std::string body)
{
    Reply reply;
    reply.contentType = "application/BinarySdbmKeyedWriter";
    reply.body = std::move(body);
    return reply;
}

Reply& Reply::paginated()
{
    headers.emplace_back("Content-Disposition", "paginated");
    return *this;
}

Reply Reply::withStatus(int status, std::string body)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    if (!reply.body.empty())
        reply.contentType = "text/plain";
    return reply;
}

Reply Reply::redirect(const std::string& location, int status)
{
    Reply reply;
    reply.status = status;
    reply.headers.emplace_back("Location", location);
    return reply;
}

struct TestService::Impl
{
    struct Auth
    {
        std::string expected; // the whole Authorization value that is accepted
        bool refuseAll = false;
    };
    struct Route
    {
        Handler handler;
        std::optional<Auth> auth;
    };

    httplib::Server server;
    std::thread thread;

    // Guards log, routes and stopping. It must not be held while a handler runs, since a handler
    // may call back into the service.
    mutable std::mutex mutex;
    // Notified for each logged request and by stop(); the waits in send() go back to sleep unless
    // stopping is set.
    mutable std::condition_variable changed;
    std::vector<RecordedRequest> log;
    std::map<std::string, Route> routes;
    bool stopping = false;
    bool keepAlive = false;

    RecordedRequest record(const httplib::Request& request);
    void serve(const httplib::Request& request, httplib::Response& response);
    void send(const Reply& reply, httplib::Response& response);
};

RecordedRequest TestService::Impl::record(const httplib::Request& request)
{
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    if (!recorded.path.empty() && recorded.path.front() == '/')
        recorded.path.erase(0, 1);
    // The path httplib hands over is decoded; keep the wire form from the target instead.
    size_t question = request.target.find('?');
    std::string rawPath = request.target.substr(0, question);
    if (!rawPath.empty() && rawPath.front() == '/')
        rawPath.erase(0, 1);
    recorded.path = rawPath;
    if (question != std::string::npos)
        recorded.query = request.target.substr(question + 1);
    for (const auto& [name, value] : request.headers) {
        // httplib adds the peer's addresses as pseudo-fields.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        if (sameName(name, kStashedContentType))
            recorded.headers.emplace_back("Content-Type", value);
        else if (!sameName(name, "Content-Type"))
            recorded.headers.emplace_back(name, value);
    }
    recorded.body = request.body;
    recorded.routedMethod = recorded.method;
    // A POST whose query has _method=put or _method=delete is routed as PUT or DELETE, while
    // method keeps what was sent. The value must be in lower case; with any other the request
    // stays a POST.
    if (recorded.method == "POST") {
        auto tunnel = recorded.queryParameter("_method");
        if (tunnel == "put")
            recorded.routedMethod = "PUT";
        else if (tunnel == "delete")
            recorded.routedMethod = "DELETE";
    }
    return recorded;
}

void TestService::Impl::serve(const httplib::Request& request, httplib::Response& response)
{
    RecordedRequest recorded = record(request);
    Route route;
    bool found = false;
    {
        // The request is logged before any answer goes out, so a client that has its reply finds
        // it in requests(), refused and unrouted ones included. The route is copied so that its
        // handler runs without the lock and a later route() call cannot change it midway.
        std::lock_guard lock(mutex);
        log.push_back(recorded);
        auto it = routes.find(routeKey(recorded.routedMethod, recorded.path));
        if (it != routes.end()) {
            route = it->second;
            found = true;
        }
    }
    changed.notify_all();
    // A route known only from requireBasicAuth() has no handler yet and also answers 404.
    if (!found || !route.handler) {
        send(Reply::withStatus(404, "no such route"), response);
        return;
    }
    if (route.auth) {
        auto given = recorded.header("Authorization");
        // A missing Authorization field is nullopt, which never equals the expected string, so it
        // is refused like a wrong one. The handler does not run for a refused request.
        if (route.auth->refuseAll || given != route.auth->expected) {
            Reply challenge = Reply::withStatus(401, "authentication required");
            challenge.headers.emplace_back("WWW-Authenticate", "Basic realm=\"quelm-test\"");
            send(challenge, response);
            return;
        }
    }
    send(route.handler(recorded), response);
}

void TestService::Impl::send(const Reply& reply, httplib::Response& response)
{
    // Waiting on the condition instead of sleeping lets stop() end a long delay at once.
    if (reply.delaySeconds > 0) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds), [&] { return stopping; });
    }
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        response.set_header(name, value);
    if (reply.endless) {
        // httplib calls the provider after send() has returned and reply may be gone, so the bytes
        // live in a shared_ptr the lambda holds. An empty body is replaced by 64 KiB of filler, as
        // each call must have something to write.
        auto chunk = std::make_shared<std::string>(reply.body.empty() ? std::string(64 * 1024, 'x') : reply.body);
        response.set_chunked_content_provider(
            reply.contentType, [this, chunk, trickle = reply.trickleSeconds](size_t, httplib::DataSink& sink) {
                if (trickle > 0) {
                    std::unique_lock lock(mutex);
                    changed.wait_for(lock, std::chrono::duration<double>(trickle), [&] { return stopping; });
                }
                {
                    // Checked before each chunk, because without this exit a client that keeps
                    // reading would hold its worker and stop() would wait for it.
                    std::lock_guard lock(mutex);
                    if (stopping)
                        return false;
                }
                return sink.write(chunk->data(), chunk->size());
            });
        return;
    }
    if (reply.announcedLength) {
        auto body = std::make_shared<std::string>(reply.body);
        response.set_content_provider(*reply.announcedLength, reply.contentType,
                                      [body](size_t offset, size_t, httplib::DataSink& sink) {
                                          // With 10 bytes of body and an announced length of 100,
                                          // the first call writes 10 at offset 0 and returns true;
                                          // the second comes with offset 10, writes nothing and
                                          // returns false.
                                          if (offset < body->size())
                                              sink.write(body->data() + offset, body->size() - offset);
                                          // Ending the provider early closes the connection short of the length.
                                          return offset < body->size();
                                      });
        return;
    }
    response.body = reply.body;
    // httplib labels a body without a type "text/plain"; an empty field is as close to
    // "no type" as it lets us come.
    if (!reply.contentType.empty() || !reply.body.empty())
        response.set_header("Content-Type", reply.contentType);
}

TestService::TestService() : m_impl(std::make_unique<Impl>()) {}

TestService::~TestService() { stop(); }

void TestService::start()
{
    auto& server = m_impl->server;
    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        // httplib hands over a const request, but the field has to change before the body is read.
        // The value is copied first, since erase() invalidates the iterator; record() puts the
        // proper name back.
        auto& mutableRequest = const_cast<httplib::Request&>(request);
        auto type = mutableRequest.headers.find("Content-Type");
        if (type != mutableRequest.headers.end()) {
            std::string value = type->second;
            mutableRequest.headers.erase(type);
            mutableRequest.headers.emplace(kStashedContentType, value);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The raw pointer stays valid because the destructor joins the server's thread before m_impl
    // is destroyed.
    auto handler = [impl = m_impl.get()](const httplib::Request& request, httplib::Response& response) {
        impl->serve(request, response);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);
    server.Options(".*", handler);
    // Binding here and not in the thread means the port is known, and a failure is thrown to the
    // caller, before start() returns.
    m_port = server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("test service: cannot listen on 127.0.0.1");
    // Headers and body go out in separate writes; without this each reply waits on a delayed ACK.
    server.set_tcp_nodelay(true);
    if (!m_impl->keepAlive)
        server.set_keep_alive_max_count(1); // otherwise stop() waits out idle client connections
    m_impl->thread = std::thread([&server] { server.listen_after_bind(); });
    // stop() only reaches a server that is already accepting.
    while (!server.is_running())
        std::this_thread::yield();
}

// Read once, in start(), so it has an effect only when called before that.
void TestService::setKeepAlive(bool keepAlive) { m_impl->keepAlive = keepAlive; }

void TestService::stop()
{
    {
        // Set under the mutex so that a wait in send() cannot miss it between testing the flag and
        // going to sleep. The lock is released before the join, as workers need it to finish.
        // Nothing sets the flag back.
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
    }
    m_impl->changed.notify_all();
    m_impl->server.stop();
    // Makes a second stop() harmless, such as the destructor's after an explicit one.
    if (m_impl->thread.joinable())
        m_impl->thread.join();
}

std::string TestService::baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

void TestService::route(const std::string& method, const std::string& path, Reply reply)
{
    route(method, path, [reply](const RecordedRequest&) { return reply; });
}

void TestService::route(const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard lock(m_impl->mutex);
    // Sets the handler alone, so credentials required for the route stay, and route() and
    // requireBasicAuth() may come in either order. A second call replaces the earlier handler.
    m_impl->routes[routeKey(method, path)].handler = std::move(handler);
}

void TestService::requireBasicAuth(const std::string& method, const std::string& path, std::string user,
                                   std::string password, bool refuseAll)
{
    std::lock_guard lock(m_impl->mutex);
    // Holds the complete field value, so the check in serve() is a plain string comparison. With
    // refuseAll even the right credentials get 401.
    m_impl->routes[routeKey(method, path)].auth = Impl::Auth{"Basic " + base64Encode(user + ":" + password), refuseAll};
}

std::vector<RecordedRequest> TestService::requests() const
{
    // Returns a copy, as server threads may append to the log while the caller reads.
    std::lock_guard lock(m_impl->mutex);
    return m_impl->log;
}

size_t TestService::requestCount() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->log.size();
}

void TestService::clearRequests()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->log.clear();
}

} // namespace quelm::testing
