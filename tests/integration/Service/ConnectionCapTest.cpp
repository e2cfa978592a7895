// Open connections as a whole stay under a cap below the descriptor limit: past it the connection
// that has waited longest for (or in) its request makes room, so that a flood of slow or silent
// connections never locks out clients that send their requests at once; and the memory a flood of
// idle TLS connections took goes back to the system when they close.

#include "LoopbackSocket.h"
#include "Service/FrontEnd/OpenConnections.h"
#include "Service/Storage/Database.h"
#include "ServiceHarness.h"
#include "integration/ServiceProgram/LoopbackCertificate.h"
#include "support/SanitizerBuild.h"
#include "support/WaitUntil.h"
#include "support/service/ServiceProcess.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace quelm::test;
using quelm::service::OpenConnections;

namespace {

std::string const kStatusTarget = "accounts/device-x/device_id_exists_status";
// The start of a request whose head never ends.
std::string const kUnfinishedHead = "GET /" + kStatusTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";

class ConnectionCapTest : public SqliteDatabaseTest
{
};

// A field of /proc/PID/status or /proc/PID/limits: the numbers after the line's label.
std::string procLine(int pid, char const* file, std::string const& label)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(label, 0) == 0)
            return line.substr(label.size());
    return "";
}

double residentMegabytes(int pid) { return std::stod(procLine(pid, "status", "VmRSS:")) / 1024.0; }

} // namespace

TEST(OpenConnections, DropsTheLongestWaitingFirstAndNeverABusyOne)
{
    auto open = std::make_shared<OpenConnections>(3);
    std::vector<std::string> dropped;
    auto admitted = [&](char const* name) {
        auto slot = open->admit();
        if (slot)
            slot->setDrop([&dropped, name] { dropped.push_back(name); });
        return slot;
    };
    auto a = admitted("a"), b = admitted("b"), c = admitted("c");
    c->waiting();
    a->waiting();
    b->waiting();
    EXPECT_TRUE(b->busy());
    // c waits longest; a waited before c but went on waiting afresh after it.
    EXPECT_TRUE(c->busy());
    c->waiting();
    auto d = admitted("d");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dropped, std::vector<std::string>{"a"});
    // a is on its way out and no longer counts; c goes next. Then only busy connections are left.
    auto e = admitted("e");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(dropped, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(admitted("f"), nullptr);
    EXPECT_EQ(open->open(), 5u);
    a.reset();
    c.reset();
    EXPECT_EQ(open->open(), 3u);
    EXPECT_EQ(admitted("g"), nullptr);
    b.reset();
    EXPECT_NE(admitted("h"), nullptr);
    EXPECT_EQ(dropped.size(), 2u);
}

// A connection picked to make room whose request then arrives whole learns it is on its way out, so
// that the request is not handled only for its answer to be cut; it still counts until it closes.
TEST(OpenConnections, AConnectionPickedToMakeRoomCannotTurnBusy)
{
    auto open = std::make_shared<OpenConnections>(1);
    int drops = 0;
    auto a = open->admit();
    a->setDrop([&drops] { ++drops; });
    a->waiting();
    auto b = open->admit();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(drops, 1);
    EXPECT_FALSE(a->busy());
    // Nor does waiting again put it back in line: b, busy, leaves nothing to drop.
    a->waiting();
    EXPECT_TRUE(b->busy());
    EXPECT_EQ(open->admit(), nullptr);
    EXPECT_EQ(open->open(), 2u);
    a.reset();
    EXPECT_EQ(open->open(), 1u);
    EXPECT_EQ(drops, 1);
}

TEST_F(ConnectionCapTest, AtTheCapTheOldestUnfinishedRequestsMakeRoom)
{
    quelm::service::HttpLimits limits;
    limits.requestDeadline = std::chrono::minutes(10);
    limits.openConnections = 8;
    ServiceHarness service(mDatabase.url, limits);
    std::vector<LoopbackSocket> slow;
    auto openSlow = [&] {
        slow.emplace_back(service.port(), "127.0.0." + std::to_string(2 + slow.size()));
        ASSERT_TRUE(slow.back().send(kUnfinishedHead));
    };
    for (int i = 0; i < 8; ++i)
        openSlow();
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(fetchOnce(service.port(), kStatusTarget).status, 200) << round;
        openSlow();
    }
    // 11 slow connections under a cap of 8: the 3 oldest went. Each whole request may have taken
    // one more, the oldest left, but never a newer one.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(slow[i].waitUntilClosed()) << i;
    for (size_t i = 6; i < slow.size(); ++i)
        EXPECT_TRUE(slow[i].openAndQuiet()) << i;
}

// The service program under a soft limit of 512 open files and a hard one of 1,024: it raises the
// soft limit and caps its connections below it. 1,200 connections that never finish their
// requests, from 30 addresses, leave clients that send a whole request served.
TEST_F(ConnectionCapTest, AFloodUnderALowFileLimitLeavesWholeRequestsServed)
{
    constexpr int kFlood = 1200;
    size_t const kCap = quelm::service::defaultConnectionCap(
        1024, quelm::service::poolDescriptors(mDatabase.url, quelm::service::PoolLimits::kDefaultMostConnections));
    ASSERT_EQ(kCap, 1024u - 256 - 21 * 3);
    allowOpenFiles(kFlood + 256);
    ServiceProcess service("/bin/sh", {"-c", "ulimit -Sn 512 && ulimit -Hn 1024 && exec \"$0\" \"$@\"",
                                       QUELM_SERVICE_EXE, "--listen", "127.0.0.1:0", "--database", mDatabase.url});
    ASSERT_NE(service.port(), 0) << service.firstLine();
    std::istringstream limits(procLine(service.pid(), "limits", "Max open files"));
    size_t soft = 0, hard = 0;
    limits >> soft >> hard;
    EXPECT_EQ(soft, 1024u);
    EXPECT_EQ(hard, 1024u);

    std::vector<LoopbackSocket> flood;
    flood.reserve(kFlood);
    for (int i = 0; i < kFlood; ++i) {
        flood.emplace_back(service.port(), "127.0.0." + std::to_string(2 + i % 30));
        ASSERT_TRUE(flood.back().connected()) << i;
        flood.back().send(kUnfinishedHead.substr(0, 1 + static_cast<size_t>(i) % 20));
        if (i % 50 == 49) {
            ASSERT_EQ(fetchOnce(service.port(), kStatusTarget).status, 200) << "after " << i + 1 << " slow connections";
        }
    }
    // The oldest made room; the newest are held (a few more may have gone for the whole requests).
    for (size_t i = 0; i < kFlood - kCap; ++i)
        ASSERT_TRUE(flood[i].waitUntilClosed()) << i;
    size_t const served = kFlood / 50;
    for (size_t i = kFlood - kCap + served; i < kFlood; ++i)
        EXPECT_TRUE(flood[i].openAndQuiet()) << i;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(fetchOnce(service.port(), kStatusTarget).status, 200);
    EXPECT_EQ(service.stop(), 0);
}

// 8,000 TLS connections that never start their handshake, from 160 addresses, against a cap of
// 1,000: the service closes all but the cap's worth of them, and gives the memory back once they
// have closed. (How much memory the cap's worth takes depends on the machine's load: the
// benchmark flood-tls-idle-cap measures it.)
TEST_F(ConnectionCapTest, IdleTlsConnectionsPastTheCapCloseAndTheirMemoryComesBack)
{
    constexpr int kIdle = 8000;
    constexpr int kCap = 1000;
    std::string const key = (mDatabase.folder / "key.pem").string();
    std::string const certificate = (mDatabase.folder / "cert.pem").string();
    if (!makeLoopbackCertificate(key, certificate))
        GTEST_SKIP() << "no openssl program to make a test certificate";
    allowOpenFiles(kIdle + 256);
    ServiceProcess service(QUELM_SERVICE_EXE,
                           {"--listen", "127.0.0.1:0", "--database", mDatabase.url, "--tls-cert", certificate,
                            "--tls-key", key, "--max-connections", std::to_string(kCap)});
    ASSERT_NE(service.port(), 0) << service.firstLine();
    double const before = residentMegabytes(service.pid());

    std::vector<LoopbackSocket> idle;
    idle.reserve(kIdle);
    for (int i = 0; i < kIdle; ++i) {
        idle.emplace_back(service.port(), "127.0.0." + std::to_string(2 + i % 160));
        ASSERT_TRUE(idle.back().connected()) << i;
    }
    // The oldest went: no more than the cap's worth is held.
    for (size_t i = 0; i < kIdle - kCap; ++i)
        ASSERT_TRUE(idle[i].waitUntilClosed()) << i;

    idle.clear();
    // A sanitizer's allocator keeps freed memory in quarantine and is not trimmed: there the
    // memory says nothing of the service's own, and only the cap's closing is checked.
    if (!kSanitizerBuild) {
        // Back near the start once they are gone (the heap trimmed after the burst).
        EXPECT_TRUE(waitUntil([&] { return residentMegabytes(service.pid()) < before + 16; }, kReplyPatience))
            << residentMegabytes(service.pid()) << " MB after the connections closed, " << before << " MB at the start";
    }
    EXPECT_EQ(service.stop(), 0);
}

// The cap leaves room for the database pool's files besides 256 others: about 3 for each SQLite
// connection (and the writer's), 1 for each PostgreSQL one. Under a low limit, half of it.
TEST(ConnectionCapComputation, TheDatabasePoolsFilesAreKeptOutOfTheCap)
{
    struct Case
    {
        size_t descriptorLimit;
        char const* database;
        size_t poolConnections;
        size_t largest;
        size_t byDefault;
    };
    for (Case const& test : {
             Case{1024, "sqlite:/srv/quelm.sqlite", 20, 1024 - 256 - 21 * 3, 1024 - 256 - 21 * 3},
             Case{1024, "postgresql://quelm@db/quelm", 20, 1024 - 256 - 20, 1024 - 256 - 20},
             Case{1024, "sqlite:/srv/quelm.sqlite", 200, 512, 512},
             Case{1024, "postgres://quelm@db/quelm", 10000, 512, 512},
             Case{65536, "postgresql://quelm@db/quelm", 100, 65536 - 256 - 100, 4096},
             Case{65536, "sqlite:/srv/quelm.sqlite", 10000, 65536 - 256 - 10001 * 3, 4096},
             Case{20, "sqlite:/srv/quelm.sqlite", 20, 16, 16},
         }) {
        size_t const pool = quelm::service::poolDescriptors(test.database, test.poolConnections);
        EXPECT_EQ(quelm::service::largestConnectionCap(test.descriptorLimit, pool), test.largest)
            << test.descriptorLimit << " " << test.database << " " << test.poolConnections;
        EXPECT_EQ(quelm::service::defaultConnectionCap(test.descriptorLimit, pool), test.byDefault)
            << test.descriptorLimit << " " << test.database << " " << test.poolConnections;
    }
}
