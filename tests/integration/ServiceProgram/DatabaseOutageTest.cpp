// quelm-service while its PostgreSQL server is away under a few clients: 503 with Retry-After,
// a few lines in the log for the whole outage (not one per request), and its end told.

#include "support/WaitUntil.h"
#include "support/service/ServiceProcess.h"
#include "support/service/ThrowawayPostgres.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

using namespace quelm::test;

namespace {

struct OutageCounts
{
    std::atomic<int> ok{0};
    std::atomic<int> unavailable{0};
    std::atomic<int> unavailableWithoutRetryAfter{0};
    std::atomic<int> other{0};
};

// Reads a device's status (a database read) until `stop`.
void readUntilStopped(int port, std::atomic<bool> const& stop, OutageCounts& counts)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    while (!stop.load()) {
        auto const reply = client.Get("/accounts/device-x/device_id_exists_status");
        if (reply && reply->status == 200) {
            ++counts.ok;
        } else if (reply && reply->status == 503) {
            ++counts.unavailable;
            if (reply->get_header_value("Retry-After") != "5")
                ++counts.unavailableWithoutRetryAfter;
        } else {
            ++counts.other;
        }
    }
}

// Real time only ends a wait that is failing anyway.
void waitFor(std::function<bool()> const& condition) { ASSERT_TRUE(quelm::test::waitUntil(condition, 120.0)); }

} // namespace

TEST(DatabaseOutageTest, AnOutageIsLoggedAsAWholeAndAnsweredWithRetryAfter)
{
    // A server of its own: this one is stopped.
    ThrowawayPostgres server;
    if (!server.available())
        GTEST_SKIP() << "no PostgreSQL: " << server.reason();
    char folder[] = "/tmp/quelm-outage-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    std::string const log = std::string(folder) + "/errors.log";
    ServiceProcess service(QUELM_SERVICE_EXE, {"--listen", "127.0.0.1:0", "--database", server.newDatabaseUrl()}, log);
    ASSERT_GT(service.port(), 0) << service.firstLine();

    constexpr int kClients = 8;
    OutageCounts counts;
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&] { readUntilStopped(service.port(), stop, counts); });
    waitFor([&] { return counts.ok.load() >= 10 * kClients; });

    ASSERT_TRUE(server.killHard());
    waitFor([&] { return counts.unavailable.load() >= 50 * kClients; });
    ASSERT_TRUE(server.restart());
    int const okBefore = counts.ok.load();
    waitFor([&] { return counts.ok.load() >= okBefore + 10 * kClients; });
    // Its end is told once requests have got through for a while without a refusal.
    waitFor([&] {
        std::ifstream in(log);
        std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("database available again") != std::string::npos;
    });
    stop = true;
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(service.stop(), 0);

    EXPECT_EQ(counts.unavailableWithoutRetryAfter.load(), 0);
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::string const all = [&] {
        std::ostringstream text;
        for (auto const& line : lines)
            text << line << "\n";
        return text.str();
    }();
    auto countOf = [&](std::string const& words) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](std::string const& line) { return line.find(words) != std::string::npos; });
    };
    EXPECT_EQ(countOf("quelm-service: database unavailable: "), 1) << all;
    EXPECT_EQ(countOf("quelm-service: database available again after "), 1) << all;
    // Beside them at most the pool's note of its lost connections, and a count past a minute.
    EXPECT_LE(lines.size(), 4u) << all;
    std::printf("%d answers 503 and %d other failures during the outage; %zu log lines:\n%s", counts.unavailable.load(),
                counts.other.load(), lines.size(), all.c_str());
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
