// The game's own URL loader against the service program on HTTPS: the TLS library the loader
// opens verifies the service's certificate, trusts an extra authority named by QUELM_SERVICE_CA,
// and refuses the connection without it.

#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Time.h"
#include "Host/URLLoading/URLConnection.h"
#include "integration/ServiceProgram/LoopbackCertificate.h"
#include "support/service/ServiceProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace quelm::test;

namespace {

// Each test starts the service on loopback with a fresh self-signed certificate, then loads one
// path through the game's URL connection, whose callbacks fill an Outcome for the test to check.
// The load helper runs the calling thread's loop until the Outcome is marked done. The tests
// differ in whether QUELM_SERVICE_CA names that certificate when the load starts. The variable
// belongs to the whole process, so teardown clears it before another test can inherit it.
class Outcome : public ns::URLConnectionDelegate
{
public:
    int status = 0;
    std::string body;
    // Set only on failure; `done` turns true either way, so this tells the two endings apart.
    std::optional<ns::URLError> error;
    bool done = false;

    void didReceiveResponse(ns::URLConnection&, const ns::Ref<ns::HTTPURLResponse>& response) override
    {
        status = response->statusCode();
        // A further response on the same connection starts the body afresh, so bytes of an earlier
        // one never mix in.
        body.clear();
    }
    void didReceiveData(ns::URLConnection&, std::span<const uint8_t> bytes) override
    {
        body.append(bytes.begin(), bytes.end());
    }
    void didFinishLoading(ns::URLConnection&) override { done = true; }
    void didFailWithError(ns::URLConnection&, const ns::URLError& failure) override
    {
        error = failure;
        done = true;
    }
    void didReceiveAuthenticationChallenge(ns::URLConnection&, ns::URLAuthenticationChallenge&) override {}
};

class GameLoaderOverHttpsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X's in place.
        char folder[] = "/tmp/quelm-loader-https-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        mFolder = folder;
        // Skipping here leaves `mService` empty; TearDown still runs and copes with that.
        if (!makeLoopbackCertificate(file("key.pem"), file("cert.pem")))
            GTEST_SKIP() << "no openssl program to make a test certificate";
        // Port 0 lets the system pick a free port, which `load` reads back from `mService`.
        mService.emplace(QUELM_SERVICE_EXE, std::vector<std::string>{"--listen", "127.0.0.1:0", "--database",
                                                                     "sqlite:" + file("service.sqlite"), "--tls-cert",
                                                                     file("cert.pem"), "--tls-key", file("key.pem")});
        ASSERT_GT(mService->port(), 0) << mService->firstLine();
    }
    void TearDown() override
    {
        ::unsetenv("QUELM_SERVICE_CA");
        // The service goes before the folder that holds its database and key.
        mService.reset();
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }
    std::string file(char const* name) const { return (mFolder / name).string(); }

    // Loads a path of the service with the game's loader, running this thread's loop until the
    // load ends (real time only ends a wait that is failing anyway).
    void load(std::string const& path, Outcome& outcome)
    {
        // The host is the literal address because the certificate's subjectAltName is
        // IP:127.0.0.1.
        ns::URLRequest request("https://127.0.0.1:" + std::to_string(mService->port()) + "/" + path,
                               ns::URLRequest::CachePolicy::ReloadIgnoringLocalCacheData, 10.0);
        auto connection = ns::URLConnection::create(request, &outcome);
        EXPECT_TRUE(connection);
        double const deadline = ns::monotonicTime() + 30.0;
        while (connection && !outcome.done && ns::monotonicTime() < deadline)
            ns::RunLoop::current().runFor(0.005);
        // Not an ASSERT, so that a load that never ended is still cancelled below.
        EXPECT_TRUE(outcome.done);
        if (connection)
            connection->cancel();
    }

    std::filesystem::path mFolder;
    std::optional<ServiceProcess> mService;
};

} // namespace

TEST_F(GameLoaderOverHttpsTest, AServiceCertifiedByTheNamedAuthorityAnswers)
{
    ::setenv("QUELM_SERVICE_CA", file("cert.pem").c_str(), 1);
    Outcome outcome;
    load("accounts/device-x/device_id_exists_status", outcome);
    // The message is evaluated only on failure, when `error` holds a value.
    ASSERT_FALSE(outcome.error) << outcome.error->description;
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.body, "<obfuscated_node_name_one>3</obfuscated_node_name_one>\n");
}

TEST_F(GameLoaderOverHttpsTest, AnUntrustedCertificateIsRefusedBeforeAnyRequest)
{
    Outcome outcome;
    load("accounts/device-x/device_id_exists_status", outcome);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, ns::URLError::SecureConnectionFailed) << outcome.error->description;
    // Still the initial 0: no HTTP response ever reached the delegate.
    EXPECT_EQ(outcome.status, 0);
}
