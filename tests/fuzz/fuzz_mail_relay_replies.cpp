// The mail relay's reading of what a relay says: arbitrary bytes are served on a loopback socket
// as every reply of the relay (greeting included), and one message is sent through it. Whatever
// arrives, the send ends, and a failure's cause, which goes in the service's log, is printable
// ASCII of bounded length with the relay's addresses left out.
#include "Service/Mail/MailRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace {

int listenOnLoopback(int& port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 8);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

bool loggable(std::string const& cause)
{
    if (cause.size() > 400)
        return false;
    for (char c : cause)
        if (c < 0x20 || c > 0x7e)
            return false;
    // Whatever the relay wrote between angle brackets is left out.
    for (size_t at = cause.find('<'); at != std::string::npos; at = cause.find('<', at + 1))
        if (cause.compare(at, 5, "<...>") != 0)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int port = 0;
    static int const listener = listenOnLoopback(port);
    std::string const replies(reinterpret_cast<char const*>(data), size);
    std::thread relay([&] {
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) <= 0)
            return;
        int const client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        (void)::send(client, replies.data(), replies.size(), MSG_NOSIGNAL);
        ::shutdown(client, SHUT_WR);
        // Hears the client out, so that it meets the end of the replies rather than a reset.
        char heard[4096];
        pollfd reading{client, POLLIN, 0};
        while (::poll(&reading, 1, 2000) > 0 && ::recv(client, heard, sizeof heard, 0) > 0) {
        }
        ::close(client);
    });
    quelm::service::MailRelay const mailRelay(
        {"smtp://127.0.0.1:" + std::to_string(port), "noreply@quelm.test", "", ""});
    auto const failure = mailRelay.send({"alice@example.org", "Hello", "A line.\n"}, 1.7e9);
    relay.join();
    if (failure && !loggable(failure->cause))
        __builtin_trap();
    return 0;
}
