/*
 * Speaks HTTP/1.1 over blocking IPv4 sockets, with poll bounding each wait for incoming bytes. A
 * connection that could not be made is left as descriptor -1, and sends and reads on it then
 * report failure through their return values instead of throwing. Received bytes gather in
 * mPending, from which readReply cuts one reply at a time, so replies arriving together are handed
 * out by successive calls. fetchOnce runs the whole path once: connect, send, read, close.
 */
#include "LoopbackSocket.h"

#include "Host/Foundation/Time.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace quelm::test {

LoopbackSocket::LoopbackSocket(int port, std::string const& from)
{
    int const fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The source port stays 0, so bind fixes only the address and the system picks a free port.
    if (::inet_pton(AF_INET, from.c_str(), &source.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        ::close(fd);
        return;
    }
    mFd = fd;
}

LoopbackSocket::~LoopbackSocket()
{
    if (mFd >= 0)
        ::close(mFd);
}

LoopbackSocket::LoopbackSocket(LoopbackSocket&& other) noexcept : mFd(other.mFd), mPending(std::move(other.mPending))
{
    // Without this both destructors would close the same descriptor, which by then might belong to
    // another connection.
    other.mFd = -1;
}

bool LoopbackSocket::send(std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; a SIGPIPE would end the
        // whole test process.
        ssize_t const n = ::send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

namespace {

// Waits for bytes (or the end) until `giveUp`; false when the bound passed first.
bool readable(int fd, double giveUp)
{
    for (;;) {
        double const left = giveUp - ns::monotonicTime();
        if (left <= 0)
            return false;
        pollfd wanted{fd, POLLIN, 0};
        // Waits in slices of about a second. The added millisecond keeps the timeout above zero:
        // with 0.0004 s left it polls for 1 ms instead of spinning.
        int const ready = ::poll(&wanted, 1, static_cast<int>(std::min(left, 1.0) * 1000) + 1);
        if (ready > 0)
            return true;
    }
}

} // namespace

HttpReply LoopbackSocket::readReply(double failAfterSeconds)
{
    HttpReply reply;
    double const giveUp = ns::monotonicTime() + failAfterSeconds;
    size_t headEnd = std::string::npos;
    size_t length = 0;
    for (;;) {
        if (headEnd == std::string::npos && (headEnd = mPending.find("\r\n\r\n")) != std::string::npos) {
            std::string const head = mPending.substr(0, headEnd);
            // The status follows the nine characters of "HTTP/1.1 ".
            reply.status = std::atoi(head.c_str() + 9);
            size_t line = head.find("\r\n");
            while (line != std::string::npos) {
                size_t const next = head.find("\r\n", line + 2);
                std::string const field = head.substr(line + 2, next == std::string::npos ? next : next - line - 2);
                size_t const colon = field.find(':');
                if (colon != std::string::npos) {
                    std::string name = field.substr(0, colon);
                    for (char& c : name)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    size_t const start = field.find_first_not_of(' ', colon + 1);
                    reply.headers[name] = start == std::string::npos ? "" : field.substr(start);
                }
                line = next;
            }
            auto const declared = reply.headers.find("content-length");
            // Without a Content-Length the body counts as empty, and whatever follows the head
            // stays pending.
            length = declared == reply.headers.end() ? 0 : std::strtoul(declared->second.c_str(), nullptr, 10);
        }
        // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes with a length of 20 is whole
        // at 124. Anything beyond is kept for the next call.
        if (headEnd != std::string::npos && mPending.size() >= headEnd + 4 + length) {
            reply.body = mPending.substr(headEnd + 4, length);
            mPending.erase(0, headEnd + 4 + length);
            return reply;
        }
        if (mFd < 0 || !readable(mFd, giveUp))
            return {};
        char buffer[65536];
        ssize_t const n = ::recv(mFd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        mPending.append(buffer, static_cast<size_t>(n));
    }
}

bool LoopbackSocket::waitUntilClosed(double failAfterSeconds)
{
    double const giveUp = ns::monotonicTime() + failAfterSeconds;
    for (;;) {
        if (!readable(mFd, giveUp))
            return false;
        char buffer[65536];
        ssize_t const n = ::recv(mFd, buffer, sizeof buffer, 0);
        // Bytes still arriving are discarded until the end of the stream or an error such as a
        // reset.
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            return true;
    }
}

bool LoopbackSocket::openAndQuiet() const
{
    // A zero timeout returns at once; data, a hangup or an error would each make the result
    // nonzero.
    pollfd wanted{mFd, POLLIN, 0};
    return mFd >= 0 && ::poll(&wanted, 1, 0) == 0;
}

void allowOpenFiles(unsigned long count)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < count) {
        // Raises the soft limit no further than the hard one: asking for 10000 under a hard limit
        // of 4096 gives 4096.
        limit.rlim_cur = std::min<rlim_t>(count, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

HttpReply fetchOnce(int port, std::string const& target, std::string const& from,
                    std::vector<std::pair<std::string, std::string>> const& headers)
{
    LoopbackSocket socket(port, from);
    std::string request = "GET /" + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (auto const& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    if (!socket.connected() || !socket.send(request + "\r\n"))
        return {};
    return socket.readReply();
}

} // namespace quelm::test
