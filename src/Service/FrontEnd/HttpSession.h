#pragma once
// One client connection of the front end, plain or TLS: reads requests within the limits,
// hands each to the service on a worker thread and writes its reply, for as many requests as
// the connection is kept alive. Everything but the service's handler runs on the connection's
// strand of the io threads.

#include "Service/FrontEnd/ConnectionsPerAddress.h"
#include "Service/FrontEnd/OpenConnections.h"
#include "Service/FrontEnd/RefusedConnectionsLog.h"
#include "Service/Http/HttpLimits.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/thread_pool.hpp>

#include <memory>
#include <string>

namespace quelm::service {

class WebService;

// What every connection of one front end shares; outlives them all.
struct SessionShared
{
    WebService& service;
    HttpLimits limits;
    boost::asio::thread_pool& workers;
    ConnectionsPerAddress& connections;
    RefusedConnectionsLog& refusals;
    // Load balancers' connections closed for want of a valid PROXY header.
    RefusedConnectionsLog& withoutProxyHeader;
};

// What a connection holds while it is open: its place among its address's connections and
// among all of them. A connection through a load balancer takes its place among its address's
// once its PROXY header has told the address.
struct ConnectionTicket
{
    std::unique_ptr<ConnectionsPerAddress::Ticket> ofAddress;
    std::unique_ptr<OpenConnections::Slot> slot;
};

// The client's place among its address's connections; null, with the refusal logged when one is
// due, when the address has its share open.
std::unique_ptr<ConnectionsPerAddress::Ticket> admitClient(SessionShared const& shared, std::string const& client);

// `client` is the peer's address as the service is told it. A `proxied` connection comes from a
// load balancer: a PROXY header comes first and names the client (`client` stands when it names
// none); a connection without a valid one is closed.
void startPlainSession(boost::asio::ip::tcp::socket socket, ConnectionTicket ticket, std::string client, bool proxied,
                       SessionShared const& shared);
void startTlsSession(boost::asio::ip::tcp::socket socket, ConnectionTicket ticket, std::string client, bool proxied,
                     boost::asio::ssl::context& tls, SessionShared const& shared);

} // namespace quelm::service
