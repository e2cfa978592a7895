// Behind a load balancer that sends the PROXY protocol, the client its header names is the one
// every per-address limit and log line counts: connections, sign-in locks, reset requests. The
// balancer's connections must carry a header (within a deadline, over TLS too); nobody else's
// header is taken.

#include "LoopbackSocket.h"
#include "ProxiedRequests.h"
#include "Service/Auth/PasswordChecks.h"
#include "Service/Core/WebService.h"
#include "Service/Storage/Database.h"
#include "ServiceHarness.h"
#include "integration/ServiceProgram/LoopbackCertificate.h"
#include "support/service/ServiceProcess.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>

#include <arpa/inet.h>

#include <filesystem>
#include <map>

using namespace quelm::test;
namespace qs = quelm::service;

namespace {

std::string const kProxiedTarget = "accounts/device-x/device_id_exists_status";
// The balancer of the in-process tests; the harness's own requests come from 127.0.0.1, directly.
std::string const kBalancer = "127.0.0.250";

qs::AddressRanges balancersAt(std::string const& cidr)
{
    std::string problem;
    auto ranges = qs::AddressRanges::parse(cidr, problem);
    EXPECT_TRUE(ranges) << problem;
    return ranges ? *ranges : qs::AddressRanges();
}

std::string const kV2Signature("\r\n\r\n\0\r\nQUIT\n", 12);

// Version 2: PROXY for an IPv6 client, or LOCAL (a balancer's health check).
std::string binaryHeaderFor(std::string const& client)
{
    in6_addr addresses[2] = {};
    inet_pton(AF_INET6, client.c_str(), &addresses[0]);
    inet_pton(AF_INET6, "::1", &addresses[1]);
    std::string header = kV2Signature + std::string("\x21\x21\x00\x24", 4);
    header.append(reinterpret_cast<char const*>(addresses), sizeof addresses);
    return header + std::string("\xc7\x38\x01\xbb", 4);
}
std::string const kLocalHeader = kV2Signature + std::string("\x20\x00\x00\x00", 4);

// The limits that keep their counts in the database, on both engines.
class ProxyProtocolTest : public TestDatabaseTest
{
protected:
    // Sign-in locks count refused passwords, whatever a hash costs.
    LeastPasswordHashCost mLeastHashCost;
};

class ProxyProtocolFrontEndTest : public SqliteDatabaseTest
{
protected:
    std::string file(char const* name) const { return (mDatabase.folder / name).string(); }
};

} // namespace

TEST_P(ProxyProtocolTest, TheClientTheHeaderNamesCountsForEveryPerAddressLimit)
{
    // Connections just answered may still count while the service reads their end: the share is
    // larger than any one client's connections below save those held on purpose.
    qs::HttpLimits limits;
    limits.connectionsPerAddress = 8;
    ServiceHarness service(mDatabase.url, limits, "", "", balancersAt(kBalancer + "/32"));
    int const port = service.port();
    std::string const request = requestText(kProxiedTarget);

    // Eight connections of one client through the balancer, kept open, are that client's share:
    // a third is closed, and the log names the client, not the balancer.
    std::vector<LoopbackSocket> held;
    for (size_t i = 0; i < limits.connectionsPerAddress; ++i) {
        held.emplace_back(port, kBalancer);
        ASSERT_TRUE(held.back().send(textHeader("203.0.113.7") + request));
        ASSERT_EQ(held.back().readReply().status, 200) << i;
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(fetchAfter(port, kBalancer, textHeader("203.0.113.7"), request).status, 0);
    std::string const log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("connection refused: 203.0.113.7 has 8 open"), std::string::npos) << log;
    EXPECT_EQ(log.find(kBalancer), std::string::npos) << log;
    // Other clients through the same balancer, of either family and in either version, and the
    // balancer's own health checks are served meanwhile.
    struct Case
    {
        char const* what;
        std::string header;
    };
    Case const served[] = {
        {"another IPv4 client", textHeader("203.0.113.8")},
        {"an IPv6 client", textHeader("2001:db8::7")},
        {"an IPv6 client in version 2", binaryHeaderFor("2001:db8::8")},
        {"an IPv4 client of an IPv6 balancer", binaryHeaderFor("::ffff:203.0.113.9")},
        {"a health check (LOCAL)", kLocalHeader},
        {"a client of another kind (UNKNOWN)", "PROXY UNKNOWN\r\n"},
    };
    for (Case const& c : served)
        EXPECT_EQ(fetchAfter(port, kBalancer, c.header, request).status, 200) << c.what;
    // The version 2 header of an IPv4 client counts as that client's address.
    EXPECT_EQ(fetchAfter(port, kBalancer, binaryHeaderFor("::ffff:203.0.113.7"), request).status, 0);

    // A balancer's connection without a valid header is closed unanswered...
    Case const refused[] = {
        {"no header", ""},
        {"a header cut by a CR without LF", "PROXY TCP4 203.0.113.8 127.0.0.1 1 2\rX"},
        {"a header of a bad address", textHeader("203.0.113.300")},
    };
    ::testing::internal::CaptureStderr();
    for (Case const& c : refused)
        EXPECT_EQ(fetchAfter(port, kBalancer, c.header, request).status, 0) << c.what;
    // ... which the log tells once a minute, for a balancer set up without it.
    std::string const told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "quelm-service: connection refused: " + kBalancer +
                        " sent no valid PROXY protocol header (it is named by --proxy-protocol-from)\n");
    // Anyone else's header is a malformed request, never a client's address.
    EXPECT_EQ(fetchAfter(port, "127.0.0.3", textHeader("203.0.113.8"), request).status, 400);
    EXPECT_EQ(fetchAfter(port, "127.0.0.3", binaryHeaderFor("2001:db8::8"), request).status, 400);
    // ... and direct clients are served as ever.
    EXPECT_EQ(fetchOnce(port, kProxiedTarget, "127.0.0.3").status, 200);

    // A guesser's client is locked out of the account; another client of the balancer signs in.
    CreatedAccount const alice = service.createAccount("Alice");
    auto signIn = [&](std::string const& header, char const* password) {
        Credentials const credentials{alice.credentials.email, password};
        return fetchAfter(port, kBalancer, header,
                          requestText("authenticate.xml", {{"Authorization", basicAuthorization(credentials)}}))
            .status;
    };
    for (unsigned i = 0; i < qs::PasswordChecks::kPerEmailAndAddress.freeFailures; ++i)
        ASSERT_EQ(signIn(textHeader("198.51.100.66"), "wrong"), 401) << i;
    EXPECT_EQ(signIn(textHeader("198.51.100.66"), "secret-1"), 429);
    EXPECT_EQ(signIn(binaryHeaderFor("::ffff:198.51.100.66"), "secret-1"), 429);
    EXPECT_EQ(signIn(textHeader("198.51.100.67"), "secret-1"), 200);
    EXPECT_EQ(signIn(binaryHeaderFor("2001:db8::66"), "secret-1"), 200);
}

TEST_F(ProxyProtocolFrontEndTest, ASlowOrSilentBalancerConnectionHoldsNothingForLong)
{
    qs::HttpLimits limits;
    limits.proxyHeaderDeadline = std::chrono::milliseconds(300);
    limits.openConnections = 2;
    ServiceHarness service(mDatabase.url, limits, "", "", balancersAt(kBalancer + "/32"));
    // A header that never ends, sent a byte at a time far more often than the deadline.
    LoopbackSocket trickling(service.port(), kBalancer);
    ASSERT_TRUE(trickling.send("PROXY UNKNOWN "));
    bool closed = false;
    for (int i = 0; i < 90 && !closed; ++i)
        closed = !trickling.send("x") || trickling.waitUntilClosed(0.05);
    EXPECT_TRUE(closed || trickling.waitUntilClosed());
    // Silent ones, at the cap of open connections, make room for a client with a request.
    LoopbackSocket silent(service.port(), kBalancer);
    LoopbackSocket silentToo(service.port(), kBalancer);
    ASSERT_TRUE(silent.connected() && silentToo.connected());
    EXPECT_EQ(fetchOnce(service.port(), kProxiedTarget, "127.0.0.3").status, 200);
    EXPECT_TRUE(silent.waitUntilClosed());
}

TEST_F(ProxyProtocolFrontEndTest, TlsFollowsTheHeader)
{
    if (!makeLoopbackCertificate(file("key.pem"), file("cert.pem")))
        GTEST_SKIP() << "no openssl program to make a test certificate";
    ServiceHarness service(mDatabase.url, {}, file("cert.pem"), file("key.pem"), balancersAt(kBalancer + "/32"));
    namespace asio = boost::asio;
    // One request over TLS from `from`, `header` sent before the handshake; the reply's status
    // (0 when the handshake or the request failed).
    auto statusOver = [&](std::string const& from, std::string const& header) {
        asio::io_context io;
        asio::ssl::context context(asio::ssl::context::tls_client);
        context.set_verify_mode(asio::ssl::verify_none);
        asio::ssl::stream<asio::ip::tcp::socket> stream(io, context);
        boost::system::error_code error;
        auto& socket = stream.next_layer();
        socket.open(asio::ip::tcp::v4());
        socket.bind({asio::ip::make_address(from), 0}, error);
        socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(service.port())}, error);
        if (!error && !header.empty())
            asio::write(socket, asio::buffer(header), error);
        if (!error)
            stream.handshake(asio::ssl::stream_base::client, error);
        if (!error)
            asio::write(stream, asio::buffer(requestText(kProxiedTarget, {{"Connection", "close"}})), error);
        std::string reply;
        if (!error)
            asio::read(stream, asio::dynamic_buffer(reply), error);
        return reply.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(reply.c_str() + 9) : 0;
    };
    EXPECT_EQ(statusOver(kBalancer, textHeader("203.0.113.7")), 200);
    EXPECT_EQ(statusOver(kBalancer, binaryHeaderFor("2001:db8::7")), 200);
    EXPECT_EQ(statusOver(kBalancer, ""), 0);
    EXPECT_EQ(statusOver("127.0.0.3", textHeader("203.0.113.7")), 0);
    EXPECT_EQ(statusOver("127.0.0.3", ""), 200);
}

// The program as an operator runs it behind a balancer on this machine: each client of the
// balancer has its own share of connections and of forgotten-password requests.
TEST_P(ProxyProtocolTest, TheProgramTakesTheClientFromItsBalancer)
{
    ServiceProcess program(QUELM_SERVICE_EXE,
                           {"--listen", "127.0.0.1:0", "--database", mDatabase.url, "--proxy-protocol-from",
                            "127.0.0.1/32,::1/128", "--smtp-url", "smtp://127.0.0.1:1", "--mail-from",
                            "noreply@quelm.test", "--reset-requests-per-address", "1"});
    int const port = program.port();
    ASSERT_NE(port, 0);
    std::string const balancer = "127.0.0.1";
    std::string const request = requestText(kProxiedTarget);
    // One client's 64 connections, kept open, are its share; another client is served meanwhile.
    std::vector<LoopbackSocket> held;
    for (int i = 0; i < 64; ++i) {
        held.emplace_back(port, balancer);
        ASSERT_TRUE(held.back().send(textHeader("203.0.113.7") + request));
        ASSERT_EQ(held.back().readReply().status, 200) << i;
    }
    EXPECT_EQ(fetchAfter(port, balancer, textHeader("203.0.113.7"), request).status, 0);
    EXPECT_EQ(fetchAfter(port, balancer, textHeader("203.0.113.8"), request).status, 200);
    held.clear();

    std::string const forgot = requestText("accounts/x/forgot", {}, "email=alice%40example.org");
    for (char const* client : {"198.51.100.1", "198.51.100.1", "198.51.100.2"})
        EXPECT_EQ(fetchAfter(port, balancer, textHeader(client), forgot).status, 200) << client;
    auto const rows = qs::openDatabase(mDatabase.url)
                          ->acquire()
                          ->run("SELECT client_key, COUNT(*) FROM reset_requests GROUP BY client_key "
                                "ORDER BY client_key");
    std::map<std::string, int64_t> counted;
    for (size_t row = 0; row < rows.rows.size(); ++row)
        counted[rows.text(row, 0)] = rows.integer(row, 1);
    EXPECT_EQ(counted, (std::map<std::string, int64_t>{{"198.51.100.1", 1}, {"198.51.100.2", 1}}));

    // The balancer's own address without a header is refused; a client elsewhere is direct, and
    // its header is no address.
    EXPECT_EQ(fetchAfter(port, balancer, "", request).status, 0);
    EXPECT_EQ(fetchAfter(port, "127.0.0.2", "", request).status, 200);
    EXPECT_EQ(fetchAfter(port, "127.0.0.2", textHeader("203.0.113.8"), request).status, 400);
    EXPECT_EQ(program.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ProxyProtocolTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);
