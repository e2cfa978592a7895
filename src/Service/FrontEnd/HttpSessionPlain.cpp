/*
 * Starts a session over plain TCP; its pending operations hold shared pointers to it, which keep
 * it alive after this returns.
 */
#include "Service/FrontEnd/HttpSessionTemplate.h"

namespace quelm::service {

void startPlainSession(boost::asio::ip::tcp::socket socket, ConnectionTicket ticket, std::string client, bool proxied,
                       SessionShared const& shared)
{
    using namespace http_session;
    std::make_shared<Session<PlainStream>>(std::move(ticket), std::move(client), proxied, shared, std::move(socket))
        ->start();
}

} // namespace quelm::service
