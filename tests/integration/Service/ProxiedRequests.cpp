/*
 * Composes the bytes a balancer would put on the wire and sends header and request as one string
 * on a new connection. If connecting or sending fails, the reply is a default one.
 */
#include "ProxiedRequests.h"

#include "LoopbackSocket.h"

namespace quelm::test {

std::string textHeader(std::string const& client)
{
    // Both addresses of the line must be of one family, so 2001:db8::7 is paired with ::1.
    bool const v6 = client.find(':') != std::string::npos;
    return std::string("PROXY ") + (v6 ? "TCP6 " : "TCP4 ") + client + (v6 ? " ::1" : " 127.0.0.1") + " 51000 443\r\n";
}

std::string requestText(std::string const& target, std::vector<std::pair<std::string, std::string>> const& headers,
                        std::string const& form)
{
    // The target comes without its leading slash.
    std::string request = (form.empty() ? "GET /" : "POST /") + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (auto const& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    if (!form.empty())
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form.size()) +
                   "\r\n";
    return request + "\r\n" + form;
}

HttpReply fetchAfter(int port, std::string const& from, std::string const& header, std::string const& request)
{
    LoopbackSocket socket(port, from);
    if (!socket.connected() || !socket.send(header + request))
        return {};
    return socket.readReply();
}

} // namespace quelm::test
