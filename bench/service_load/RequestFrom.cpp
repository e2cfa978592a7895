/*
 * Sends hand-written HTTP/1.1 requests over plain sockets, so that the source address can be
 * chosen for every request. getFrom() and postFormFrom() build the text and hand it to
 * exchangeFrom(), which binds, connects, sends, reads to the end and picks the answer apart. The
 * other functions make source addresses and credentials for such requests and sum up the statuses
 * that came back.
 */
#include "RequestFrom.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

namespace {

TimedAnswer exchangeFrom(int port, std::string const& from, std::string const& request);

} // namespace

TimedAnswer getFrom(int port, std::string const& from, std::string const& target,
                    std::vector<std::pair<std::string, std::string>> const& headers)
{
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (auto const& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    return exchangeFrom(port, from, request + "\r\n");
}

TimedAnswer postFormFrom(int port, std::string const& from, std::string const& target, std::string const& body,
                         std::vector<std::pair<std::string, std::string>> const& headers)
{
    // The body goes out as it stands and its byte count becomes Content-Length, so the caller must
    // have url-encoded it already.
    std::string request = "POST " + target +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n";
    for (auto const& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    return exchangeFrom(port, from, request + "\r\n" + body);
}

namespace {

TimedAnswer exchangeFrom(int port, std::string const& from, std::string const& request)
{
    auto const begin = std::chrono::steady_clock::now();
    TimedAnswer answer;
    int const fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return answer;
    // A slow answer on a loaded machine is measured, not counted as none.
    timeval const limit{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    // The source port stays 0, so that the kernel picks a free one and many connections can share
    // one source address.
    sockaddr_in source{};
    source.sin_family = AF_INET;
    sockaddr_in service{};
    service.sin_family = AF_INET;
    service.sin_port = htons(static_cast<uint16_t>(port));
    service.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::inet_pton(AF_INET, from.c_str(), &source.sin_addr) == 1 &&
        ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&service), sizeof service) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        // Read to the end (the service closes after its answer), so that no reset cuts it.
        for (;;) {
            ssize_t const got = ::recv(fd, buffer, sizeof buffer, 0);
            // The end of the stream, an error and the 60 s limit all stop the reading here; what
            // came before is still parsed. The limit holds for one recv(), not for the whole
            // exchange.
            if (got <= 0)
                break;
            reply.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    // The status digits start at offset 9, after "HTTP/1.1 ", and end at 12. A failed bind,
    // connect or send leaves the reply empty and so the status 0.
    if (reply.rfind("HTTP/1.1 ", 0) == 0 && reply.size() >= 12)
        answer.status = std::atoi(reply.c_str() + 9);
    size_t const headEnd = reply.find("\r\n\r\n");
    if (headEnd != std::string::npos)
        answer.body = reply.substr(headEnd + 4);
    // Cut at the blank line, so that text in the body cannot pass for a header; lower-cased
    // because header names may come in any case.
    std::string head = reply.substr(0, headEnd);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    // The searched text is 14 characters long, and atoi() skips the space after it.
    if (auto const at = head.find("\r\nretry-after:"); at != std::string::npos)
        answer.retryAfterSeconds = std::atoi(head.c_str() + at + 14);
    answer.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    return answer;
}

} // namespace

std::string loopbackAddress(int block, int index)
{
    constexpr int kPerBlock = 64000;
    int const inBlock = index % kPerBlock;
    return "127." + std::to_string(block + index / kPerBlock) + "." + std::to_string(inBlock / 250) + "." +
           std::to_string(inBlock % 250 + 1);
}

std::vector<std::pair<std::string, std::string>> credentialsHeader(std::string const& email,
                                                                   std::string const& password,
                                                                   std::string const& token)
{
    std::vector<std::pair<std::string, std::string>> headers{
        httplib::make_basic_authentication_header(email, password)};
    if (!token.empty())
        headers.emplace_back("X-Quelm-Device-Token", token);
    return headers;
}

std::string statusCounts(std::map<int, size_t> const& statuses)
{
    std::string text;
    for (auto const& [status, count] : statuses)
        text += " " + std::to_string(status) + ":" + std::to_string(count);
    return text;
}

size_t answerCount(std::map<int, size_t> const& statuses, int status)
{
    auto const found = statuses.find(status);
    return found == statuses.end() ? 0 : found->second;
}
