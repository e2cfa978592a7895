// What account creations from one address tell of the e-mails they name: a creation answers
// whether an account holds its e-mail (the game then offers to sign in), so every attempt counts
// toward the address's limit before the e-mail is looked up, an address past it gets the same
// answer for a taken and a free e-mail, and an address (an IPv6 /64) learns at most a bounded
// number of e-mails an hour; a player's few tries never meet it. Over loopback on both engines,
// each client named by a balancer's PROXY header, on the service's simulated clock.

#include "ProxiedRequests.h"
#include "Service/Auth/CreationLookups.h"
#include "Service/Auth/PasswordChecks.h"
#include "Service/Http/AddressRanges.h"
#include "ServiceHarness.h"

#include <deque>
#include <functional>

using namespace quelm::test;
using quelm::service::CreationLookups;
using quelm::service::PasswordChecks;

namespace {

std::string const kCreationsBalancer = "127.0.0.251";

class AccountCreationLimitsTest : public TestDatabaseTest
{
protected:
    void SetUp() override
    {
        TestDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        std::string problem;
        auto const balancers = quelm::service::AddressRanges::parse(kCreationsBalancer + "/32", problem);
        ASSERT_TRUE(balancers) << problem;
        mService = std::make_unique<ServiceHarness>(mUrl, quelm::service::HttpLimits{}, "", "", *balancers);
        mService->createAccount("Alice");
    }

    // A creation from `client` with a password the service refuses: no hash, and the e-mail's
    // code still tells whether an account holds it (2) or not (0).
    HttpReply probe(std::string const& client, std::string const& email)
    {
        return create(client, email, "Probe" + std::to_string(++mDevices), "");
    }
    HttpReply create(std::string const& client, std::string const& email, std::string const& name,
                     std::string const& password)
    {
        std::string form;
        for (auto const& [field, value] : std::vector<std::pair<std::string, std::string>>{
                 {"device_identifier", "creating-" + std::to_string(++mDevices)},
                 {"character_classification_id", "1"},
                 {"name", name},
                 {"email", email},
                 {"password", password}})
            form += (form.empty() ? "" : "&") + field + "=" + escaped(value);
        return fetchAfter(mService->port(), kCreationsBalancer, textHeader(client),
                          requestText("accounts.xml", {}, form));
    }
    static std::string retryAfter(HttpReply const& reply)
    {
        auto const found = reply.headers.find("retry-after");
        return found == reply.headers.end() ? "" : found->second;
    }

    LeastPasswordHashCost mLeastHashCost;
    std::unique_ptr<ServiceHarness> mService;
    int mDevices = 0;
};

std::string const kTaken = "alice@example.org";

} // namespace

// Past the address's free attempts, counted whatever they were answered, a taken e-mail and a
// free one get one answer, byte for byte; another address is answered as before.
TEST_P(AccountCreationLimitsTest, AnAddressPastItsLimitIsAnsweredAlikeForTakenAndFreeEmails)
{
    std::string const client = "203.0.113.5";
    for (unsigned int i = 0; i < PasswordChecks::kAccountCreationsPerAddress.freeFailures; ++i) {
        bool const taken = i % 2 == 0;
        HttpReply const reply = probe(client, taken ? kTaken : "free" + std::to_string(i % 4) + "@example.org");
        ASSERT_EQ(reply.status, 200) << i;
        EXPECT_EQ(reply.value("response.email_status_code"), taken ? "2" : "0") << i;
    }
    HttpReply const forTaken = probe(client, kTaken);
    HttpReply const forFree = probe(client, "free9@example.org");
    EXPECT_EQ(forTaken.status, 429);
    EXPECT_EQ(forTaken.body, forFree.body);
    EXPECT_EQ(forTaken.headers, forFree.headers);
    // The same for a whole creation of a free e-mail (the answer the limit always gave).
    HttpReply const whole = create(client, "free8@example.org", "Brandnew", "secret-1");
    EXPECT_EQ(whole.status, 429);
    EXPECT_EQ(whole.body, forTaken.body);

    EXPECT_EQ(probe("203.0.113.6", kTaken).value("response.email_status_code"), "2");
    EXPECT_EQ(probe("203.0.113.6", "free9@example.org").value("response.email_status_code"), "0");
}

// An attacker sending a new e-mail each time, taken and free in turn, and waiting out every
// Retry-After for a simulated day: from one address, and from a new address of one IPv6 /64 each
// time, it learns no more than kMostPerHour e-mails in any hour. Another /64 learns meanwhile.
TEST_P(AccountCreationLimitsTest, AnAddressOrAnIpv6NetworkLearnsABoundedNumberOfEmailsAnHour)
{
    struct Client
    {
        char const* what;
        std::function<std::string(int)> address;
    };
    Client const clients[] = {
        {"one IPv4 address", [](int) { return std::string("198.51.100.7"); }},
        {"one IPv6 /64", [](int n) { return "2001:db8:7:7::" + std::to_string(n + 1); }},
    };
    constexpr int kTakenPerClient = 100;
    for (int i = 0; i < 2 * kTakenPerClient; ++i)
        mService->seedAccount("Seeded" + std::to_string(i));
    int firstTaken = 1;
    for (Client const& client : clients) {
        double const start = mService->now;
        std::deque<double> told;
        size_t mostInAnHour = 0;
        int sent = 0;
        while (mService->now < start + 24 * 60 * 60) {
            bool const taken = sent % 2 == 0;
            ASSERT_LT(sent / 2, kTakenPerClient) << client.what;
            HttpReply const reply =
                probe(client.address(sent), taken ? "seeded" + std::to_string(firstTaken + sent / 2) + "@example.org"
                                                  : "new" + std::to_string(sent) + "@example.org");
            ++sent;
            if (reply.status == 429) {
                int const wait = std::atoi(retryAfter(reply).c_str());
                ASSERT_GT(wait, 0) << client.what;
                mService->now = mService->now + wait;
                continue;
            }
            ASSERT_EQ(reply.status, 200) << client.what;
            ASSERT_EQ(reply.value("response.email_status_code"), taken ? "2" : "0") << client.what;
            told.push_back(mService->now);
            while (told.front() <= mService->now - CreationLookups::kWindowSeconds)
                told.pop_front();
            mostInAnHour = std::max(mostInAnHour, told.size());
        }
        EXPECT_EQ(mostInAnHour, CreationLookups::kMostPerHour) << client.what;
        firstTaken += kTakenPerClient;
        // A new address of another /64 is told at once.
        EXPECT_EQ(probe(std::string("2001:db8:7:8::1"), kTaken).value("response.email_status_code"), "2")
            << client.what;
    }
}

// A player makes an account in a few tries of a few e-mails, the service's refusals in between;
// another player at the same address then makes one too. None is turned away.
TEST_P(AccountCreationLimitsTest, APlayersFewTriesOfAFewEmailsPass)
{
    struct Try
    {
        char const* what;
        std::string email;
        std::string name;
        std::string password;
        char const* nameCode;
        char const* emailCode;
        char const* saved;
    };
    Try const tries[] = {
        {"an e-mail and a name taken", kTaken, "Alice", "secret-1", "2", "2", "0"},
        {"the same again", kTaken, "Alice", "secret-1", "2", "2", "0"},
        {"another e-mail", "bob.home@example.org", "Alice", "secret-1", "2", "1", "0"},
        {"a name too short", "bob.home@example.org", "Bo", "secret-1", "4", "1", "0"},
        {"a third e-mail, a password too short", "bob.work@example.org", "Bobby", "abc", "1", "0", "0"},
        {"typed again", "bob.work@example.org", "Bobby", "abc", "1", "0", "0"},
        {"made", "bob.work@example.org", "Bobby", "secret-1", "1", "1", "1"},
        {"the next player's", "carol@example.org", "Bobby", "secret-2", "2", "1", "0"},
        {"the next player's made", "carol@example.org", "Carol", "secret-2", "1", "1", "1"},
    };
    for (Try const& attempt : tries) {
        HttpReply const reply = create("192.0.2.40", attempt.email, attempt.name, attempt.password);
        ASSERT_EQ(reply.status, 200) << attempt.what;
        EXPECT_EQ(reply.value("response.character_name_status_code"), attempt.nameCode) << attempt.what;
        EXPECT_EQ(reply.value("response.email_status_code"), attempt.emailCode) << attempt.what;
        EXPECT_EQ(reply.value("response.was_account_saved"), attempt.saved) << attempt.what;
        mService->now = mService->now + 20;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountCreationLimitsTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);
