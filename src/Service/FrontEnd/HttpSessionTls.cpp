/*
 * Starts a session over TLS; on a proxied connection the PROXY header is read from the bare socket
 * before the handshake begins.
 */
#include "Service/FrontEnd/HttpSessionTemplate.h"

namespace quelm::service {

void startTlsSession(boost::asio::ip::tcp::socket socket, ConnectionTicket ticket, std::string client, bool proxied,
                     boost::asio::ssl::context& tls, SessionShared const& shared)
{
    using namespace http_session;
    std::make_shared<Session<TlsStream>>(std::move(ticket), std::move(client), proxied, shared, std::move(socket), tls)
        ->start();
}

} // namespace quelm::service
