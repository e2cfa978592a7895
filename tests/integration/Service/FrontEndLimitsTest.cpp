// What one client may take of the front end: a request's bytes (413, 431 as soon as a limit is
// passed, however the body is framed), a request's time and a handshake's time, and connections
// from one address.

#include "LoopbackSocket.h"
#include "ServiceHarness.h"
#include "Service/FrontEnd/RefusedConnectionsLog.h"
#include "integration/ServiceProgram/LoopbackCertificate.h"
#include "support/WaitUntil.h"

#include <algorithm>
#include <filesystem>

using namespace quelm::test;

namespace {

// Limits whose deadlines never pass within a test, unless the test shortens them.
quelm::service::HttpLimits patientLimits()
{
    quelm::service::HttpLimits limits;
    limits.requestDeadline = std::chrono::minutes(10);
    limits.handshakeDeadline = std::chrono::minutes(10);
    return limits;
}

class FrontEndTest : public SqliteDatabaseTest
{
protected:
    std::string databaseUrl() const { return mDatabase.url; }
    std::string file(char const* name) const { return (mDatabase.folder / name).string(); }
};

// `text` in chunks of `chunkBytes` (no last chunk).
std::string chunked(std::string const& text, size_t chunkBytes)
{
    std::string body;
    for (size_t at = 0; at < text.size(); at += chunkBytes) {
        std::string const piece = text.substr(at, chunkBytes);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        body += size + piece + "\r\n";
    }
    return body;
}

// A comment's form: served, it is refused for want of credentials (401), which shows that the
// service read the body (without it the answer is 400).
std::string const kCommentForm = "comment%5Bbody%5D=hi";

} // namespace

TEST_F(FrontEndTest, RequestsPastALimitAreRefusedWithoutWaitingForTheRest)
{
    ServiceHarness service(databaseUrl(), patientLimits());
    std::string const post = "POST /comments.xml HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    struct Case
    {
        char const* what;
        std::string bytes; // sent, and then nothing more while the reply is awaited
        int status;
    };
    std::string manyFields;
    for (int i = 0; i < 150; ++i)
        manyFields += "X-Filler-" + std::to_string(i) + ": 1\r\n";
    Case const cases[] = {
        {"declared body past the limit that never comes", post + "Content-Length: 1048577\r\n\r\n", 413},
        {"one chunk past the limit, its bytes not sent",
         post + "Transfer-Encoding: chunked\r\n\r\n100001\r\n" + std::string(1000, 'a'), 413},
        {"small chunks past the limit, no last chunk",
         post + "Transfer-Encoding: chunked\r\n\r\n" + chunked(std::string(1100 * 1024, 'a'), 1024), 413},
        {"too many header fields", post + manyFields + "Content-Length: 0\r\n\r\n", 431},
        {"header block past its size", post + "X-Filler: " + std::string(20000, 'b') + "\r\n", 431},
        {"a chunked body within the limit is read and served (no credentials)",
         post + "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n" +
             chunked(kCommentForm, 7) + "0\r\n\r\n",
         401},
    };
    for (Case const& c : cases) {
        LoopbackSocket socket(service.port());
        ASSERT_TRUE(socket.connected());
        ASSERT_TRUE(socket.send(c.bytes)) << c.what;
        HttpReply const reply = socket.readReply();
        EXPECT_EQ(reply.status, c.status) << c.what;
        if (c.status >= 413) {
            EXPECT_TRUE(socket.waitUntilClosed()) << c.what;
        }
    }
    EXPECT_EQ(service.database().acquire()->run("SELECT COUNT(*) FROM comments").integer(0, 0), 0);
}

TEST_F(FrontEndTest, ABodyAfterOneHundredContinueIsServed)
{
    ServiceHarness service(databaseUrl(), patientLimits());
    LoopbackSocket socket(service.port());
    ASSERT_TRUE(socket.send("POST /comments.xml HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                            std::to_string(kCommentForm.size()) + "\r\n\r\n"));
    EXPECT_EQ(socket.readReply().status, 100);
    ASSERT_TRUE(socket.send(kCommentForm));
    EXPECT_EQ(socket.readReply().status, 401);
}

TEST_F(FrontEndTest, ARequestHasOneDeadlineForAllOfItsBytes)
{
    auto limits = patientLimits();
    limits.requestDeadline = std::chrono::milliseconds(300);
    ServiceHarness service(databaseUrl(), limits);
    LoopbackSocket trickling(service.port());
    std::string const head = "GET /accounts/device-x/device_id_exists_status HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    ASSERT_TRUE(trickling.send(head));
    // A byte at a time, far more often than the deadline: only a deadline for the whole request
    // ends this connection (the bytes stay under the header limit).
    bool closed = false;
    for (int i = 0; i < 10000 && !closed; ++i)
        closed = !trickling.send("x") || trickling.waitUntilClosed(0.002);
    EXPECT_TRUE(closed);
    // Idle and kept-alive connections end the same way; others are served meanwhile.
    LoopbackSocket idle(service.port());
    LoopbackSocket keptAlive(service.port());
    ASSERT_TRUE(keptAlive.send("GET /accounts/device-x/device_id_exists_status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_EQ(keptAlive.readReply().status, 200);
    EXPECT_TRUE(idle.waitUntilClosed());
    EXPECT_TRUE(keptAlive.waitUntilClosed());
    EXPECT_EQ(fetchOnce(service.port(), "accounts/device-x/device_id_exists_status").status, 200);
}

TEST_F(FrontEndTest, ATlsHandshakeThatNeverStartsIsCutAtItsDeadline)
{
    if (!makeLoopbackCertificate(file("key.pem"), file("cert.pem")))
        GTEST_SKIP() << "no openssl program to make a test certificate";
    auto limits = patientLimits();
    limits.handshakeDeadline = std::chrono::milliseconds(300);
    ServiceHarness service(databaseUrl(), limits, file("cert.pem"), file("key.pem"));
    LoopbackSocket silent(service.port());
    ASSERT_TRUE(silent.connected());
    EXPECT_TRUE(silent.waitUntilClosed());
}

TEST_F(FrontEndTest, OneAddressGetsItsShareOfConnections)
{
    auto limits = patientLimits();
    limits.connectionsPerAddress = 3;
    ServiceHarness service(databaseUrl(), limits);
    std::vector<LoopbackSocket> held;
    for (int i = 0; i < 3; ++i)
        held.emplace_back(service.port(), "127.0.0.3");
    // The refusals are told once, not once each.
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 4; ++i) {
        LoopbackSocket extra(service.port(), "127.0.0.3");
        ASSERT_TRUE(extra.connected());
        EXPECT_TRUE(extra.waitUntilClosed()) << "a fourth connection from one address";
    }
    std::string const log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("connection refused: 127.0.0.3 has 3 open"), std::string::npos) << log;
    for (auto const& socket : held)
        EXPECT_TRUE(socket.openAndQuiet());
    // Another address is served; the first one again once one of its connections closes.
    EXPECT_EQ(fetchOnce(service.port(), "accounts/device-x/device_id_exists_status", "127.0.0.4").status, 200);
    held.pop_back();
    EXPECT_TRUE(waitUntil([&] {
        return fetchOnce(service.port(), "accounts/device-x/device_id_exists_status", "127.0.0.3").status == 200;
    }));
}

// A line per address at most once a minute, telling the refusals it left out since the last one.
TEST(RefusedConnectionsLog, TellsEachAddressAtMostOnceAMinute)
{
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    quelm::service::RefusedConnectionsLog log(64, [&now] { return now; });
    using std::chrono::seconds;
    struct Step
    {
        seconds after;
        char const* address;
        char const* line; // the start of the line told, or "" for none
    };
    Step const steps[] = {
        {seconds(0), "10.0.0.1", "quelm-service: connection refused: 10.0.0.1 has 64 open, the most one address may hold"},
        {seconds(1), "10.0.0.1", ""},
        {seconds(0), "10.0.0.2", "quelm-service: connection refused: 10.0.0.2 has 64 open"},
        {seconds(58), "10.0.0.1", ""},
        {seconds(1), "10.0.0.1", "quelm-service: connection refused: 10.0.0.1 has 64 open, the most one address may "
                                 "hold (2 more refused since the last such line)"},
        {seconds(30), "10.0.0.1", ""},
        {seconds(90), "10.0.0.1", "quelm-service: connection refused: 10.0.0.1 has 64 open, the most one address may "
                                  "hold (1 more refused since the last such line)"},
        {seconds(60), "10.0.0.1", "quelm-service: connection refused: 10.0.0.1 has 64 open, the most one address may "
                                  "hold"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        now += steps[i].after;
        std::optional<std::string> const line = log.refused(steps[i].address);
        if (!*steps[i].line) {
            EXPECT_FALSE(line) << "step " << i << ": " << *line;
            continue;
        }
        ASSERT_TRUE(line) << "step " << i;
        EXPECT_EQ(line->rfind(steps[i].line, 0), 0u) << "step " << i << ": " << *line;
        if (std::string(steps[i].line).ends_with("hold")) {
            EXPECT_TRUE(line->ends_with("hold")) << "step " << i << ": " << *line;
        }
    }
}
