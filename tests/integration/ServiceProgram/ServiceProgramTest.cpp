// The quelm-service program as an operator starts it: options, one-line failures with their
// own exit statuses, HTTPS, and a kill -9 in the middle of posting.

#include "Service/Auth/Secrets.h"
#include "Service/Storage/Migrations.h"
#include "integration/ServiceProgram/LoopbackCertificate.h"
#include "support/RunProgram.h"
#include "support/WaitUntil.h"
#include "support/service/ServiceProcess.h"
#include "support/service/SmtpCatcher.h"
#include "support/service/ThrowawayPostgres.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

using namespace quelm::test;

namespace {

class ServiceProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/quelm-service-program-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        mFolder = folder;
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }
    std::string database() const { return "sqlite:" + (mFolder / "service.sqlite").string(); }
    std::string file(char const* name) const { return (mFolder / name).string(); }

    std::filesystem::path mFolder;
};

// Creates an account through the program and answers its credentials' header.
httplib::Headers createAccount(httplib::Client& client, std::string const& name)
{
    auto const reply = client.Post("/accounts.xml",
                                   "device_identifier=device-" + name + "&character_classification_id=0&name=" + name +
                                       "&email=" + name + "%40example.org&password=secret-1",
                                   "application/x-www-form-urlencoded");
    EXPECT_TRUE(reply && reply->status == 200);
    return {httplib::make_basic_authentication_header(name + "@example.org", "secret-1")};
}

} // namespace

TEST_F(ServiceProgramTest, EachBadStartHasItsOwnStatus)
{
    std::string const exe = QUELM_SERVICE_EXE;
    // An unreadable certificate (a folder) and a file that is no certificate.
    std::filesystem::create_directory(file("folder"));
    {
        std::ofstream(file("junk.pem")) << "not a certificate\n";
    }
    // A file that is no database, and a database of a schema newer than this program's.
    {
        std::ofstream(file("junk.sqlite")) << std::string(8192, 'j');
    }
    {
        auto newer = quelm::service::openDatabase("sqlite:" + file("newer.sqlite"));
        quelm::service::migrate(*newer);
        newer->acquire()->run("INSERT INTO schema_migrations (version) VALUES (999)");
    }
    struct Case
    {
        char const* what;
        std::vector<std::string> arguments;
        int status;
    };
    Case const cases[] = {
        {"help", {"--help"}, 0},
        {"version", {"--version"}, 0},
        {"unknown option", {"--frobnicate"}, 2},
        {"no database", {"--listen", "127.0.0.1:0"}, 2},
        {"unknown database kind", {"--database", "mysql://x"}, 2},
        {"no connections", {"--database", database(), "--max-connections", "0"}, 2},
        {"connections that are no number", {"--database", database(), "--max-connections", "12x"}, 2},
        {"more connections than open files",
         {"--database", database(), "--max-connections", "18446744073709551615"},
         2},
        {"load balancer that is no network",
         {"--database", database(), "--proxy-protocol-from", "127.0.0.1/32,10.0.0.1"},
         2},
        {"load balancers left out", {"--database", database(), "--proxy-protocol-from", ""}, 2},
        {"malformed address", {"--listen", "127.0.0.1", "--database", database()}, 3},
        {"port past the last", {"--listen", "127.0.0.1:70000", "--database", database()}, 3},
        {"plain HTTP off loopback", {"--listen", "0.0.0.0:0", "--database", database()}, 3},
        {"unreachable database",
         {"--listen", "127.0.0.1:0", "--database", "postgresql://nobody@/none?host=" + file("no-socket-here")},
         4},
        {"database in a missing folder",
         {"--listen", "127.0.0.1:0", "--database", "sqlite:" + file("missing/db.sqlite")},
         4},
        {"file that is no database", {"--listen", "127.0.0.1:0", "--database", "sqlite:" + file("junk.sqlite")}, 6},
        {"database newer than the program",
         {"--listen", "127.0.0.1:0", "--database", "sqlite:" + file("newer.sqlite")},
         7},
        {"missing certificate",
         {"--listen", "0.0.0.0:0", "--database", database(), "--tls-cert", file("none.pem"), "--tls-key",
          file("none.pem")},
         5},
        {"certificate is a folder",
         {"--listen", "127.0.0.1:0", "--database", database(), "--tls-cert", file("folder"), "--tls-key",
          file("junk.pem")},
         5},
        {"relay without a sender",
         {"--listen", "127.0.0.1:0", "--database", database(), "--smtp-url", "smtp://127.0.0.1:2525"},
         2},
        {"relay that is no SMTP address",
         {"--listen", "127.0.0.1:0", "--database", database(), "--smtp-url", "http://127.0.0.1:2525", "--mail-from",
          "noreply@quelm.test"},
         2},
        {"sender that is no address",
         {"--listen", "127.0.0.1:0", "--database", database(), "--smtp-url", "smtp://127.0.0.1:2525", "--mail-from",
          "noreply"},
         2},
        {"relay login file missing",
         {"--listen", "127.0.0.1:0", "--database", database(), "--smtp-url", "smtp://127.0.0.1:2525", "--mail-from",
          "noreply@quelm.test", "--smtp-login-file", file("none.txt")},
         2},
        {"relay login without a relay",
         {"--listen", "127.0.0.1:0", "--database", database(), "--smtp-login-file", file("junk.pem")},
         2},
        {"public address that is no web address",
         {"--listen", "127.0.0.1:0", "--database", database(), "--public-url", "ftp://quelm.test/"},
         2},
        {"certificate is junk",
         {"--listen", "127.0.0.1:0", "--database", database(), "--tls-cert", file("junk.pem"), "--tls-key",
          file("junk.pem")},
         5},
    };
    // The cases run a few at once, each on a database file of its own where it names the shared
    // one, so that none meets another's half-made database.
    size_t const count = std::size(cases);
    std::vector<int> statuses(count, -1);
    auto run = [&](size_t i) {
        std::vector<std::string> arguments{exe};
        for (std::string const& argument : cases[i].arguments)
            arguments.push_back(argument == database() ? "sqlite:" + file("case-") + std::to_string(i) + ".sqlite"
                                                       : argument);
        statuses[i] = runProgram(arguments);
    };
    // The first alone: runProgram sets the environment it passes on, which threads may not do at once.
    run(0);
    std::atomic<size_t> next{1};
    std::vector<std::thread> runners;
    for (int r = 0; r < 4; ++r)
        runners.emplace_back([&] {
            for (size_t i = next++; i < count; i = next++)
                run(i);
        });
    for (auto& runner : runners)
        runner.join();
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(statuses[i], cases[i].status) << cases[i].what;
}

TEST_F(ServiceProgramTest, MailsAForgottenPasswordLinkAtItsPublicAddress)
{
    SmtpCatcher catcher;
    ServiceProcess service(QUELM_SERVICE_EXE,
                           {"--listen", "127.0.0.1:0", "--database", database(), "--smtp-url", catcher.url(),
                            "--mail-from", "noreply@quelm.test", "--public-url", "https://quelm.test/game"});
    ASSERT_NE(service.port(), 0) << service.firstLine();
    httplib::Client client("127.0.0.1", service.port());
    createAccount(client, "Alice");
    auto const reply = client.Post("/accounts/device-Alice/forgot", "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // Answered once queued: the program's mail sender sends it on its own.
    ASSERT_TRUE(waitUntil([&] { return catcher.count() == 1; }));
    EXPECT_NE(catcher.mails()[0].data.find("\r\nhttps://quelm.test/game/password_reset?token="), std::string::npos);
}

TEST_F(ServiceProgramTest, ServesHttpsWithItsCertificate)
{
    if (!makeLoopbackCertificate(file("key.pem"), file("cert.pem")))
        GTEST_SKIP() << "no openssl program to make a test certificate";
    ServiceProcess service(QUELM_SERVICE_EXE, {"--listen", "127.0.0.1:0", "--database", database(), "--tls-cert",
                                               file("cert.pem"), "--tls-key", file("key.pem")});
    ASSERT_GT(service.port(), 0) << service.firstLine();
    EXPECT_NE(service.firstLine().find("https://"), std::string::npos);
    httplib::SSLClient client("127.0.0.1", service.port());
    client.set_ca_cert_path(file("cert.pem").c_str());
    client.enable_server_certificate_verification(true);
    auto const reply = client.Get("/accounts/device-x/device_id_exists_status");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "<obfuscated_node_name_one>3</obfuscated_node_name_one>\n");
    EXPECT_EQ(service.stop(), 0);
}

// A file-size limit (`ulimit -f`) below the size at which SQLite's write-ahead log starts again
// from its beginning (~4 MB): the write that meets it fails as on a full disk, and the next ones
// are taken again, without a restart.
TEST_F(ServiceProgramTest, AFileSizeLimitIsAnsweredLikeAFullDiskAndWritesResume)
{
    ServiceProcess service(QUELM_SERVICE_EXE, {"--listen", "127.0.0.1:0", "--database", database()});
    ASSERT_GT(service.port(), 0) << service.firstLine();
    httplib::Client client("127.0.0.1", service.port());
    httplib::Headers const credentials = createAccount(client, "Poster");
    // As `ulimit -S -f 600` would set it: the database's files cannot grow past 600 KiB.
    rlimit unlimited{};
    ASSERT_EQ(::prlimit(service.pid(), RLIMIT_FSIZE, nullptr, &unlimited), 0);
    rlimit const limit{600 * 1024, unlimited.rlim_max};
    ASSERT_EQ(::prlimit(service.pid(), RLIMIT_FSIZE, &limit, nullptr), 0);
    std::string const text(400, 'w');
    auto post = [&] {
        auto const reply =
            client.Post("/comments.xml", credentials,
                        "--b\r\nContent-Disposition: form-data; name=\"comment[body]\"\r\n\r\n" + text + "\r\n--b--",
                        "multipart/form-data,boundary=b");
        return reply ? std::optional(*reply) : std::nullopt;
    };
    int taken = 0;
    std::optional<httplib::Response> refusal;
    for (int i = 0; i < 5000 && !refusal; ++i) {
        auto const reply = post();
        ASSERT_TRUE(reply) << "no answer to post " << i;
        if (reply->status == 200)
            ++taken;
        else
            refusal = reply;
    }
    ASSERT_TRUE(refusal) << "the limit was never met";
    EXPECT_EQ(refusal->status, 500);
    EXPECT_EQ(refusal->body, "storage failed\n");
    // The database itself is far below the limit: the next writes are taken.
    for (int i = 0; i < 20; ++i) {
        auto const reply = post();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200) << "post " << i << " after the refused one";
    }
    // Past the limit for good, writes are refused and reads served; once it is lifted, writes
    // are taken again.
    int refused = 0;
    for (int i = 0; i < 5000 && refused < 3; ++i) {
        auto const reply = post();
        ASSERT_TRUE(reply);
        refused += reply->status != 200;
    }
    EXPECT_EQ(refused, 3) << "the database never filled its 600 KiB";
    auto const read = client.Get("/accounts/device-Poster/device_id_exists_status");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, 200);
    ASSERT_EQ(::prlimit(service.pid(), RLIMIT_FSIZE, &unlimited, nullptr), 0);
    auto const after = post();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    std::printf("%d posts taken before the first refusal\n", taken);
    EXPECT_EQ(service.stop(), 0);
}

namespace {

// Posts comments one after another until stopped or refused; keeps the bodies the service
// acknowledged (200 with the comment's id).
void postUntilKilled(int port, httplib::Headers const& credentials, std::mutex& mutex,
                     std::map<std::string, std::string>& acknowledged, std::atomic<int>& count)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    // Only the crash may end the posts: a loaded machine's slow answer (a durable server's
    // flushes) is waited for, where the client's default of five seconds gave up early.
    client.set_read_timeout(120, 0);
    for (int i = 0;; ++i) {
        std::string const body = "post-" + std::to_string(i);
        std::string const form =
            "--b\r\nContent-Disposition: form-data; name=\"comment[body]\"\r\n\r\n" + body + "\r\n--b--";
        auto const reply = client.Post("/comments.xml", credentials, form, "multipart/form-data,boundary=b");
        if (!reply || reply->status != 200) {
            if (count.load() < 60)
                std::fprintf(stderr, "post refused early: %s\n",
                             reply ? std::to_string(reply->status).c_str() : httplib::to_string(reply.error()).c_str());
            return;
        }
        size_t const start = reply->body.find("<id>") + 4;
        std::lock_guard lock(mutex);
        acknowledged[reply->body.substr(start, reply->body.find('<', start) - start)] = body;
        ++count;
    }
}

// Every comment the service acknowledged can be read back through `port`.
void expectAcknowledgedKept(int port, std::map<std::string, std::string> const& acknowledged)
{
    httplib::Client client("127.0.0.1", port);
    for (auto const& [id, body] : acknowledged) {
        auto const reply = client.Get(("/comments/" + id + ".xml").c_str());
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << "acknowledged comment " << id << " was lost";
        EXPECT_NE(reply->body.find("<body>" + body + "</body>"), std::string::npos);
    }
}

// Four clients post until `crash` (called once a good number of posts are acknowledged, while
// four are under way) stops the service's answers; the acknowledged posts.
std::map<std::string, std::string> postUntilCrash(int port, httplib::Headers const& credentials,
                                                  std::function<void()> const& crash)
{
    std::mutex mutex;
    std::map<std::string, std::string> acknowledged;
    std::atomic<int> count{0};
    std::atomic<int> stopped{0};
    std::vector<std::thread> posters;
    for (int i = 0; i < 4; ++i)
        posters.emplace_back([&] {
            postUntilKilled(port, credentials, mutex, acknowledged, count);
            ++stopped;
        });
    while (count.load() < 60 && stopped.load() == 0)
        std::this_thread::yield();
    EXPECT_EQ(stopped.load(), 0) << "a post was refused before the crash";
    crash();
    for (auto& poster : posters)
        poster.join();
    return acknowledged;
}

void killDuringPostsLosesNothing(std::string const& exe, std::string const& database)
{
    std::map<std::string, std::string> acknowledged;
    {
        ServiceProcess service(exe, {"--listen", "127.0.0.1:0", "--database", database});
        ASSERT_GT(service.port(), 0) << service.firstLine();
        httplib::Client client("127.0.0.1", service.port());
        httplib::Headers const credentials = createAccount(client, "Poster");
        acknowledged = postUntilCrash(service.port(), credentials, [&] { service.killHard(); });
    }
    ServiceProcess restarted(exe, {"--listen", "127.0.0.1:0", "--database", database});
    ASSERT_GT(restarted.port(), 0) << restarted.firstLine();
    expectAcknowledgedKept(restarted.port(), acknowledged);
    EXPECT_EQ(restarted.stop(), 0);
}

} // namespace

TEST_F(ServiceProgramTest, KillDuringPostsLosesNoAcknowledgedWriteOnSqlite)
{
    killDuringPostsLosesNothing(QUELM_SERVICE_EXE, database());
}

TEST_F(ServiceProgramTest, KillDuringPostsLosesNoAcknowledgedWriteOnPostgres)
{
    ThrowawayPostgres& server = ThrowawayPostgres::shared();
    if (!server.available())
        GTEST_SKIP() << "PostgreSQL half skipped: " << server.reason();
    killDuringPostsLosesNothing(QUELM_SERVICE_EXE, server.newDatabaseUrl());
}

// The database server killed while posts are under way, as a crash would end it: once it is back,
// every post the service acknowledged is there, read through the same service.
TEST_F(ServiceProgramTest, PostgresKilledDuringPostsLosesNoAcknowledgedWrite)
{
    // Durable commits, as an operator's server makes them (the shared test server skips them).
    ThrowawayPostgres server(true);
    if (!server.available())
        GTEST_SKIP() << "no PostgreSQL: " << server.reason();
    ServiceProcess service(QUELM_SERVICE_EXE, {"--listen", "127.0.0.1:0", "--database", server.newDatabaseUrl()});
    ASSERT_GT(service.port(), 0) << service.firstLine();
    httplib::Client client("127.0.0.1", service.port());
    httplib::Headers const credentials = createAccount(client, "Poster");
    std::map<std::string, std::string> const acknowledged = postUntilCrash(service.port(), credentials, [&] {
        if (!server.killHard()) {
            ADD_FAILURE() << "the database server did not end";
            service.killHard();
        }
    });
    ASSERT_TRUE(server.restart());
    expectAcknowledgedKept(service.port(), acknowledged);
    EXPECT_EQ(service.stop(), 0);
}
