/*
 * Finds out whether a TCP connection to a host and port opens, either once on the caller's thread
 * or repeatedly on a worker thread per object. The worker probes without the lock, stores the
 * flags in Shared under the mutex, wakes getFlags after the first answer and posts changes to the
 * main run loop, where the callback runs. Object and worker each hold a reference to Shared, so
 * either may end first. A new poll interval or a stop cuts the worker's wait short through the
 * condition variable; a stop also interrupts a pending connection through a pipe.
 */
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
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

namespace sc {

namespace {

// A connection attempt gives up early when `wakeFd` (if any) becomes readable.
bool connectWithin(const addrinfo& address, double timeoutSeconds, int wakeFd)
{
    // Non-blocking, so that connect returns at once and the poll below sets how long to wait.
    int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0)
        return false;
    bool open = false;
    if (connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        open = true;
    } else if (errno == EINPROGRESS) {
        pollfd waiters[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        // Rounded up to whole milliseconds and never 0, which would make poll return without
        // waiting: 0.0125 s becomes 13 ms.
        int timeoutMs = static_cast<int>(std::ceil(std::max(timeoutSeconds, 0.001) * 1000.0));
        // When only the wake pipe is readable the socket shows no events, so the attempt counts as
        // not open.
        if (poll(waiters, wakeFd >= 0 ? 2 : 1, timeoutMs) >= 1 &&
            (waiters[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // An event on the socket only says the attempt has ended. SO_ERROR tells how: 0 when
            // connected, an error such as ECONNREFUSED otherwise.
            int error = 0;
            socklen_t length = sizeof error;
            open = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    close(fd);
    return open;
}

// The time-out holds for each address and not for the name lookup: a host with three silent
// addresses and 1 s can take about 3 s after resolving.
uint32_t probe(const std::string& host, uint16_t port, double timeoutSeconds, int wakeFd)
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
    // Nothing reads the wake byte out of the pipe, so after a stop the pending attempts on the
    // remaining addresses give up at once too.
    for (addrinfo* address = addresses; address; address = address->ai_next) {
        if (connectWithin(*address, timeoutSeconds, wakeFd)) {
            flags = kReachabilityFlagsReachable;
            break;
        }
    }
    freeaddrinfo(addresses);
    return flags;
}

} // namespace

uint32_t probeReachability(const std::string& host, uint16_t port, double timeoutSeconds)
{
    return probe(host, port, timeoutSeconds, -1);
}

// Shared with the probing thread. The Reachability's end stops the thread and joins it; only a
// probe blocked in name resolution (which nothing interrupts) can make the thread outlive it.
struct Reachability::Shared
{
    // Runs when the last reference goes, so the pipe stays open for a worker that outlives its
    // Reachability.
    ~Shared()
    {
        close(wake[0]);
        close(wake[1]);
    }

    std::string host;
    uint16_t port = 0;

    // Guards the settings, the stop flag and the latest answer. The host, port and main loop are
    // set before the thread starts and then only read, so they need no lock.
    std::mutex mutex;
    std::condition_variable changed;
    double pollInterval = 5.0;
    double probeTimeout = 1.0;
    bool stopping = false;
    // Stays true from the first finished probe on; until then flags is only a starting value.
    bool answered = false;
    uint32_t flags = 0;

    // Raised by each setPollInterval, so that the waiting worker can tell a new interval from a
    // spurious wake-up.
    unsigned settingsGeneration = 0;
    // Used without the mutex. A posted change tests it when it runs, so clearing it also silences
    // changes already queued.
    std::atomic<bool> scheduled{false};

    // Main thread only.
    uint32_t reportedFlags = 0;
    Callback callback;
    std::shared_ptr<ns::RunLoop::State> mainLoop;

    // Written once on stopping: a connection attempt in progress gives up at once.
    int wake[2] = {-1, -1};
};

namespace {

void pollLoop(std::shared_ptr<Reachability::Shared> shared)
{
    pthread_setname_np(pthread_self(), "quelm-reach");
    std::unique_lock lock(shared->mutex);
    while (!shared->stopping) {
        // Copied under the lock because setProbeTimeout may change it. The probe itself runs
        // unlocked, so getFlags and the setters do not wait for the network.
        double timeout = shared->probeTimeout;
        lock.unlock();
        uint32_t flags = probe(shared->host, shared->port, timeout, shared->wake[0]);
        lock.lock();
        // A stop during the probe may have cut it short, so its answer is dropped.
        if (shared->stopping)
            break;
        bool first = !shared->answered;
        // The flags start at 0, so a first probe that finds the host unreachable posts nothing,
        // while one that reaches it posts 2.
        bool differs = flags != shared->flags;
        shared->answered = true;
        shared->flags = flags;
        if (first)
            shared->changed.notify_all();
        if (differs && shared->mainLoop) {
            // The block may run long after the probe, so it compares again on the main loop: if
            // scheduling has meanwhile taken 2 as the reported value, a queued 2 calls nobody. Its
            // copy of the pointer keeps Shared alive until then.
            ns::RunLoop(shared->mainLoop).post([shared, flags] {
                if (!shared->scheduled || flags == shared->reportedFlags)
                    return;
                shared->reportedFlags = flags;
                if (shared->callback)
                    shared->callback(flags);
            });
        }
        // Read under the lock that wait_for gives up only as it starts waiting, so no change slips
        // in between. A new interval ends the wait and the next probe starts right away.
        unsigned generation = shared->settingsGeneration;
        auto wait = std::chrono::duration<double>(shared->pollInterval);
        shared->changed.wait_for(lock, wait,
                                 [&] { return shared->stopping || shared->settingsGeneration != generation; });
    }
}

void* pollThreadMain(void* argument)
{
    // Takes over the heap copy made by the constructor and frees it when the loop ends.
    std::unique_ptr<std::shared_ptr<Reachability::Shared>> shared(
        static_cast<std::shared_ptr<Reachability::Shared>*>(argument));
    pollLoop(*shared);
    return nullptr;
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
    // Without a pipe the object still works, but a stop cannot interrupt a connection attempt,
    // which then runs to its time-out.
    if (pipe2(m_shared->wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_shared->wake[0] = m_shared->wake[1] = -1;
    // The thread takes only a plain pointer, so its reference to Shared travels on the heap. It
    // belongs to the thread once that has started, and is deleted here if it has not.
    auto* argument = new std::shared_ptr<Shared>(m_shared);
    m_threadStarted = pthread_create(&m_thread, nullptr, pollThreadMain, argument) == 0;
    if (!m_threadStarted)
        delete argument;
}

Reachability::~Reachability()
{
    double probeTimeout;
    {
        std::lock_guard lock(m_shared->mutex);
        // Set under the lock, so the worker cannot test the flag, miss the stop and then sleep a
        // full interval.
        m_shared->stopping = true;
        probeTimeout = m_shared->probeTimeout;
    }
    m_shared->changed.notify_all();
    m_shared->scheduled = false;
    if (m_shared->wake[1] >= 0) {
        [[maybe_unused]] ssize_t const written = write(m_shared->wake[1], "x", 1);
    }
    if (!m_threadStarted)
        return;
    // Joined, so that the thread is never still ending when the process exits (LeakSanitizer's
    // check at exit stops every thread and fails on one caught midway). A stopped probe ends at
    // once; one blocked in name resolution is given the probe time-out and then left to end on
    // its own.
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    // With a time-out of 1.5 s the wait is 2.5 s, added as 2 s and 500000000 ns. Starting from
    // 700000000 ns that makes 1200000000, which the carry below turns into one more second and
    // 200000000. The clock is CLOCK_REALTIME because pthread_timedjoin_np measures its deadline on
    // it.
    double const wait = probeTimeout + 1.0;
    deadline.tv_sec += static_cast<time_t>(wait);
    deadline.tv_nsec += static_cast<long>((wait - std::floor(wait)) * 1e9);
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // A join that timed out leaves the thread joinable; detaching lets its resources go when it
    // ends.
    if (pthread_timedjoin_np(m_thread, nullptr, &deadline) != 0)
        pthread_detach(m_thread);
}

bool Reachability::getFlags(uint32_t& flags)
{
    std::unique_lock lock(m_shared->mutex);
    if (!m_shared->answered) {
        // Only callers before the first answer wait, by default up to 1.0 + 0.5 = 1.5 s; later
        // calls return the latest answer at once.
        auto wait = std::chrono::duration<double>(m_shared->probeTimeout + 0.5);
        m_shared->changed.wait_for(lock, wait, [&] { return m_shared->answered; });
    }
    flags = m_shared->answered ? m_shared->flags : 0;
    return m_shared->answered;
}

// Takes no lock, since posted changes read the callback on the main thread; call it there.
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
        // Written so that zero, negative values and NaN all give 0.01.
        m_shared->pollInterval = seconds > 0.01 ? seconds : 0.01;
        ++m_shared->settingsGeneration;
    }
    m_shared->changed.notify_all();
}

// Counts from the next probe on. It does not end the worker's current wait, as setPollInterval
// does.
void Reachability::setProbeTimeout(double seconds)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->probeTimeout = seconds > 0.001 ? seconds : 0.001;
}

} // namespace sc
