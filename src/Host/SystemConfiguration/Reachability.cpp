#include "Host/SystemConfiguration/Reachability.h"

#include "Host/Foundation/RunLoop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace sc {

namespace {

bool connectWithin(const addrinfo& address, double timeoutSeconds)
{
    int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0)
        return false;
    bool open = false;
    if (connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        open = true;
    } else if (errno == EINPROGRESS) {
        pollfd waiter{fd, POLLOUT, 0};
        int timeoutMs = static_cast<int>(std::ceil(std::max(timeoutSeconds, 0.001) * 1000.0));
        if (poll(&waiter, 1, timeoutMs) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            open = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    close(fd);
    return open;
}

} // namespace

uint32_t probeReachability(const std::string& host, uint16_t port, double timeoutSeconds)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
    addrinfo* addresses = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses) != 0 || !addresses) {
        // AI_ADDRCONFIG hides loopback-only hosts on machines without other interfaces.
        hints.ai_flags = AI_NUMERICSERV;
        if (getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses) != 0 || !addresses)
            return 0;
    }
    uint32_t flags = 0;
    for (addrinfo* address = addresses; address; address = address->ai_next) {
        if (connectWithin(*address, timeoutSeconds)) {
            flags = kReachabilityFlagsReachable;
            break;
        }
    }
    freeaddrinfo(addresses);
    return flags;
}

// Shared with the probing thread, which may outlive the Reachability: a probe blocked in name
// resolution cannot be interrupted, so the thread is detached and ends on its own afterwards.
struct Reachability::Shared
{
    std::string host;
    uint16_t port = 0;

    std::mutex mutex;
    std::condition_variable changed;
    double pollInterval = 5.0;
    double probeTimeout = 1.0;
    bool stopping = false;
    bool answered = false;
    uint32_t flags = 0;

    unsigned settingsGeneration = 0;
    std::atomic<bool> scheduled{false};

    // Main thread only.
    uint32_t reportedFlags = 0;
    Callback callback;
    std::shared_ptr<ns::RunLoop::State> mainLoop;
};

namespace {

void pollLoop(std::shared_ptr<Reachability::Shared> shared)
{
    pthread_setname_np(pthread_self(), "quelm-reach");
    std::unique_lock lock(shared->mutex);
    while (!shared->stopping) {
        double timeout = shared->probeTimeout;
        lock.unlock();
        uint32_t flags = probeReachability(shared->host, shared->port, timeout);
        lock.lock();
        if (shared->stopping)
            break;
        bool first = !shared->answered;
        bool differs = flags != shared->flags;
        shared->answered = true;
        shared->flags = flags;
        if (first)
            shared->changed.notify_all();
        if (differs && shared->mainLoop) {
            ns::RunLoop(shared->mainLoop).post([shared, flags] {
                if (!shared->scheduled || flags == shared->reportedFlags)
                    return;
                shared->reportedFlags = flags;
                if (shared->callback)
                    shared->callback(flags);
            });
        }
        unsigned generation = shared->settingsGeneration;
        auto wait = std::chrono::duration<double>(shared->pollInterval);
        shared->changed.wait_for(lock, wait,
                                 [&] { return shared->stopping || shared->settingsGeneration != generation; });
    }
}

} // namespace

ns::Ref<Reachability> Reachability::createWithName(const std::string& host, uint16_t port)
{
    return ns::Ref<Reachability>::adopt(new Reachability(host, port));
}

Reachability::Reachability(std::string host, uint16_t port) : m_shared(std::make_shared<Shared>())
{
    m_shared->host = std::move(host);
    m_shared->port = port;
    m_shared->mainLoop = ns::RunLoop::main().state();
    std::thread(pollLoop, m_shared).detach();
}

Reachability::~Reachability()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->changed.notify_all();
    m_shared->scheduled = false;
}

bool Reachability::getFlags(uint32_t& flags)
{
    std::unique_lock lock(m_shared->mutex);
    if (!m_shared->answered) {
        auto wait = std::chrono::duration<double>(m_shared->probeTimeout + 0.5);
        m_shared->changed.wait_for(lock, wait, [&] { return m_shared->answered; });
    }
    flags = m_shared->answered ? m_shared->flags : 0;
    return m_shared->answered;
}

void Reachability::setCallback(Callback callback) { m_shared->callback = std::move(callback); }

void Reachability::scheduleWithMainRunLoop()
{
    // Changes are measured from what the caller can have read by now.
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->reportedFlags = m_shared->flags;
    }
    m_shared->scheduled = true;
}

void Reachability::unscheduleFromMainRunLoop() { m_shared->scheduled = false; }

void Reachability::setPollInterval(double seconds)
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->pollInterval = seconds > 0.01 ? seconds : 0.01;
        ++m_shared->settingsGeneration;
    }
    m_shared->changed.notify_all();
}

void Reachability::setProbeTimeout(double seconds)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->probeTimeout = seconds > 0.001 ? seconds : 0.001;
}

} // namespace sc
