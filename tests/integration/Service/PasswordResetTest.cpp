// A forgotten password: the mail through a loopback SMTP catcher, the link's page over HTTP and
// in a real headless browser, on both engines.

#include "LoopbackSocket.h"
#include "ServiceHarness.h"

#include "Service/Auth/PasswordChecks.h"
#include "Service/Auth/Secrets.h"
#include "Service/Mail/MailOutbox.h"
#include "Service/Mail/MailRelay.h"
#include "Service/Mail/MailRelayLog.h"
#include "Service/Mail/ResetRequests.h"
#include "support/WaitUntil.h"
#include "support/browser/HeadlessChromium.h"
#include "support/service/SmtpCatcher.h"

#include <atomic>
#include <functional>
#include <set>
#include <thread>

using namespace quelm::test;
namespace qs = quelm::service;

namespace {

constexpr char const* kForm = "application/x-www-form-urlencoded";

class PasswordResetTest : public QuickHashServiceTest
{
protected:
    void SetUp() override
    {
        QuickHashServiceTest::SetUp();
        if (IsSkipped())
            return;
        relayTo(catcher.url());
    }

    void relayTo(std::string const& url,
                 size_t requestsPerAddress = qs::PasswordResetSettings::kDefaultResetRequestsPerAddress)
    {
        service().webService().setPasswordResetSettings(settingsFor(url, requestsPerAddress));
    }

    qs::PasswordResetSettings settingsFor(std::string const& url, size_t requestsPerAddress)
    {
        qs::PasswordResetSettings settings;
        settings.relay = qs::MailRelaySettings{url, "noreply@quelm.test", "", ""};
        settings.publicAddress = address();
        settings.requestsPerAddressPerHour = requestsPerAddress;
        return settings;
    }

    int64_t countOf(std::string const& sql) { return service().database().acquire()->run(sql).integer(0, 0); }
    int64_t unsentMails() { return countOf("SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS NULL"); }
    int64_t pendingRequests() { return countOf("SELECT COUNT(*) FROM reset_requests WHERE processed = 0"); }
    // Once the sender has worked off every request (it writes a link and its message in the
    // transaction that marks the request processed)...
    bool requestsProcessed()
    {
        return waitUntil([&] { return pendingRequests() == 0; });
    }
    // ... and the outbox holds nothing unsent, everything asked for has reached the catcher.
    bool outboxSent()
    {
        return waitUntil([&] {
            return countOf("SELECT (SELECT COUNT(*) FROM reset_requests WHERE processed = 0) + "
                           "(SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS NULL)") == 0;
        });
    }

    std::string address() { return "http://127.0.0.1:" + std::to_string(service().port()) + "/"; }

    HttpReply forgot(std::string const& device) { return service().post("accounts/" + device + "/forgot", "", kForm); }

    // The token of the link in a message's data.
    std::string tokenIn(std::string const& data)
    {
        std::string const link = address() + "password_reset?token=";
        size_t const at = data.find(link);
        EXPECT_NE(at, std::string::npos) << data;
        return at == std::string::npos ? "" : data.substr(at + link.size(), 64);
    }

    // The token of the link in the n-th caught mail.
    std::string tokenOfMail(size_t n)
    {
        EXPECT_TRUE(waitUntil([&] { return catcher.count() > n; }));
        std::vector<CaughtMail> const mails = catcher.mails();
        return mails.size() <= n ? "" : tokenIn(mails[n].data);
    }

    HttpReply setPassword(std::string const& token, std::string const& password, std::string const& again)
    {
        return service().postForm("password_reset",
                                  {{"token", token}, {"password", password}, {"password_confirmation", again}});
    }

    int downloadStatus(std::string const& password, std::string const& deviceToken = "")
    {
        if (!deviceToken.empty())
            return service()
                .get("accounts/device-Alice/init_account.xml", {}, {{"X-Quelm-Device-Token", deviceToken}})
                .status;
        return service()
            .get("accounts/device-Alice/init_account.xml", Credentials{"Alice@example.org", password})
            .status;
    }

    SmtpCatcher catcher;
};

} // namespace

TEST_P(PasswordResetTest, TheMailedLinkSetsANewPasswordOnceAndEndsEveryDeviceToken)
{
    CreatedAccount const alice = service().createAccount("Alice", "old-secret");
    // The installation that lost its data has no token: the request needs none.
    HttpReply const asked = forgot("device-Alice");
    EXPECT_EQ(asked.status, 200);
    std::string const token = tokenOfMail(0);
    ASSERT_EQ(token.size(), 64u);
    CaughtMail const mail = catcher.mails()[0];
    EXPECT_EQ(mail.from, "noreply@quelm.test");
    EXPECT_EQ(mail.recipients, std::vector<std::string>{"Alice@example.org"});
    EXPECT_NE(mail.data.find("Subject: Veyrith: choose a new password\r\n"), std::string::npos);
    EXPECT_NE(mail.data.find("To: <Alice@example.org>\r\n"), std::string::npos);
    // Only the token's digest is stored.
    auto const stored = service().database().acquire()->run("SELECT token_hash FROM password_resets");
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(stored.text(0, 0), qs::tokenDigest(token));

    HttpReply const page = service().get("password_reset?token=" + token);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.headers.at("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("<form method=\"post\""), std::string::npos);

    struct Refusal
    {
        char const* what;
        std::string password, again;
        char const* notice;
    };
    Refusal const refusals[] = {
        {"too short", "12345", "12345", "between 6 and 1024 characters"},
        {"too long", std::string(1025, 'x'), std::string(1025, 'x'), "between 6 and 1024 characters"},
        {"differ", "new-secret", "new-secreT", "The two passwords differ."},
    };
    for (Refusal const& refusal : refusals) {
        HttpReply const reply = setPassword(token, refusal.password, refusal.again);
        EXPECT_EQ(reply.status, 400) << refusal.what;
        EXPECT_NE(reply.body.find(refusal.notice), std::string::npos) << refusal.what;
        EXPECT_EQ(downloadStatus("old-secret"), 200) << refusal.what;
    }

    HttpReply const done = setPassword(token, "new-secret", "new-secret");
    EXPECT_EQ(done.status, 200);
    EXPECT_NE(done.body.find("Your password has been changed"), std::string::npos);
    EXPECT_EQ(downloadStatus("old-secret"), 401);
    EXPECT_EQ(downloadStatus("", alice.token), 401);
    EXPECT_EQ(downloadStatus("new-secret"), 200);
    std::string const hash = service().database().acquire()->run("SELECT password_hash FROM accounts").text(0, 0);
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);

    // Used once: neither the page nor the form take the link again.
    EXPECT_EQ(service().get("password_reset?token=" + token).status, 410);
    EXPECT_EQ(setPassword(token, "third-secret", "third-secret").status, 410);
    EXPECT_EQ(downloadStatus("new-secret"), 200);
}

TEST_P(PasswordResetTest, EveryDeviceGetsTheSameAnswerAndAnAccountAtMostThreeMailsAnHour)
{
    service().createAccount("Alice");
    // No account, a malformed device, and the account's own device: one answer.
    for (std::string device : {"device-Nobody", "bad%20device", "device-Alice"})
        EXPECT_EQ(forgot(device).status, 200) << device;
    ASSERT_TRUE(waitUntil([&] { return catcher.count() == 1; }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(forgot("device-Alice").status, 200);
    EXPECT_EQ(tokenOfMail(2).size(), 64u);
    ASSERT_TRUE(outboxSent());
    EXPECT_EQ(catcher.count(), 3u);

    // Each link works for an hour; the limit is per hour too.
    std::string const first = tokenOfMail(0);
    service().now = service().now + 3599;
    EXPECT_EQ(service().get("password_reset?token=" + first).status, 200);
    service().now = service().now + 2;
    EXPECT_EQ(service().get("password_reset?token=" + first).status, 410);
    EXPECT_EQ(setPassword(first, "new-secret", "new-secret").status, 410);
    EXPECT_EQ(forgot("device-Alice").status, 200);
    EXPECT_EQ(forgot("device-Alice").status, 200);

    // Using one link ends the account's others.
    std::string const fourth = tokenOfMail(3);
    std::string const fifth = tokenOfMail(4);
    ASSERT_EQ(fifth.size(), 64u);
    EXPECT_EQ(service().get("password_reset?token=" + fifth).status, 200);
    EXPECT_EQ(setPassword(fourth, "new-secret", "new-secret").status, 200);
    EXPECT_EQ(service().get("password_reset?token=" + fifth).status, 410);

    // Tokens that were never sent, in any shape.
    for (std::string bad : {std::string(64, 'a'), std::string("zz"), std::string(), std::string(64, 'A')})
        EXPECT_EQ(service().get("password_reset?token=" + bad).status, 410) << bad;
}

// Any installation asks by e-mail address (a new computer, or one the account moved away from):
// the answer is the same whether or not an account has the address, and the limit of three
// mails an hour holds per account however it is asked for.
TEST_P(PasswordResetTest, AnyInstallationAsksByEmailAndHearsTheSameAnswer)
{
    service().createAccount("Alice");
    auto forgotByEmail = [&](std::string const& device, std::string const& email) {
        return service().postForm("accounts/" + device + "/forgot", {{"email", email}});
    };
    struct Case
    {
        char const* what;
        std::string device, email;
    };
    Case const nobody[] = {
        {"no account has the address", "device-New", "nobody@example.org"},
        {"an address too long", "device-New", std::string(300, 'a') + "@example.org"},
        {"an address with a control byte", "device-New", "alice@example.org\x01"},
        {"the account's device, another address", "device-Alice", "nobody@example.org"},
    };
    for (Case const& c : nobody)
        EXPECT_EQ(forgotByEmail(c.device, c.email).status, 200) << c.what;
    ASSERT_TRUE(requestsProcessed());
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM mail_outbox"), 0);

    // Another computer, the address in another case: the mail goes to the account's address.
    EXPECT_EQ(forgotByEmail("device-New", "ALICE@example.org").status, 200);
    ASSERT_EQ(tokenOfMail(0).size(), 64u);
    EXPECT_EQ(catcher.mails()[0].recipients, std::vector<std::string>{"Alice@example.org"});
    EXPECT_EQ(forgotByEmail("bad%20device", "alice@example.org").status, 200);
    EXPECT_EQ(forgot("device-Alice").status, 200);
    ASSERT_EQ(tokenOfMail(2).size(), 64u);
    // The fourth in the hour, by address or by device, is answered alike and sends nothing.
    EXPECT_EQ(forgotByEmail("device-New", "alice@example.org").status, 200);
    EXPECT_EQ(forgot("device-Alice").status, 200);
    ASSERT_TRUE(outboxSent());
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM mail_outbox"), 3);
    EXPECT_EQ(catcher.count(), 3u);
}

// Whatever the relay does, and whether a limit held the request back, a known address and an
// unknown one hear exactly the same; the mail itself goes out later, from the outbox.
TEST_P(PasswordResetTest, KnownAndUnknownAddressesHearTheSameWhateverTheRelayDoes)
{
    service().createAccount("Alice");
    relayTo(catcher.url(), 8);
    auto forgotByEmail = [&](std::string const& email) {
        return service().postForm("accounts/device-New/forgot", {{"email", email}});
    };
    auto sameAnswer = [](HttpReply const& a, HttpReply const& b) {
        return a.status == b.status && a.body == b.body && a.headers == b.headers;
    };
    struct Case
    {
        char const* what;
        std::function<void()> relay;
    };
    Case const cases[] = {
        {"the relay takes mail", [&] {}},
        {"the relay hangs", [&] { catcher.holdMessages(true); }},
        {"the relay refuses for now", [&] { catcher.deferMessages(true); }},
        {"the relay refuses the message, the account's limit is reached", [&] { catcher.refuseMessages(true); }},
        {"the address's limit is reached", [&] {}},
    };
    for (Case const& c : cases) {
        c.relay();
        HttpReply const known = forgotByEmail("alice@example.org");
        HttpReply const unknown = forgotByEmail("nobody@example.org");
        EXPECT_EQ(known.status, 200) << c.what;
        EXPECT_TRUE(sameAnswer(known, unknown)) << c.what << ": " << known.body << " / " << unknown.body;
        catcher.refuseMessages(false);
        catcher.deferMessages(false);
        catcher.holdMessages(false);
    }
    // Three links (the account's limit), and nothing from the requests past the address's eight.
    ASSERT_TRUE(requestsProcessed());
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM password_resets"), 3);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM reset_requests"), 8);

    service().webService().setPasswordResetSettings({});
    HttpReply const notSetUp = forgot("device-Alice");
    EXPECT_EQ(notSetUp.status, 501);
    EXPECT_EQ(notSetUp.body, "mail is not set up on this service\n");
    EXPECT_EQ(forgot("device-Nobody").status, 501);
}

// No row holds a link's token while its message waits, neither between attempts nor during one;
// each attempt mails a fresh link, and only the one last mailed works.
TEST_P(PasswordResetTest, TheOutboxHoldsNoLinkAndEachAttemptMailsAFreshOne)
{
    service().createAccount("Alice", "old-secret");
    auto outboxText = [&] {
        std::string text;
        for (qs::SqlRow const& row : service().database().acquire()->run("SELECT * FROM mail_outbox").rows)
            for (std::optional<std::string> const& value : row)
                text += value.value_or("") + "\n";
        return text;
    };
    auto attempts = [&] { return countOf("SELECT COALESCE(MAX(attempts), 0) FROM mail_outbox"); };

    catcher.deferMessages(true);
    ASSERT_EQ(forgot("device-Alice").status, 200);
    ASSERT_TRUE(waitUntil([&] { return attempts() == 1; }));
    std::string const refused = tokenIn(catcher.offered().at(0));
    ASSERT_EQ(refused.size(), 64u);

    catcher.deferMessages(false);
    catcher.holdMessages(true);
    // The retry comes due by the database's clock.
    service().databaseNow = service().databaseNow + 6;
    ASSERT_TRUE(waitUntil([&] { return catcher.held() == 1; }));
    std::string const sent = tokenIn(catcher.offered().at(1));
    ASSERT_EQ(sent.size(), 64u);
    EXPECT_NE(sent, refused);
    std::string const waiting = outboxText();
    EXPECT_NE(waiting.find("Alice@example.org"), std::string::npos) << waiting;
    for (std::string const& secret : {refused, sent, address(), std::string("token=")})
        EXPECT_EQ(waiting.find(secret), std::string::npos) << secret << " in " << waiting;

    catcher.holdMessages(false);
    ASSERT_TRUE(outboxSent());
    EXPECT_EQ(tokenOfMail(0), sent);
    EXPECT_EQ(service().get("password_reset?token=" + refused).status, 410);
    EXPECT_EQ(setPassword(refused, "new-secret", "new-secret").status, 410);
    EXPECT_EQ(setPassword(sent, "new-secret", "new-secret").status, 200);
    EXPECT_EQ(downloadStatus("new-secret"), 200);
}

// Requests only queue: with the relay stuck on a message, many resets at once and other requests
// are all answered, and every message goes out once the relay moves again.
TEST_P(PasswordResetTest, NoRequestWaitsOnAStuckRelay)
{
    constexpr int kAccounts = 40;
    relayTo(catcher.url(), 1000);
    for (int i = 1; i <= kAccounts; ++i)
        service().seedAccount("Player" + std::to_string(i));
    catcher.holdMessages(true);
    std::vector<std::thread> clients;
    std::atomic<int> answered{0};
    for (int i = 1; i <= kAccounts; ++i)
        clients.emplace_back([&, i] {
            HttpReply const reply =
                service().postForm("accounts/x/forgot", {{"email", "seeded" + std::to_string(i) + "@example.org"}});
            if (reply.status == 200)
                ++answered;
            if (service().get("characters/1.xml").status == 200)
                ++answered;
        });
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(answered.load(), 2 * kAccounts);
    // All of that while the relay held the first message: every request is recorded, waiting to
    // be worked off or in the outbox.
    EXPECT_EQ(catcher.count(), 0u);
    // Counted in one statement, one snapshot: the sender goes on turning requests into messages.
    EXPECT_EQ(countOf("SELECT (SELECT COUNT(*) FROM reset_requests WHERE processed = 0) + "
                      "(SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS NULL)"),
              kAccounts);
    catcher.holdMessages(false);
    ASSERT_TRUE(outboxSent());
    std::set<std::string> recipients;
    for (CaughtMail const& mail : catcher.mails())
        recipients.insert(mail.recipients.at(0));
    EXPECT_EQ(catcher.count(), size_t{kAccounts});
    EXPECT_EQ(recipients.size(), size_t{kAccounts});
}

// A queued message survives the service's stop, even in the middle of its sending, and goes out
// after the start; its link works.
TEST_P(PasswordResetTest, TheOutboxOutlivesARestart)
{
    service().createAccount("Alice", "old-secret");
    catcher.holdMessages(true);
    ASSERT_EQ(forgot("device-Alice").status, 200);
    ASSERT_TRUE(waitUntil([&] { return catcher.held() == 1; }));
    restartService();
    // The stop cut the transfer short: the catcher keeps nothing it did not take whole.
    catcher.refuseMessages(true);
    catcher.holdMessages(false);
    ASSERT_TRUE(waitUntil([&] { return catcher.held() == 0; }));
    catcher.refuseMessages(false);
    EXPECT_EQ(catcher.count(), 0u);
    relayTo(catcher.url());
    // The link names the address of the instance that sends it.
    ASSERT_TRUE(waitUntil([&] { return catcher.count() == 1; }));
    std::string const data = catcher.mails()[0].data;
    size_t const at = data.find("password_reset?token=");
    ASSERT_NE(at, std::string::npos);
    std::string const token = data.substr(at + 21, 64);
    EXPECT_EQ(setPassword(token, "new-secret", "new-secret").status, 200);
    ASSERT_TRUE(outboxSent());
    EXPECT_EQ(catcher.count(), 1u);
}

// Two instances on one database, each with its sender: every message goes out exactly once.
TEST_P(PasswordResetTest, TwoInstancesSendEachMessageOnce)
{
    constexpr int kAccounts = 30;
    relayTo(catcher.url(), 1000);
    ServiceHarness other(databaseUrl());
    other.webService().setPasswordResetSettings(settingsFor(catcher.url(), 1000));
    for (int i = 1; i <= kAccounts; ++i)
        service().seedAccount("Player" + std::to_string(i));
    for (int i = 1; i <= kAccounts; ++i) {
        ServiceHarness& to = i % 2 ? service() : other;
        ASSERT_EQ(to.postForm("accounts/x/forgot", {{"email", "seeded" + std::to_string(i) + "@example.org"}}).status,
                  200);
    }
    ASSERT_TRUE(outboxSent());
    std::set<std::string> recipients;
    for (CaughtMail const& mail : catcher.mails())
        recipients.insert(mail.recipients.at(0));
    EXPECT_EQ(catcher.count(), size_t{kAccounts});
    EXPECT_EQ(recipients.size(), size_t{kAccounts});
}

// Many requests at once for one account, to two instances each with its sender: exactly three
// links and three messages.
TEST_P(PasswordResetTest, SimultaneousRequestsForOneAccountSendThree)
{
    constexpr int kRequests = 40;
    relayTo(catcher.url(), 100000);
    ServiceHarness other(databaseUrl());
    other.now = service().now.load();
    other.webService().setPasswordResetSettings(settingsFor(catcher.url(), 100000));
    for (int round = 1; round <= 3; ++round) {
        service().seedAccount("Player" + std::to_string(round));
        std::string const email = "seeded" + std::to_string(round) + "@example.org";
        std::atomic<int> ready{0};
        std::vector<std::thread> clients;
        for (int i = 0; i < kRequests; ++i)
            clients.emplace_back([&, i] {
                ++ready;
                while (ready.load() < kRequests)
                    std::this_thread::yield();
                ServiceHarness& to = i % 2 ? service() : other;
                EXPECT_EQ(to.postForm("accounts/x/forgot", {{"email", email}}).status, 200);
            });
        for (std::thread& client : clients)
            client.join();
        ASSERT_TRUE(requestsProcessed());
        EXPECT_EQ(countOf("SELECT COUNT(*) FROM password_resets"), 3 * round) << round;
    }
    ASSERT_TRUE(outboxSent());
    EXPECT_EQ(catcher.count(), 9u);
}

// The limit per client address: past it, an address's requests are answered alike and do
// nothing; another address is not held back.
TEST_P(PasswordResetTest, OneClientAddressIsLimited)
{
    service().createAccount("Alice");
    service().createAccount("Bob");
    relayTo(catcher.url(), 2);
    auto forgotFrom = [&](std::string const& from, std::string const& email) {
        std::string const body = "email=" + escaped(email);
        LoopbackSocket socket(service().port(), from);
        socket.send("POST /accounts/x/forgot HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
        return socket.readReply();
    };
    EXPECT_EQ(forgotFrom("127.0.0.7", "nobody@example.org").status, 200);
    EXPECT_EQ(forgotFrom("127.0.0.7", "nobody2@example.org").status, 200);
    HttpReply const held = forgotFrom("127.0.0.7", "alice@example.org");
    HttpReply const other = forgotFrom("127.0.0.8", "bob@example.org");
    EXPECT_EQ(held.status, other.status);
    EXPECT_EQ(held.body, other.body);
    EXPECT_EQ(held.headers, other.headers);
    ASSERT_TRUE(outboxSent());
    ASSERT_EQ(catcher.count(), 1u);
    EXPECT_EQ(catcher.mails()[0].recipients, std::vector<std::string>{"Bob@example.org"});
}

// Recording a request is all a request does: it counts per client address, an IPv6 address by
// its /64, and looks no account up; the sender's turn writes the links, three an hour at most.
TEST_P(QuickHashServiceTest, ResetRequestsCountPerClientAddressAndOnlyTheSenderWritesLinks)
{
    service().createAccount("Alice");
    double const now = service().now;
    struct Case
    {
        char const* address;
        bool recorded;
    };
    Case const cases[] = {
        {"2001:db8:1:2::5", true},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", true},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", false}, // the third from that /64
        {"2001:db8:1:3::5", true},
        {"192.0.2.1", true},
        {"192.0.2.1", true},
        {"192.0.2.1", false},
        {"192.0.2.2", true},
    };
    qs::Database& database = service().database();
    for (Case const& c : cases)
        EXPECT_EQ(qs::recordResetRequest(
                      database, {qs::emailKey("Alice@Example.org"), "", qs::clientAddressKey(c.address)}, 2, now),
                  c.recorded)
            << c.address;
    // An hour on, the /64 may ask again.
    EXPECT_TRUE(
        qs::recordResetRequest(database, {"", "device-Alice", qs::clientAddressKey("2001:db8:1:2::9")}, 2, now + 3601));
    auto countOf = [&](char const* sql) { return database.acquire()->run(sql).integer(0, 0); };
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM reset_requests"), 7);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM password_resets"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM mail_outbox"), 0);

    int processed = 0;
    while (qs::processNextResetRequest(database, now) != qs::ResetRequestWork::NonePending)
        ++processed;
    EXPECT_EQ(processed, 7);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM reset_requests WHERE processed = 0"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM password_resets"), 3);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM mail_outbox WHERE recipient = 'Alice@example.org'"), 3);

    // A request the sender did not reach within the hour is dropped and counted (the sender logs
    // it); requests worked off are forgotten silently.
    ASSERT_TRUE(
        qs::recordResetRequest(database, {"", "device-Alice", qs::clientAddressKey("192.0.2.9")}, 2, now + 3601));
    qs::DroppedMail const dropped = qs::forgetOldMail(
        database, [&](qs::Connection&, qs::Dialect) { return now + 3 * 3600; }, now + 3 * 3600, now);
    EXPECT_EQ(dropped.requests, 1);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM reset_requests"), 0);
}

TEST_P(PasswordResetTest, ThePageWorksInARealBrowser)
{
    service().createAccount("Alice", "old-secret");
    ASSERT_EQ(forgot("device-Alice").status, 200);
    std::string const token = tokenOfMail(0);
    HeadlessChromium browser;
    std::string const link = address() + "password_reset?token=" + token;
    ASSERT_TRUE(browser.open(link));
    // Pictures for review, one pair per engine.
    std::filesystem::path const shots = ::testing::TempDir();
    std::string const engine = GetParam() == Backend::Sqlite ? "sqlite" : "postgres";
    EXPECT_TRUE(browser.screenshot(shots / ("password-reset-form-" + engine + ".png")));

    // Two different passwords: the page says so and keeps the form.
    ASSERT_TRUE(browser.typeInto("password", "new-secret"));
    ASSERT_TRUE(browser.typeInto("password_confirmation", "other-secret"));
    ASSERT_TRUE(browser.click("submit"));
    EXPECT_EQ(browser.waitForText("notice"), "The two passwords differ.");
    EXPECT_EQ(downloadStatus("old-secret"), 200);

    // The browser's form encoding (spaces as "+", escaped "+", "&" and "=") arrives intact.
    std::string const typed = "new secret+&=1";
    ASSERT_TRUE(browser.typeInto("password", typed));
    ASSERT_TRUE(browser.typeInto("password_confirmation", typed));
    ASSERT_TRUE(browser.click("submit"));
    EXPECT_NE(browser.waitForText("result").find("Go back to the game"), std::string::npos);
    EXPECT_TRUE(browser.screenshot(shots / ("password-reset-done-" + engine + ".png")));
    EXPECT_EQ(downloadStatus(typed), 200);

    // The link opened again tells it no longer works.
    ASSERT_TRUE(browser.open(link));
    EXPECT_NE(browser.waitForText("result").find("expired or has already been used"), std::string::npos);
}

TEST(PasswordResetMail, AddressesCannotSmuggleHeadersIn)
{
    qs::MailRelaySettings const relay{"smtp://127.0.0.1:25", "noreply@quelm.test", "", ""};
    EXPECT_EQ(qs::mailRelaySettingsProblem(relay), "");
    struct Case
    {
        char const* what;
        std::string to, subject;
        bool composed;
    };
    Case const cases[] = {
        {"plain", "alice@example.org", "Hello", true},
        {"line break in the address", "alice@example.org\r\nBcc: eve@example.org", "Hello", false},
        {"line break in the subject", "alice@example.org", "Hello\r\nBcc: eve@example.org", false},
        {"not an address", "alice", "Hello", false},
    };
    for (Case const& c : cases) {
        std::string const mail = qs::composeMail(relay, {c.to, c.subject, "line one\nline two\n"}, 1.7e9);
        EXPECT_EQ(!mail.empty(), c.composed) << c.what;
        if (c.composed) {
            EXPECT_NE(mail.find("\r\n\r\nline one\r\nline two\r\n"), std::string::npos) << c.what;
            EXPECT_NE(mail.find("Date: Tue, 14 Nov 2023 22:13:20 +0000\r\n"), std::string::npos) << c.what;
        }
    }
    for (char const* bad : {"http://relay.example.org", "relay.example.org", ""})
        EXPECT_NE(qs::mailRelaySettingsProblem({bad, "noreply@quelm.test", "", ""}), "") << bad;
    EXPECT_NE(qs::mailRelaySettingsProblem({"smtp://127.0.0.1", "no sender", "", ""}), "");
}

TEST(MailRelayLog, TellsAFailingRelayOnceWithItsCauseAndOnceWhenItRecovers)
{
    double now = 100;
    std::vector<std::string> lines;
    qs::MailRelayLog log([&] { return now; }, [&](std::string const& line) { lines.push_back(line); });
    for (int i = 0; i < 50; ++i, now += 1)
        log.failed("Couldn't connect to server");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "mail relay failing: Couldn't connect to server; mail waits in the outbox and is tried again");
    now += 20;
    log.failed("Couldn't connect to server");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "mail relay still failing after 70 s: 50 attempts failed since the last line (Couldn't "
                        "connect to server)");
    log.sent();
    log.sent();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "mail relay working again after 70 s; 51 attempts had failed");
    for (int i = 0; i < 5; ++i)
        log.refused("Failed sending data to the peer (554)");
    now += 60;
    log.refused("Failed sending data to the peer (554)");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "mail relay refused 1 message for good, dropped (Failed sending data to the peer (554))");
    EXPECT_EQ(lines[4], "mail relay refused 5 messages for good, dropped (Failed sending data to the peer (554))");
}

INSTANTIATE_TEST_SUITE_P(Engines, PasswordResetTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);
