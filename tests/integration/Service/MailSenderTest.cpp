// The mail sender on its own, on both engines, against the loopback SMTP catcher: which refusals
// of the relay drop a message and which keep it, how its failures are logged, the turns that keep
// one address's flood from holding others back, the few sends at once, and the database's clock.

#include "ServiceHarness.h"

#include "Service/Mail/MailOutbox.h"
#include "Service/Mail/MailRelayLog.h"
#include "Service/Mail/MailSender.h"
#include "Service/Mail/ResetRequests.h"
#include "Service/Storage/DatabaseClock.h"
#include "Service/Storage/Migrations.h"
#include "support/WaitUntil.h"
#include "support/service/SmtpCatcher.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>

using namespace quelm::test;
namespace qs = quelm::service;

namespace {

class MailSenderTest : public ServiceTest
{
protected:
    void TearDown() override
    {
        sender.reset();
        ServiceTest::TearDown();
    }

    // A sender of the test's own beside the service (which has no relay, so no sender of its own).
    void startSender(size_t mailsPerMinute = qs::PasswordResetSettings::kDefaultMailsPerMinute)
    {
        qs::PasswordResetSettings settings;
        settings.relay = qs::MailRelaySettings{catcher.url(), "noreply@quelm.test", "", ""};
        settings.publicAddress = "http://127.0.0.1:1/";
        settings.mailsPerMinute = mailsPerMinute;
        sender = std::make_unique<qs::MailSender>(
            service().database(), [this] { return now.load(); },
            [this](qs::Connection&, qs::Dialect) { return databaseNow.load(); }, settings, 3600, bell,
            [this](std::string const& line) {
                std::lock_guard lock(linesMutex);
                lines.push_back(line);
            });
    }

    // A reset request for a new account, from `from`; its e-mail.
    std::string askForNewAccount(std::string const& from)
    {
        ++seeded;
        service().seedAccount("Player" + std::to_string(seeded));
        std::string const email = "seeded" + std::to_string(seeded) + "@example.org";
        ask(email, from);
        return email;
    }

    void ask(std::string const& email, std::string const& from)
    {
        ASSERT_TRUE(qs::recordResetRequest(service().database(), {qs::emailKey(email), "", qs::clientAddressKey(from)},
                                           1000, now));
        bell->ring();
    }

    // Moves the database's clock and has the sender look at once (it looks once a second of
    // its own otherwise).
    void moveDatabaseClock(double seconds)
    {
        databaseNow = databaseNow + seconds;
        if (sender)
            sender->lookNow();
    }

    int64_t countOf(std::string const& sql) { return service().database().acquire()->run(sql).integer(0, 0); }
    int64_t attempts() { return countOf("SELECT COALESCE(MAX(attempts), 0) FROM mail_outbox WHERE sent_at IS NULL"); }
    int64_t unsent() { return countOf("SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS NULL"); }

    // Log lines holding `text`.
    size_t linesWith(std::string const& text)
    {
        std::lock_guard lock(linesMutex);
        return static_cast<size_t>(std::count_if(
            lines.begin(), lines.end(), [&](std::string const& line) { return line.find(text) != std::string::npos; }));
    }
    std::string allLines()
    {
        std::lock_guard lock(linesMutex);
        std::string all;
        for (std::string const& line : lines)
            all += line + "\n";
        return all;
    }

    // The relay took `count` messages in all, and the sender has recorded them sent (it does so
    // after the relay's answer, by the database's clock as it is then).
    bool sentAndRecorded(size_t count)
    {
        return catcher.count() == count &&
               countOf("SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS NOT NULL") == static_cast<int64_t>(count);
    }

    // No claim, retry or sending lies further than `seconds` ahead of the database's clock (the
    // sender has looked at the outbox since it was set back).
    bool nothingAhead(double seconds)
    {
        std::string const limit = std::to_string(databaseNow.load() + seconds);
        return countOf("SELECT COUNT(*) FROM mail_outbox WHERE sent_at > " + std::to_string(databaseNow.load()) +
                       " OR (sent_at IS NULL AND (claimed_until > " + limit + " OR next_attempt_at > " + limit +
                       "))") == 0;
    }

    std::vector<std::string> offeredRecipients()
    {
        std::vector<std::string> recipients;
        for (std::string const& data : catcher.offered()) {
            size_t const at = data.find("To: <");
            recipients.push_back(data.substr(at + 5, data.find('>', at) - at - 5));
        }
        return recipients;
    }

    SmtpCatcher catcher;
    std::atomic<double> now{1.7e9};
    std::atomic<double> databaseNow{1.8e9};
    std::shared_ptr<qs::OutboxBell> bell = std::make_shared<qs::OutboxBell>();
    std::mutex linesMutex;
    std::vector<std::string> lines;
    std::unique_ptr<qs::MailSender> sender;
    int seeded = 0;
};

} // namespace

// Only the relay's refusal of the recipient for good drops a message. A refusal of the service
// itself (its greeting, its sender, a relay that wants a login nobody set up, whichever step it
// says so at), of the message's data, or any refusal for now keeps it: it is tried again after
// its pause, the cause is logged once however often it fails, and it goes out once the relay
// takes it.
TEST_P(MailSenderTest, OnlyARefusedRecipientDropsAMessage)
{
    using Step = SmtpCatcher::Step;
    struct Case
    {
        char const* what;
        std::function<void(bool)> refuse; // true: refuse from now on; false: stop refusing
        char const* logged;
    };
    Case const cases[] = {
        {"greeting refused", [&](bool on) { catcher.answer(Step::Greeting, on ? "554 No service for you" : ""); },
         "the relay refused the service at its greeting: 554 No service for you"},
        {"login wanted", [&](bool on) { catcher.answer(Step::Sender, on ? "530 5.7.0 Authentication required" : ""); },
         "the relay refused the sender: 530 5.7.0 Authentication required"},
        {"sender refused for good",
         [&](bool on) { catcher.answer(Step::Sender, on ? "550 5.7.1 <noreply@quelm.test> not allowed" : ""); },
         "the relay refused the sender: 550 5.7.1 <...> not allowed"},
        {"relaying refused (a login wanted)",
         [&](bool on) {
             catcher.answer(Step::Recipient, on ? "554 5.7.1 <seeded@example.org>: Relay access denied" : "");
         },
         "the relay refused the recipient: 554 5.7.1 <...>: Relay access denied"},
        {"login wanted at the recipient",
         [&](bool on) { catcher.answer(Step::Recipient, on ? "530 5.7.0 Authentication required" : ""); },
         "the relay refused the recipient: 530 5.7.0 Authentication required"},
        {"recipient refused for now",
         [&](bool on) { catcher.answer(Step::Recipient, on ? "450 4.2.1 Mailbox busy" : ""); },
         "the relay refused the recipient: 450 4.2.1 Mailbox busy"},
        {"data refused", [&](bool on) { catcher.refuseMessages(on); },
         "the relay did not take the message: 554 Message refused"},
        {"data deferred", [&](bool on) { catcher.deferMessages(on); },
         "the relay did not take the message: 451 Try again later"},
    };
    startSender();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        c.refuse(true);
        std::string const email = askForNewAccount("192.0.2.1");
        ASSERT_TRUE(waitUntil([&] { return attempts() == 1; }));
        moveDatabaseClock(qs::MailSender::kFirstRetrySeconds + 1);
        ASSERT_TRUE(waitUntil([&] { return attempts() == 2; }));
        EXPECT_EQ(linesWith(c.logged), 1u) << allLines();
        EXPECT_EQ(linesWith("mail relay failing: "), 1u) << allLines();
        c.refuse(false);
        size_t const caught = catcher.count();
        moveDatabaseClock(2 * qs::MailSender::kFirstRetrySeconds + 1);
        ASSERT_TRUE(waitUntil([&] { return catcher.count() == caught + 1; }));
        EXPECT_EQ(catcher.mails().back().recipients, std::vector<std::string>{email});
        ASSERT_TRUE(waitUntil([&] { return linesWith("mail relay working again") == 1; })) << allLines();
        ASSERT_TRUE(waitUntil([&] { return unsent() == 0; }));
        std::lock_guard lock(linesMutex);
        lines.clear();
    }

    // The recipient refused for good: dropped after one attempt, told once with the reply (its
    // address left out of the log).
    catcher.answer(Step::Recipient, "550 5.1.1 <seeded@example.org>: Recipient address rejected");
    askForNewAccount("192.0.2.1");
    ASSERT_TRUE(waitUntil([&] {
        return countOf("SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS NULL") == 0 &&
               countOf("SELECT COUNT(*) FROM reset_requests WHERE processed = 0") == 0;
    }));
    ASSERT_TRUE(waitUntil([&] { return linesWith("mail relay refused 1 message for good") == 1; }));
    EXPECT_EQ(linesWith("(the relay refused the recipient: 550 5.1.1 <...>: Recipient address rejected)"), 1u)
        << allLines();
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM mail_outbox WHERE sent_at IS NULL"), 0);
}

// A failure of the sender's own work is logged once with its cause and told when it passes; it
// holds up none of the rest: while working off requests fails, queued mail still goes out.
TEST_P(MailSenderTest, AFailingStepIsLoggedOnceAndStopsNoOther)
{
    bool const postgres = GetParam() == Backend::Postgres;
    auto connection = service().database().acquire();
    if (postgres)
        connection->runScript("CREATE FUNCTION refuse_for_the_test() RETURNS trigger LANGUAGE plpgsql AS "
                              "$$ BEGIN RAISE EXCEPTION 'refused for the test'; END $$;"
                              "CREATE TRIGGER refuse_processing BEFORE UPDATE ON reset_requests FOR EACH ROW "
                              "EXECUTE FUNCTION refuse_for_the_test();");
    else
        connection->runScript("CREATE TRIGGER refuse_processing BEFORE UPDATE ON reset_requests BEGIN "
                              "SELECT RAISE(ABORT, 'refused for the test'); END;");
    std::string const waiting = askForNewAccount("192.0.2.1");
    // A message queued meanwhile, as another instance would.
    service().seedAccount("Bob");
    {
        qs::WriteTransaction transaction(*connection);
        connection->run("INSERT INTO password_resets (token_hash, account_id, created_at, expires_at, used) "
                        "SELECT 'digest-of-bob', id, ?, ?, 0 FROM accounts WHERE name = 'Bob'",
                        {now.load(), now + 3600});
        qs::queueLinkMail(*connection, "Bob@example.org", "192.0.2.2", "digest-of-bob", now);
        transaction.commit();
    }
    startSender();
    ASSERT_TRUE(waitUntil([&] { return catcher.count() == 1; }));
    EXPECT_EQ(catcher.mails()[0].recipients, std::vector<std::string>{"Bob@example.org"});
    ASSERT_TRUE(waitUntil([&] { return linesWith("refused for the test") == 1; })) << allLines();
    EXPECT_EQ(linesWith("mail sender: working off forgotten-password requests failing: "), 1u) << allLines();
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM reset_requests WHERE processed = 0"), 1);

    connection->runScript("DROP TRIGGER refuse_processing" + std::string(postgres ? " ON reset_requests" : ""));
    ASSERT_TRUE(waitUntil([&] { return catcher.count() == 2; }));
    EXPECT_EQ(catcher.mails()[1].recipients, std::vector<std::string>{waiting});
    ASSERT_TRUE(waitUntil([&] {
        return linesWith("mail sender: working off forgotten-password requests working again") == 1;
    })) << allLines();
    EXPECT_EQ(linesWith("refused for the test"), 1u) << allLines();
}

// Requests and their mail are served in turns: the one request of an address that asks once is
// worked off, and its message sent, after at most one of each flooding address's, however many
// these queued before it; a recipient's second message waits behind others' first.
TEST_P(MailSenderTest, AFloodFromSomeAddressesHoldsNobodyElseBack)
{
    constexpr int kFlooders = 4;
    constexpr int kEach = 5;
    for (int f = 0; f < kFlooders; ++f)
        for (int i = 0; i < kEach; ++i)
            askForNewAccount("198.51.100." + std::to_string(f + 1));
    std::string const player = askForNewAccount("192.0.2.7");
    // Asked for again from elsewhere: the recipient's second message.
    ask(player, "192.0.2.8");
    qs::Database& database = service().database();
    int processed = 0;
    while (qs::processNextResetRequest(database, now) != qs::ResetRequestWork::NonePending)
        ++processed;
    ASSERT_EQ(processed, kFlooders * kEach + 2);

    qs::ClaimRules const rules{1000, 120, 300};
    auto const clock = [&](qs::Connection&, qs::Dialect) { return databaseNow.load(); };
    std::vector<std::string> order;
    while (auto mail = qs::claimNextMail(database, clock, rules)) {
        order.push_back(mail->recipient);
        qs::markMailSent(database, clock, mail->id);
    }
    ASSERT_EQ(order.size(), size_t{kFlooders * kEach + 2});
    // First round: each flooder's first, then the player's; the player's second (another
    // address, but the same recipient) only in the second round.
    EXPECT_EQ(order[kFlooders], player);
    auto const second = std::find(order.begin() + kFlooders + 1, order.end(), player);
    ASSERT_NE(second, order.end());
    EXPECT_LE(second - order.begin(), 2 * kFlooders + 1);
}

// A slow relay holds up a few sends at once, never all the mail behind one message: with the
// relay holding every message, that many are in its hands together, and the rest wait.
TEST_P(MailSenderTest, AFewMessagesGoOutAtOnce)
{
    constexpr size_t kMessages = qs::MailSender::kSendsAtOnce + 2;
    catcher.holdMessages(true);
    for (size_t i = 0; i < kMessages; ++i)
        askForNewAccount("192.0.2." + std::to_string(i + 1));
    startSender();
    ASSERT_TRUE(waitUntil([&] { return catcher.held() == qs::MailSender::kSendsAtOnce; }));
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM mail_outbox WHERE claimed_until > 0"),
              static_cast<int64_t>(qs::MailSender::kSendsAtOnce));
    catcher.holdMessages(false);
    ASSERT_TRUE(waitUntil([&] { return catcher.count() == kMessages; }));
    EXPECT_EQ(catcher.offered().size(), kMessages);
}

// Claims, retries and the ceiling follow the database's clock: the service's own clock set back
// changes nothing, and the database's set back neither stalls mail (the ceiling, a retry) nor
// frees a claim early (a message in the relay's hands is not sent again).
TEST_P(MailSenderTest, AClockSetBackNeitherStallsMailNorSendsItTwice)
{
    startSender(2);
    for (int i = 0; i < 3; ++i)
        askForNewAccount("192.0.2.1");
    // The ceiling: two, and the third once the minute has passed by the database's clock only.
    ASSERT_TRUE(waitUntil([&] { return sentAndRecorded(2); }));
    now = now - 3600;
    moveDatabaseClock(61);
    ASSERT_TRUE(waitUntil([&] { return sentAndRecorded(3); }));

    // Set back an hour: what was sent counts for a minute, not for the hour. New mail is queued
    // once the sender has looked by the new clock: a look begun by the old one (claims take
    // turns, so it has ended by then) would rightly have sent it.
    moveDatabaseClock(-3600);
    ASSERT_TRUE(waitUntil([&] { return nothingAhead(0); }));
    askForNewAccount("192.0.2.2");
    askForNewAccount("192.0.2.3");
    ASSERT_TRUE(waitUntil([&] { return unsent() == 2 && nothingAhead(0); }));
    EXPECT_EQ(catcher.count(), 3u);
    moveDatabaseClock(61);
    ASSERT_TRUE(waitUntil([&] { return sentAndRecorded(5); }));

    // A retry due in 5 s when the clock goes back an hour waits at most the longest pause.
    moveDatabaseClock(61);
    catcher.deferMessages(true);
    askForNewAccount("192.0.2.4");
    ASSERT_TRUE(waitUntil([&] { return attempts() == 1; }));
    catcher.deferMessages(false);
    moveDatabaseClock(-3600);
    ASSERT_TRUE(waitUntil([&] { return nothingAhead(qs::MailSender::kLongestRetrySeconds); }));
    moveDatabaseClock(qs::MailSender::kLongestRetrySeconds + 1);
    ASSERT_TRUE(waitUntil([&] { return sentAndRecorded(6); }));

    // A message in the relay's hands when the clock goes back an hour stays claimed for its whole
    // time from then: the next claim takes the next message, not that one again.
    moveDatabaseClock(61);
    catcher.holdMessages(true);
    std::string const first = askForNewAccount("192.0.2.5");
    ASSERT_TRUE(waitUntil([&] { return catcher.held() == 1; }));
    moveDatabaseClock(-3600);
    ASSERT_TRUE(waitUntil([&] { return nothingAhead(qs::MailSender::kClaimSeconds); }));
    moveDatabaseClock(61);
    std::string const second = askForNewAccount("192.0.2.6");
    ASSERT_TRUE(waitUntil([&] { return catcher.held() == 2; }));
    std::vector<std::string> const offered = offeredRecipients();
    EXPECT_EQ(std::vector<std::string>(offered.end() - 2, offered.end()), (std::vector<std::string>{first, second}));
    catcher.holdMessages(false);
    ASSERT_TRUE(waitUntil([&] { return sentAndRecorded(8); }));
}

// Messages whose links expired unsent are dropped and counted by what held them back: the relay
// failed on them, or they never had their turn (a backlog); the log says which.
TEST_P(MailSenderTest, ExpiredMessagesAreToldByWhatHeldThemBack)
{
    qs::Database& database = service().database();
    auto const clock = [&](qs::Connection&, qs::Dialect) { return databaseNow.load(); };
    for (int i = 0; i < 3; ++i)
        askForNewAccount("192.0.2.1");
    while (qs::processNextResetRequest(database, now) != qs::ResetRequestWork::NonePending) {
    }
    auto const tried = qs::claimNextMail(database, clock, {60, 120, 300});
    ASSERT_TRUE(tried);
    qs::retryMailAfter(database, clock, tried->id, 1, 5);
    qs::DroppedMail const dropped = qs::forgetOldMail(database, clock, now + 3601, now + 1);
    EXPECT_EQ(dropped.messagesTheRelayFailed, 1);
    EXPECT_EQ(dropped.messagesNeverTried, 2);
    EXPECT_EQ(unsent(), 0);

    qs::MailRelayLog log([&] { return now.load(); }, [&](std::string const& line) { lines.push_back(line); });
    log.expired(dropped.messagesTheRelayFailed, dropped.messagesNeverTried);
    EXPECT_EQ(allLines(), "1 message dropped unsent: the links in them expired while the relay failed\n"
                          "2 messages dropped unsent: the links in them expired before the sender reached them (a "
                          "backlog: more mail was asked for than went out within the hour)\n");
}

// The database's clock is the database server's (SQLite's: this machine's), in seconds since 1970.
TEST_P(MailSenderTest, TheDatabaseTellsItsTime)
{
    qs::Database& database = service().database();
    double const told = qs::databaseNow(*database.acquire(), database.dialect());
    double const system = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(told, system, 60);
}

class MailUpgradeTest : public ::testing::TestWithParam<Backend>
{
protected:
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(place.folder, error);
    }
    TestDatabase place;
};

// A request and a message waiting when the service is upgraded to turns are worked off and sent
// after it.
TEST_P(MailUpgradeTest, WhatWaitedBeforeTurnsGoesOut)
{
    place = newTestDatabase(GetParam());
    if (place.url.empty())
        GTEST_SKIP() << place.skipReason;
    auto database = qs::openDatabase(place.url);
    ASSERT_EQ(qs::migrateTo(*database, 12), 12);
    {
        auto connection = database->acquire();
        connection->run("INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, "
                        "created_at) VALUES ('device-Alice', '', 'Alice@example.org', '', 'Alice', 0)");
        connection->run("INSERT INTO reset_requests (email_key, device_identifier, client_key, created_at) VALUES "
                        "('alice@example.org', '', '192.0.2.1', 1.7e9)");
        connection->run("INSERT INTO mail_outbox (recipient, link_digest, created_at, next_attempt_at) VALUES "
                        "('Bob@example.org', 'digest-of-bob', 1.7e9, 1.7e9)");
    }
    qs::migrate(*database);
    EXPECT_EQ(qs::processNextResetRequest(*database, 1.7e9 + 1), qs::ResetRequestWork::MailQueued);
    auto const clock = [](qs::Connection&, qs::Dialect) { return 1.7e9 + 2; };
    std::set<std::string> claimed;
    while (auto mail = qs::claimNextMail(*database, clock, {60, 120, 300}))
        claimed.insert(mail->recipient);
    EXPECT_EQ(claimed, (std::set<std::string>{"Alice@example.org", "Bob@example.org"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, MailSenderTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);
INSTANTIATE_TEST_SUITE_P(Engines, MailUpgradeTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);
