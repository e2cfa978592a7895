#include "Service/FrontEnd/HttpFrontEnd.h"

#include "Service/FrontEnd/ConnectionsPerAddress.h"
#include "Service/FrontEnd/HttpSession.h"
#include "Service/FrontEnd/OpenConnections.h"
#include "Service/FrontEnd/RefusedConnectionsLog.h"
#include "Service/FrontEnd/TlsServerContext.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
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

struct HttpFrontEnd::Engine
{
    Engine(WebService& service, HttpLimits const& limits)
        : counter(std::make_shared<ConnectionsPerAddress>(limits.connectionsPerAddress)),
          // The heap is trimmed on a worker: the io threads go on serving meanwhile.
          open(std::make_shared<OpenConnections>(limits.openConnections,
                                                 [this] { asio::post(workers, &OpenConnections::trimHeap); })),
          refusals(limits.connectionsPerAddress),
          withoutProxyHeader(std::string("sent no valid PROXY protocol header (it is named by --proxy-protocol-from)")),
          io(static_cast<int>(limits.ioThreads)),
          workers(limits.workerThreads), shared{service, limits, workers, *counter, refusals, withoutProxyHeader}
    {}
    ~Engine()
    {
        // Handlers under way finish before what they use goes; queued connections are dropped
        // with the io context.
        io.stop();
        workers.join();
        // Connections that close from here on trim on their own thread: the workers are gone.
        open->setGiveMemoryBack(&OpenConnections::trimHeap);
    }

    void accept();
    void admit(tcp::socket socket);

    std::shared_ptr<ConnectionsPerAddress> counter;
    std::shared_ptr<OpenConnections> open;
    RefusedConnectionsLog refusals;
    RefusedConnectionsLog withoutProxyHeader;
    std::unique_ptr<asio::ssl::context> tls;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptPause{io};
    asio::thread_pool workers;
    SessionShared shared;
    // Load balancers whose connections start with a PROXY header naming the client.
    AddressRanges balancers;
};

std::unique_ptr<ConnectionsPerAddress::Ticket> admitClient(SessionShared const& shared, std::string const& client)
{
    std::string const key = ConnectionsPerAddress::keyOf(client);
    auto ticket = shared.connections.admit(key);
    if (!ticket) {
        if (auto const line = shared.refusals.refused(key))
            std::fprintf(stderr, "%s\n", line->c_str());
    }
    return ticket;
}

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
    // A balancer's connections count against the address its header names, once it is read.
    bool const proxied = balancers.contains(address);
    ConnectionTicket ticket{proxied ? nullptr : admitClient(shared, client), nullptr};
    // Closed unread: this address has its share of connections open.
    if (!proxied && !ticket.ofAddress)
        return;
    // Closed unread when every open connection is being answered; otherwise the one that has
    // waited longest may be dropped for it.
    ticket.slot = open->admit();
    if (!ticket.slot)
        return;
    // Replies go out at once, not held back waiting for the client's acknowledgement.
    socket.set_option(tcp::no_delay(true), error);
    if (tls)
        startTlsSession(std::move(socket), std::move(ticket), std::move(client), proxied, *tls, shared);
    else
        startPlainSession(std::move(socket), std::move(ticket), std::move(client), proxied, shared);
}

HttpFrontEnd::HttpFrontEnd(WebService& service, HttpLimits const& limits)
    : mEngine(std::make_unique<Engine>(service, limits))
{}

HttpFrontEnd::~HttpFrontEnd() { stop(); }

void HttpFrontEnd::takeProxyHeadersFrom(AddressRanges balancers) { mEngine->balancers = std::move(balancers); }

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
    mPort = engine.acceptor.local_endpoint().port();
    engine.accept();
    return StartResult::Listening;
}

void HttpFrontEnd::serve()
{
    Engine& engine = *mEngine;
    std::vector<std::thread> others;
    for (unsigned i = 1; i < engine.shared.limits.ioThreads; ++i)
        others.emplace_back([&engine] { engine.io.run(); });
    engine.io.run();
    for (auto& thread : others)
        thread.join();
}

void HttpFrontEnd::stop() { mEngine->io.stop(); }

} // namespace quelm::service
