// The loader's reading of a reply's head: arbitrary bytes are served on a loopback socket as
// the whole reply (status line, header fields, a Basic challenge, body), and one connection
// loads it. Whatever arrives, exactly one of finish or failure ends the load, a challenge is
// offered at most twice (the answer is sent once), and the body never exceeds the cap.
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Time.h"
#include "Host/URLLoading/URLConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

class Recorder final : public ns::URLConnectionDelegate
{
public:
    int ends = 0;
    int challenges = 0;
    size_t bytes = 0;
    void didReceiveResponse(ns::URLConnection&, ns::Ref<ns::HTTPURLResponse> const&) override { bytes = 0; }
    void didReceiveData(ns::URLConnection&, std::span<uint8_t const> data) override { bytes += data.size(); }
    void didFinishLoading(ns::URLConnection&) override { ++ends; }
    void didFailWithError(ns::URLConnection&, ns::URLError const&) override { ++ends; }
    void didReceiveAuthenticationChallenge(ns::URLConnection&, ns::URLAuthenticationChallenge& challenge) override
    {
        ++challenges;
        if (challenge.previousFailureCount() == 0)
            challenge.useCredential({"fuzz", "fuzz"});
        else
            challenge.continueWithoutCredential();
    }
};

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int port = 0;
    static int const listener = listenOnLoopback(port);
    std::string const reply(reinterpret_cast<char const*>(data), size);
    // Serves the bytes to every connection of this input (a challenge answered comes again).
    std::atomic<bool> done{false};
    std::thread server([&] {
        while (!done.load()) {
            pollfd waiting{listener, POLLIN, 0};
            if (::poll(&waiting, 1, 10) <= 0)
                continue;
            int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            char request[4096];
            (void)::recv(client, request, sizeof request, 0);
            (void)::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::shutdown(client, SHUT_RDWR);
            ::close(client);
        }
    });
    Recorder recorder;
    ns::URLRequest request("http://127.0.0.1:" + std::to_string(port) + "/reply",
                           ns::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData, 2.0);
    request.setDeadlineInterval(2.0);
    auto connection = ns::URLConnection::create(request, &recorder);
    double const giveUp = ns::monotonicTime() + 5.0;
    while (recorder.ends == 0 && ns::monotonicTime() < giveUp)
        ns::RunLoop::current().runFor(0.001);
    if (recorder.ends != 1 || recorder.challenges > 2 || recorder.bytes > ns::URLRequest::kMaximumReplyBytes)
        __builtin_trap();
    done.store(true);
    server.join();
    connection = nullptr;
    return 0;
}
