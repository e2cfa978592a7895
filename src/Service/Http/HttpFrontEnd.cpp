#include "Service/Http/HttpFrontEnd.h"

#include <httplib.h>

#include <arpa/inet.h>

#include <cstdio>

namespace quelm::service {

namespace {
constexpr int kServingThreads = 64;
constexpr time_t kReadTimeoutSeconds = 10;
constexpr size_t kKeepAliveRequests = 1000;
// The HTTP library parses form bodies itself: it refuses the game's multipart bodies (their
// boundary follows a comma) and url-encoded ones past 8 KB (an uploaded account is larger).
// Every body is read raw instead, its type kept under this header, and parsed by the service.
constexpr char const* kRawMultipartType = "X-Quelm-Raw-Content-Type";
} // namespace

std::optional<ListenAddress> parseListenAddress(std::string const& text)
{
    size_t const colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || text.size() - colon > 6)
        return std::nullopt;
    std::string host = text.substr(0, colon);
    if (host.front() == '[') {
        if (host.back() != ']')
            return std::nullopt;
        host = host.substr(1, host.size() - 2);
    }
    int port = 0;
    for (char c : text.substr(colon + 1)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port > 65535 || host.empty())
        return std::nullopt;
    return ListenAddress{host, port};
}

bool isLoopbackHost(std::string const& host)
{
    if (host == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::optional<ServiceRequest> serviceRequestFrom(std::string const& method, std::string const& path,
                                                 std::string const& target, std::string const& body,
                                                 std::string const& contentType,
                                                 std::optional<std::string> authorization,
                                                 std::optional<std::string> deviceToken)
{
    ServiceRequest request;
    size_t const question = target.find('?');
    auto query = parseUrlEncoded(question == std::string::npos ? std::string_view()
                                                               : std::string_view(target).substr(question + 1));
    if (!query)
        return std::nullopt;
    request.query = std::move(*query);
    request.method = method;
    // PUT and DELETE arrive as POST with "?_method=put" or "?_method=delete".
    if (method == "POST") {
        auto const tunnelled = fieldValue(request.query, "_method");
        if (tunnelled == "put")
            request.method = "PUT";
        else if (tunnelled == "delete")
            request.method = "DELETE";
    }
    request.path = path.empty() || path.front() != '/' ? path : path.substr(1);
    request.body = body;
    request.contentType = contentType;
    request.authorization = std::move(authorization);
    request.deviceToken = std::move(deviceToken);
    return request;
}

HttpFrontEnd::HttpFrontEnd(WebService& service) : mService(service) {}

HttpFrontEnd::~HttpFrontEnd() { stop(); }

HttpFrontEnd::StartResult HttpFrontEnd::bind(ListenAddress const& address, std::string const& certificate,
                                             std::string const& key)
{
    if (!certificate.empty() || !key.empty()) {
        // Unreadable files are told apart from a certificate the TLS library refuses by the caller.
        auto server = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
        if (!server->is_valid())
            return StartResult::BadCertificate;
        mServer = std::move(server);
    } else {
        mServer = std::make_unique<httplib::Server>();
    }
    mServer->new_task_queue = [] { return new httplib::ThreadPool(kServingThreads); };
    mServer->set_payload_max_length(kMaxBodyBytes);
    mServer->set_read_timeout(kReadTimeoutSeconds, 0);
    // A game polls the ticker every few seconds: its connection stays open for many requests.
    mServer->set_keep_alive_max_count(kKeepAliveRequests);
    // Replies go out at once, not held back waiting for the client's acknowledgement.
    mServer->set_tcp_nodelay(true);
    auto handler = [this](httplib::Request const& in, httplib::Response& out) {
        auto header = [&in](char const* name) -> std::optional<std::string> {
            if (!in.has_header(name))
                return std::nullopt;
            return in.get_header_value(name);
        };
        std::string const contentType = in.has_header(kRawMultipartType) ? in.get_header_value(kRawMultipartType)
                                                                         : in.get_header_value("Content-Type");
        auto request = serviceRequestFrom(in.method, in.path, in.target, in.body, contentType, header("Authorization"),
                                          header("X-Quelm-Device-Token"));
        if (request)
            request->clientAddress = in.remote_addr;
        ServiceReply const reply = request ? mService.handle(*request) : ServiceReply::error(400, "malformed query");
        out.status = reply.status;
        if (reply.challenge)
            out.set_header("WWW-Authenticate", "Basic realm=\"quelm\"");
        if (reply.retryAfterSeconds)
            out.set_header("Retry-After", std::to_string(*reply.retryAfterSeconds));
        if (reply.paginated)
            out.set_header("Content-Disposition", "paginated");
        if (reply.deviceToken) {
            out.set_header("X-Quelm-Device-Token", *reply.deviceToken);
            out.set_header("Cache-Control", "no-store");
        }
        if (!reply.body.empty())
            out.set_content(reply.body, reply.contentType.c_str());
    };
    mServer->set_pre_routing_handler([](httplib::Request const& request, httplib::Response&) {
        // Runs before the body is read; the request object is the server's own, not const.
        auto& headers = const_cast<httplib::Request&>(request).headers;
        headers.erase(kRawMultipartType);
        auto const type = headers.find("Content-Type");
        if (type != headers.end()) {
            std::string const value = type->second;
            headers.erase(type);
            headers.emplace(kRawMultipartType, value);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    mServer->Get(".*", handler);
    mServer->Post(".*", handler);
    mServer->Put(".*", handler);
    mServer->Delete(".*", handler);
    if (address.port == 0) {
        mPort = mServer->bind_to_any_port(address.host.c_str());
        if (mPort < 0)
            return StartResult::CannotBind;
    } else {
        if (!mServer->bind_to_port(address.host.c_str(), address.port))
            return StartResult::CannotBind;
        mPort = address.port;
    }
    return StartResult::Listening;
}

void HttpFrontEnd::serve()
{
    if (mServer)
        mServer->listen_after_bind();
}

void HttpFrontEnd::stop()
{
    if (mServer)
        mServer->stop();
}

} // namespace quelm::service
