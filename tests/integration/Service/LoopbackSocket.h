#pragma once
// A raw client connection to a loopback port from a chosen loopback address (any of
// 127.0.0.0/8, so that tests can be many clients): bytes go out exactly as given and replies are
// read with a bound, so a service that stops answering fails the test instead of hanging it.

#include "ServiceHarness.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quelm::test {

// How long a reply or a close is waited for: far beyond any answer of a loaded machine (a
// sanitizer build among other builds), so the bound only ends a wait that is already failing.
inline constexpr double kReplyPatience = 120;

// The loopback address `n` of block `block` (127.block.x.y): 250 clients a third octet.
inline std::string loopbackAddress(int block, int n)
{
    return "127." + std::to_string(block) + "." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1);
}

class LoopbackSocket
{
public:
    explicit LoopbackSocket(int port, std::string const& from = "127.0.0.1");
    ~LoopbackSocket();
    LoopbackSocket(LoopbackSocket&& other) noexcept;
    LoopbackSocket(LoopbackSocket const&) = delete;
    LoopbackSocket& operator=(LoopbackSocket const&) = delete;
    LoopbackSocket& operator=(LoopbackSocket&&) = delete;

    bool connected() const { return mFd >= 0; }
    // False once the service has closed or reset the connection.
    bool send(std::string_view bytes);
    // The next reply (an interim 100 Continue too); status 0 when the connection ended first or
    // nothing whole came within the bound.
    HttpReply readReply(double failAfterSeconds = kReplyPatience);
    // True once the service has closed (or reset) the connection.
    bool waitUntilClosed(double failAfterSeconds = kReplyPatience);
    // True while the service has neither closed nor answered on it (checked without waiting).
    bool openAndQuiet() const;

private:
    int mFd = -1;
    std::string mPending;
};

// Opens the files a test with many connections needs (both ends live in the test's process).
void allowOpenFiles(unsigned long count);

// One request on a connection of its own: "GET /<target>" with the headers, and its reply
// (status 0 on failure).
HttpReply fetchOnce(int port, std::string const& target, std::string const& from = "127.0.0.1",
                    std::vector<std::pair<std::string, std::string>> const& headers = {});

} // namespace quelm::test
