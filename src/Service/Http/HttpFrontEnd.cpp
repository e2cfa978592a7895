/*
 * Accepts TCP connections on one listening address and starts a plain or TLS session for each one
 * admitted. `bind` loads the certificate, opens the acceptor and queues the first accept, but no
 * handler runs until `serve` lends its threads to the io context; `stop` ends that. Each accepted
 * socket passes the per-address count in `Engine::admit` before the next accept is queued. `serve`
 * works inside the engine, so it must have returned before the front end is destroyed. The free
 * functions read listen addresses and build a `ServiceRequest` from the parts of an HTTP request.
 */
#include "Service/Http/HttpFrontEnd.h"

#include "Service/Http/ConnectionsPerAddress.h"
#include "Service/Http/HttpSession.h"
#include "Service/Http/RefusedConnectionsLog.h"
#include "Service/Http/TlsServerContext.h"

#include <arpa/inet.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include <cerrno>
#include <cstdio>
#include <thread>
#include <vector>

namespace quelm::service {

namespace asio = boost::asio;
using asio::ip::tcp;

std::optional<ListenAddress> parseListenAddress(std::string const& text)
{
    size_t const colon = text.rfind(':');
    // The last colon splits off the port, so an IPv6 host keeps its own colons. The length test
    // allows at most five digits, so `port` cannot overflow: 99999 is the largest it reaches, and
    // the range check refuses that.
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || text.size() - colon > 6)
        return std::nullopt;
    std::string host = text.substr(0, colon);
    // "[::1]:443" gives the host "::1"; "[]:443" leaves it empty and is refused below.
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

// Expects the host without brackets, as `parseListenAddress` returns it. Names other than
// "localhost" are not resolved and count as not loopback.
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
        // Only these exact lower-case values change the method; with any other it stays POST. The
        // `_method` field remains in the query.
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

// Members are destroyed in reverse order, so the io context, with any handlers still queued in it,
// goes before the TLS context, the refusal log and the counter declared above it. `shared` follows
// `workers` because it is built from it.
struct HttpFrontEnd::Engine
{
    Engine(WebService& service, HttpLimits const& limits)
        : counter(std::make_shared<ConnectionsPerAddress>(limits.connectionsPerAddress)),
          refusals(limits.connectionsPerAddress), io(static_cast<int>(limits.ioThreads)), workers(limits.workerThreads), shared{service, limits, workers}
    {}
    ~Engine()
    {
        // Handlers under way finish before what they use goes; queued connections are dropped
        // with the io context.
        io.stop();
        workers.join();
    }

    void accept();
    void admit(tcp::socket socket);

    std::shared_ptr<ConnectionsPerAddress> counter;
    RefusedConnectionsLog refusals;
    std::unique_ptr<asio::ssl::context> tls;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptPause{io};
    asio::thread_pool workers;
    SessionShared shared;
};

// One accept or one pause is outstanding at a time, and its completion queues the next. Each
// socket gets its own strand, so handlers run through its executor do not overlap even with
// several io threads.
void HttpFrontEnd::Engine::accept()
{
    acceptor.async_accept(asio::make_strand(io), [this](boost::system::error_code const& error, tcp::socket socket) {
        if (error == asio::error::operation_aborted)
            return;
        if (!error) {
            admit(std::move(socket));
        } else if (error.value() == EMFILE || error.value() == ENFILE || error.value() == ENOBUFS ||
                   error.value() == ENOMEM) {
            // Out of descriptors: the waiting connections stay queued until some close.
            acceptPause.expires_after(std::chrono::milliseconds(50));
            // Accepting again at once would likely fail the same way and spin, so the next try
            // waits for the timer.
            acceptPause.async_wait([this](boost::system::error_code const& waited) {
                if (!waited)
                    accept();
            });
            return;
        }
        accept();
    });
}

void HttpFrontEnd::Engine::admit(tcp::socket socket)
{
    boost::system::error_code error;
    tcp::endpoint const peer = socket.remote_endpoint(error);
    if (error)
        return;
    asio::ip::address address = peer.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    std::string client = address.to_string();
    std::string const key = ConnectionsPerAddress::keyOf(client);
    auto ticket = counter->admit(key);
    if (!ticket) {
        // Closed unread: this address has its share of connections open.
        if (auto const line = refusals.refused(key))
            std::fprintf(stderr, "%s\n", line->c_str());
        return;
    }
    // Replies go out at once, not held back waiting for the client's acknowledgement.
    socket.set_option(tcp::no_delay(true), error);
    if (tls)
        startTlsSession(std::move(socket), std::move(ticket), std::move(client), *tls, shared);
    else
        startPlainSession(std::move(socket), std::move(ticket), std::move(client), shared);
}

HttpFrontEnd::HttpFrontEnd(WebService& service, HttpLimits const& limits)
    : mEngine(std::make_unique<Engine>(service, limits))
{}

HttpFrontEnd::~HttpFrontEnd() { stop(); }

HttpFrontEnd::StartResult HttpFrontEnd::bind(ListenAddress const& address, std::string const& certificate,
                                             std::string const& key)
{
    Engine& engine = *mEngine;
    if (!certificate.empty() || !key.empty()) {
        // Unreadable files are told apart from a certificate the TLS library refuses by the caller.
        engine.tls = makeTlsServerContext(certificate, key);
        if (!engine.tls)
            return StartResult::BadCertificate;
    }
    boost::system::error_code error;
    tcp::resolver resolver(engine.io);
    auto const endpoints = resolver.resolve(address.host, std::to_string(address.port), tcp::resolver::passive, error);
    if (error)
        return StartResult::CannotBind;
    // A name may resolve to several endpoints; the first that opens, binds and listens is kept.
    // `error` carries the last failure to the test after the loop, and with no endpoints the
    // acceptor is simply not open.
    for (auto const& entry : endpoints) {
        engine.acceptor.close(error);
        engine.acceptor.open(entry.endpoint().protocol(), error);
        if (error)
            continue;
        engine.acceptor.set_option(tcp::acceptor::reuse_address(true), error);
        engine.acceptor.bind(entry.endpoint(), error);
        if (!error)
            engine.acceptor.listen(tcp::acceptor::max_listen_connections, error);
        if (!error)
            break;
    }
    if (error || !engine.acceptor.is_open())
        return StartResult::CannotBind;
    // Read back from the socket, so a requested port 0 yields the number the system chose.
    mPort = engine.acceptor.local_endpoint().port();
    engine.accept();
    return StartResult::Listening;
}

void HttpFrontEnd::serve()
{
    Engine& engine = *mEngine;
    std::vector<std::thread> others;
    // The calling thread is itself an io thread: with `ioThreads` at 4, three more start here.
    for (unsigned i = 1; i < engine.shared.limits.ioThreads; ++i)
        others.emplace_back([&engine] { engine.io.run(); });
    engine.io.run();
    for (auto& thread : others)
        thread.join();
}

// Leaves queued handlers unrun. The io context is not restarted anywhere here, so a later `serve`
// returns at once.
void HttpFrontEnd::stop() { mEngine->io.stop(); }

} // namespace quelm::service
