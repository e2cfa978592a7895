// A thousand connections that trickle their requests a byte at a time, or that never start
// their TLS handshake, are all held open while other clients are served as usual.

#include "LoopbackSocket.h"
#include "ServiceHarness.h"
#include "integration/ServiceProgram/LoopbackCertificate.h"

#include <httplib.h>

#include <filesystem>

using namespace quelm::test;

namespace {

constexpr int kSlowConnections = 1000;
// Spread over addresses so that none passes the cap of connections per address.
constexpr int kSlowAddresses = 25;

// Deadlines that never pass within the test: every slow connection must still be open at its end.
quelm::service::HttpLimits holdingLimits()
{
    quelm::service::HttpLimits limits;
    limits.requestDeadline = std::chrono::minutes(10);
    limits.handshakeDeadline = std::chrono::minutes(10);
    return limits;
}

std::vector<LoopbackSocket> openSlowConnections(int port)
{
    std::vector<LoopbackSocket> sockets;
    sockets.reserve(kSlowConnections);
    for (int i = 0; i < kSlowConnections; ++i)
        sockets.emplace_back(port, "127.0.0." + std::to_string(2 + i % kSlowAddresses));
    return sockets;
}

class SlowClientsTest : public SqliteDatabaseTest
{
protected:
    void SetUp() override
    {
        allowOpenFiles(4 * kSlowConnections + 256);
        SqliteDatabaseTest::SetUp();
    }
};

} // namespace

TEST_F(SlowClientsTest, TricklingClientsLeaveOthersServed)
{
    ServiceHarness service(mDatabase.url, holdingLimits());
    std::string const request =
        "POST /comments.xml HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: 20\r\n\r\ncomment%5Bbody%5D=hi";
    std::vector<LoopbackSocket> slow = openSlowConnections(service.port());
    for (auto const& socket : slow)
        ASSERT_TRUE(socket.connected());
    // Each round every slow client sends one more byte of its request; a new client is served
    // in between. The heads stay unfinished for all the rounds.
    size_t const rounds = 60;
    for (size_t round = 0; round < rounds; ++round) {
        for (auto& socket : slow)
            ASSERT_TRUE(socket.send(request.substr(round, 1)));
        ASSERT_EQ(fetchOnce(service.port(), "accounts/device-x/device_id_exists_status").status, 200)
            << "round " << round;
    }
    for (auto const& socket : slow)
        ASSERT_TRUE(socket.openAndQuiet());
    // They were read all along: the rest of a request is answered (no credentials: 401).
    for (int i = 0; i < kSlowConnections; i += kSlowConnections / 10) {
        ASSERT_TRUE(slow[static_cast<size_t>(i)].send(request.substr(rounds)));
        EXPECT_EQ(slow[static_cast<size_t>(i)].readReply().status, 401);
    }
}

TEST_F(SlowClientsTest, ConnectionsThatNeverHandshakeLeaveOthersServed)
{
    std::string const key = (mDatabase.folder / "key.pem").string();
    std::string const certificate = (mDatabase.folder / "cert.pem").string();
    if (!makeLoopbackCertificate(key, certificate))
        GTEST_SKIP() << "no openssl program to make a test certificate";
    ServiceHarness service(mDatabase.url, holdingLimits(), certificate, key);
    std::vector<LoopbackSocket> idle = openSlowConnections(service.port());
    for (int i = 0; i < 50; ++i) {
        // A new connection and handshake for every request.
        httplib::SSLClient client("127.0.0.1", service.port());
        client.set_ca_cert_path(certificate.c_str());
        client.enable_server_certificate_verification(true);
        client.set_connection_timeout(static_cast<time_t>(kReplyPatience), 0);
        client.set_read_timeout(static_cast<time_t>(kReplyPatience), 0);
        auto const reply = client.Get("/accounts/device-x/device_id_exists_status");
        ASSERT_TRUE(reply) << "request " << i;
        EXPECT_EQ(reply->status, 200);
    }
    for (auto const& socket : idle)
        ASSERT_TRUE(socket.connected() && socket.openAndQuiet());
}
