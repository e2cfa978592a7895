/*
 * Measures a separate service process from outside: latency through whole requests sent by client
 * threads, memory through its entry in /proc, which ties the memory figures to Linux. Each run
 * starts the program on a free port, gives up with a printed reason when the port comes back as 0,
 * and stops the program at the end. The slow connections live in an inner block, so what needs
 * them open is read inside it, and the wait for memory to fall starts after the block has closed
 * them.
 */
#include "FloodLoad.h"

#include "SlowClients.h"
#include "support/service/ServiceProcess.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

constexpr char const* kStatusTarget = "/accounts/device-x/device_id_exists_status";

double residentMegabytes(int pid)
{
    // The line reads like "VmRSS:   204800 kB": the six characters of the label are skipped,
    // strtod passes the blanks and stops at the unit, and 204800 / 1024 gives 200 MB. A process
    // that is gone has no such file and gives 0.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// The highest resident memory of a process, sampled every few milliseconds until stop().
class PeakMemory
{
public:
    PeakMemory(int pid, double start)
        : mPeak(start), mSampler([this, pid] {
              while (mSampling.load()) {
                  // Load and store are separate steps, which is enough because the sampler is the
                  // only writer once it runs. A spike shorter than the pause between samples can
                  // go unseen.
                  mPeak.store(std::max(mPeak.load(), residentMegabytes(pid)));
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {}
    ~PeakMemory() { stop(); }
    // Joins before reading, so the last sample is counted. A second call finds nothing to join and
    // returns the same peak, which lets the destructor call it again after an explicit stop.
    double stop()
    {
        mSampling.store(false);
        if (mSampler.joinable())
            mSampler.join();
        return mPeak.load();
    }

private:
    // Both atomics stand before the thread because members are initialised in the order of their
    // declaration: the sampler reads them as soon as it starts.
    std::atomic<bool> mSampling{true};
    std::atomic<double> mPeak;
    std::thread mSampler;
};

// The process's resident memory once back within 16 MB of `before`, or a minute after `closed`.
double memoryAfter(int pid, double before, std::chrono::steady_clock::time_point closed)
{
    double after = residentMegabytes(pid);
    // With 40 MB before, the wait ends at 56 MB or less. When the time runs out, the last reading
    // is returned however high it is, so the caller's figure shows memory that did not come back.
    while (after > before + 16 && std::chrono::steady_clock::now() - closed < std::chrono::seconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        after = residentMegabytes(pid);
    }
    return after;
}

// `requests` whole requests from `connections` clients, each on a new connection.
template <class Client> void measureWholeRequests(char const* what, int port, size_t requests, int connections)
{
    // One list for each client thread, all made before the threads start, so each appends to its
    // own without a lock.
    std::vector<std::vector<double>> latencies(static_cast<size_t>(connections));
    std::atomic<size_t> failures{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c)
        clients.emplace_back([&, c] {
            // The division drops the remainder: 1,000 requests over 16 connections are 62 each,
            // 992 in all. Fewer requests than connections give none, and then nothing is printed.
            for (size_t i = 0; i < requests / static_cast<size_t>(connections); ++i) {
                Client client("127.0.0.1", port);
                if constexpr (std::is_same_v<Client, httplib::SSLClient>)
                    client.enable_server_certificate_verification(false);
                client.set_keep_alive(false);
                client.set_read_timeout(30, 0);
                // The client connects within Get, so the time covers the connection and, for TLS,
                // the handshake, but not the setting up of the client object.
                auto const begin = std::chrono::steady_clock::now();
                httplib::Result const reply = client.Get(kStatusTarget);
                auto const end = std::chrono::steady_clock::now();
                // A failed request still adds its time below, so one that waits out the 30 s read
                // timeout shows in the maximum as well as in the failures.
                if (!reply || reply->status != 200)
                    ++failures;
                latencies[static_cast<size_t>(c)].push_back(
                    std::chrono::duration<double, std::milli>(end - begin).count());
            }
        });
    for (auto& client : clients)
        client.join();
    std::vector<double> all;
    for (auto const& mine : latencies)
        all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    if (all.empty())
        return;
    std::printf("%-26s %-28s %zu requests: p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  failures %zu\n", "", what,
                all.size(), all[all.size() / 2], all[std::min(all.size() - 1, all.size() * 99 / 100)], all.back(),
                failures.load());
}

} // namespace

void runTricklingFlood(std::string const& program, std::string const& folder, size_t requests, int connections)
{
    // More than the hard limit of 1,024 open files, so the service cannot hold them all at once
    // even after raising its soft limit.
    constexpr int kFlood = 1200;
    // In sh -c the first argument after the script becomes $0, here the program, and the rest
    // become $@. exec replaces the shell, so the process that is started and stopped is the
    // service itself, with the limits kept. The soft limit is lowered first, because a hard limit
    // may not go below the soft one.
    quelm::test::ServiceProcess service("/bin/sh", {"-c", "ulimit -Sn 512 && ulimit -Hn 1024 && exec \"$0\" \"$@\"",
                                                    program, "--listen", "127.0.0.1:0", "--database",
                                                    "sqlite:" + folder + "/flood.sqlite"});
    if (service.port() == 0) {
        std::printf("trickling flood skipped: %s\n", service.firstLine().c_str());
        return;
    }
    std::printf("%-26s the program under ulimit -Sn 512 -Hn 1024 (it raises its soft limit)\n",
                "flood, 1200 trickling");
    measureWholeRequests<httplib::Client>("whole requests, no flood", service.port(), requests, connections);
    {
        SlowClients flood(service.port(), kFlood, SlowClients::Kind::Trickling);
        measureWholeRequests<httplib::Client>("whole requests, 1200 trickle", service.port(), requests, connections);
        std::printf("%-26s trickling connections open at the end: %d of %d; opened again after the service "
                    "dropped them: %d\n",
                    "", flood.stillOpen(), kFlood, flood.reopened());
    }
    service.stop();
    std::fflush(stdout);
}

void runIdleTlsFlood(std::string const& program, std::string const& folder, std::string const& certificate,
                     std::string const& key, size_t requests, int connections)
{
    constexpr int kIdle = 8000;
    quelm::test::ServiceProcess service(program,
                                        {"--listen", "127.0.0.1:0", "--database", "sqlite:" + folder + "/idle.sqlite",
                                         "--tls-cert", certificate, "--tls-key", key});
    if (service.port() == 0) {
        std::printf("idle TLS flood skipped: %s\n", service.firstLine().c_str());
        return;
    }
    int const pid = service.pid();
    // A quarter of the requests, each with a handshake of its own: 4,000 over 8 connections become
    // 125 for each client.
    measureWholeRequests<httplib::SSLClient>("https requests, no flood", service.port(), requests / 4, connections);
    // Read after the first round of requests, so memory the service took to answer those belongs
    // to the start and not to the flood.
    double const before = residentMegabytes(pid);
    double peak = before;
    {
        // Sampling starts before the connections open, so the growth while they arrive is part of
        // the peak.
        PeakMemory sampled(pid, before);
        SlowClients flood(service.port(), kIdle, SlowClients::Kind::Silent);
        measureWholeRequests<httplib::SSLClient>("https requests, 8000 idle", service.port(), requests / 4,
                                                 connections);
        std::printf("%-26s idle connections open at the end: %d of %d; opened again after the service dropped "
                    "them: %d\n",
                    "", flood.stillOpen(), kIdle, flood.reopened());
        // Stopped while the idle connections are still open; the block's end then closes them.
        peak = sampled.stop();
    }
    auto const closed = std::chrono::steady_clock::now();
    double const after = memoryAfter(pid, before, closed);
    std::printf("%-26s resident memory: %.0f MB before, peak %.0f MB, %.0f MB %.1f s after they closed\n",
                "flood, 8000 idle https", before, peak, after,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - closed).count());
    service.stop();
    std::fflush(stdout);
}

void runIdleTlsCap(std::string const& program, std::string const& folder, std::string const& certificate,
                   std::string const& key)
{
    constexpr int kIdle = 8000;
    constexpr int kCap = 1000;
    quelm::test::ServiceProcess service(program, {"--listen", "127.0.0.1:0", "--database",
                                                  "sqlite:" + folder + "/idle-cap.sqlite", "--tls-cert", certificate,
                                                  "--tls-key", key, "--max-connections", std::to_string(kCap)});
    if (service.port() == 0) {
        std::printf("idle TLS burst skipped: %s\n", service.firstLine().c_str());
        return;
    }
    int const pid = service.pid();
    // No requests come before this reading, so the start here is the memory of a service that has
    // only just begun to listen.
    double const before = residentMegabytes(pid);
    PeakMemory sampled(pid, before);
    auto const opened = std::chrono::steady_clock::now();
    int held = 0;
    double peak = before;
    {
        SlowClients burst(service.port(), kIdle, SlowClients::Kind::SilentOnce);
        held = burst.stillOpen();
        // Polls from the clients' side until the service has closed enough of them. After 120 s it
        // goes on regardless, and the report then shows a count above the cap.
        while (held > kCap && std::chrono::steady_clock::now() - opened < std::chrono::seconds(120)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            held = burst.stillOpen();
        }
        peak = sampled.stop();
    }
    auto const closed = std::chrono::steady_clock::now();
    double const after = memoryAfter(pid, before, closed);
    // The growth is shared over the cap, not over the connections opened: 40 MB before and a peak
    // of 140 MB give 100 * 1024 / 1000, about 102 KB each.
    std::printf("%-26s %d of %d held under a cap of %d after %.1f s; resident memory: %.0f MB before, peak %.0f MB "
                "(%.0f MB over the start, %.0f KB per connection of the cap), %.0f MB %.1f s after they closed\n",
                "idle https burst, cap 1000", held, kIdle, kCap, std::chrono::duration<double>(closed - opened).count(),
                before, peak, peak - before, (peak - before) * 1024 / kCap, after,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - closed).count());
    service.stop();
    std::fflush(stdout);
}
