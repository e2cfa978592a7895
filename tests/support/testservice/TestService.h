#pragma once
// A web service on 127.0.0.1 for tests: routes registered by the test answer with canned or
// computed replies, every request is recorded (method, path, query, headers, raw body), and
// replies can misbehave on demand (slow, truncated, wrong or missing content type, redirects,
// error statuses, Basic authentication challenges).
//
// Paths are given without the leading "/" (as the client appends them to its base address).
// A POST whose query carries "_method=put" or "_method=delete" is routed as PUT or DELETE.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quelm::testing {

struct RecordedRequest
{
    std::string method;                                       // as sent on the wire ("POST" for tunnelled PUT/DELETE)
    std::string routedMethod;                                 // after tunnelling: "PUT", "DELETE" or the wire method
    std::string path;                                         // without the leading "/", still percent-escaped
    std::string query;                                        // raw, without "?"
    std::vector<std::pair<std::string, std::string>> headers; // as received, sorted by name
    std::string body;                                         // the raw bytes

    // First field of that name (case-insensitive).
    std::optional<std::string> header(const std::string& name) const;
    // The value of a query parameter, percent-decoded ("+" kept as is).
    std::optional<std::string> queryParameter(const std::string& name) const;
};

struct Reply
{
    int status = 200;
    // Empty: the Content-Type field is sent with an empty value (the server library adds a
    // "text/plain" one to any body otherwise). With an empty body and no type, none is sent.
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Waits this long before answering (cut short when the service stops).
    double delaySeconds = 0;
    // Announce this Content-Length, send only `body`, then close the connection.
    std::optional<size_t> announcedLength;
    // A chunked body that never ends: `body` again and again until the client goes away or
    // the service stops, with `trickleSeconds` between chunks (a server that stays busy).
    bool endless = false;
    double trickleSeconds = 0;

    static Reply xml(std::string body);
    static Reply binary(std::string body);
    // Marks a reply as one page of a list (Content-Disposition "paginated").
    Reply& paginated();
    static Reply withStatus(int status, std::string body = {});
    static Reply redirect(const std::string& location, int status = 302);
};

using Handler = std::function<Reply(const RecordedRequest&)>;

class TestService
{
public:
    TestService();
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    // Listens on an ephemeral 127.0.0.1 port and serves on a background thread.
    void start();
    // Before start(): keep connections open between requests (off by default, since stop()
    // then waits up to 5 s for idle client connections).
    void setKeepAlive(bool keepAlive);
    // Stops serving; waiting replies are cut short. Safe to call twice.
    void stop();

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;
    std::string url(const std::string& path) const { return baseUrl() + path; }

    void route(const std::string& method, const std::string& path, Reply reply);
    void route(const std::string& method, const std::string& path, Handler handler);
    // The route answers 401 with a Basic challenge unless the request carries these
    // credentials; with `refuseAll` every request is challenged (a credential never works).
    void requireBasicAuth(const std::string& method, const std::string& path, std::string user, std::string password,
                          bool refuseAll = false);

    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;
    void clearRequests();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
    int m_port = 0;
};

std::string base64Encode(const std::string& bytes);

} // namespace quelm::testing
