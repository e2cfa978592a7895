// The addresses an account signed in from, as the service keeps them: in the database, so that
// every instance and every later start sees them and no other account's traffic pushes them out;
// earned only by a hash: a sign-in whose password it checked, or the account made there. Seen
// from outside: 26 addresses guess the owner's password until the e-mail's ceiling refuses every
// address the account never signed in from, and the owner signs in from home with the password
// alone.

#include "Service/Core/KnownAddresses.h"
#include "LoopbackSocket.h"
#include "Service/Storage/Migrations.h"
#include "ServiceHarness.h"

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace quelm::test;

namespace {

constexpr double kDay = 24 * 60 * 60;
// The owner's attempts from home once the ceiling holds.
constexpr int kTries = 25;

HttpReply signIn(ServiceHarness& instance, std::string const& from, Credentials const& credentials)
{
    return fetchOnce(instance.port(), "authenticate.xml", from,
                     {{"Authorization", basicAuthorization(credentials)}, {"Connection", "close"}});
}

// 26 addresses of `block` guess the e-mail's password, each until it is refused (429): past the
// e-mail's ceiling every address the account has not earned is refused, the right password too.
void holdTheCeiling(ServiceHarness& instance, std::string const& email, int block)
{
    for (int g = 0; g < 26; ++g) {
        int status = 0;
        for (int i = 0; i < 20 && status != 429; ++i)
            status = signIn(instance, loopbackAddress(block, g), {email, "guess-" + std::to_string(i)}).status;
        ASSERT_EQ(status, 429) << g;
    }
}

int acceptedFrom(ServiceHarness& instance, std::string const& from, Credentials const& credentials)
{
    int accepted = 0;
    for (int i = 0; i < kTries; ++i)
        accepted += signIn(instance, from, credentials).status == 200;
    return accepted;
}

// Another account signs in with its (remembered) password from `count` new addresses, straight
// through the service's request handling on a few threads: as many over loopback connections
// would take minutes on a loaded machine, and the handling is what keeps (or, in memory, forgot)
// the addresses.
void flushWithRememberedSignIns(ServiceHarness& instance, Credentials const& other, int count)
{
    quelm::service::ServiceRequest request;
    request.method = "GET";
    request.path = "authenticate.xml";
    request.authorization = basicAuthorization(other);
    std::atomic<int> next{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, request]() mutable {
            for (int n = next++; n < count; n = next++) {
                request.clientAddress = "10." + std::to_string(n >> 16) + "." + std::to_string((n >> 8) & 255) + "." +
                                        std::to_string(n & 255);
                refused += instance.webService().handle(request).status != 200;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(refused.load(), 0);
}

class KnownAddressesTest : public QuickHashServiceTest
{
};

class KnownAddressesStorageTest : public TestDatabaseTest
{
};

} // namespace

// The owner signed in from home once (a hash checked the password). Whatever the service forgot
// since, home is the owner's: after another account's remembered sign-ins from more new addresses
// than an earlier build kept in memory (100,000 pairs), after a restart, on a second instance on
// the same database. A new address is refused meanwhile: the ceiling holds.
TEST_P(KnownAddressesTest, TheOwnerAtHomeStaysKnownWhateverTheServiceForgets)
{
    enum class Since { Flush, Restart, SecondInstance };
    struct Case
    {
        char const* what;
        Since since;
    };
    Case const cases[] = {
        {"after another account's 110,000 remembered sign-ins from new addresses", Since::Flush},
        {"after a restart", Since::Restart},
        {"on a second instance", Since::SecondInstance},
    };
    int block = 20;
    for (Case const& c : cases) {
        std::string const name = "Owner" + std::to_string(block);
        CreatedAccount const owner = service().createAccount(name);
        std::string const home = loopbackAddress(block, 0);
        ASSERT_EQ(signIn(service(), home, owner.credentials).status, 200) << c.what;
        std::unique_ptr<ServiceHarness> second;
        if (c.since == Since::Flush) {
            CreatedAccount const other = service().createAccount("Other" + std::to_string(block));
            ASSERT_EQ(signIn(service(), loopbackAddress(block, 1), other.credentials).status, 200);
            service().now = service().now + 60;
            flushWithRememberedSignIns(service(), other.credentials, 110000);
        } else if (c.since == Since::Restart) {
            restartService();
        } else {
            second = std::make_unique<ServiceHarness>(databaseUrl());
        }
        ServiceHarness& instance = second ? *second : service();
        holdTheCeiling(instance, owner.credentials.email, block + 1);
        EXPECT_EQ(signIn(instance, loopbackAddress(block, 2), owner.credentials).status, 429) << c.what;
        EXPECT_GE(acceptedFrom(instance, home, owner.credentials), kTries - 1) << c.what;
        block += 2;
    }
}

// Once the password is remembered, signing in from a new address costs no hash: it is accepted,
// but the address earns nothing (else an account of one's own would make any address "known" for
// free). The address the hash accepted stays the owner's.
TEST_P(KnownAddressesTest, ARememberedPasswordEarnsNoAddress)
{
    CreatedAccount const owner = service().createAccount("Owner");
    std::string const home = loopbackAddress(40, 0);
    std::string const elsewhere = loopbackAddress(40, 1);
    ASSERT_EQ(signIn(service(), home, owner.credentials).status, 200);
    ASSERT_EQ(signIn(service(), elsewhere, owner.credentials).status, 200);
    holdTheCeiling(service(), owner.credentials.email, 41);
    EXPECT_EQ(signIn(service(), elsewhere, owner.credentials).status, 429);
    EXPECT_GE(acceptedFrom(service(), home, owner.credentials), kTries - 1);
}

// The address an account was made from is its own from the start (the password it chose was
// hashed there): a new installation there signs in with the password alone while the e-mail's
// ceiling refuses every other address.
TEST_P(KnownAddressesTest, TheAddressAnAccountWasMadeFromIsItsOwn)
{
    std::string const home = loopbackAddress(44, 0);
    HttpReply const made = service().postForm("accounts.xml",
                                              {{"device_identifier", "device-Maker"},
                                               {"character_classification_id", "1"},
                                               {"name", "Maker"},
                                               {"email", "Maker@example.org"},
                                               {"password", "maker-secret"}},
                                              std::nullopt, {}, home);
    ASSERT_EQ(made.value("response.was_account_saved"), "1") << made.body;
    Credentials const owner{"Maker@example.org", "maker-secret"};
    holdTheCeiling(service(), owner.email, 45);
    EXPECT_EQ(signIn(service(), loopbackAddress(44, 1), owner).status, 429);
    EXPECT_GE(acceptedFrom(service(), home, owner), kTries - 1);
}

// The database is written once per hash: the creation and the sign-in that hashed each keep their
// address; remembered sign-ins from there write nothing, but renew it once a day; from elsewhere
// they write nothing.
TEST_P(KnownAddressesTest, TheTableIsWrittenByHashesAndADailyRenewal)
{
    CreatedAccount const owner = service().createAccount("Owner");
    std::string const home = loopbackAddress(42, 0);
    double const start = service().now;
    auto signedInTimes = [&] {
        quelm::service::SqlRows const rows = service().database().acquire()->run(
            "SELECT signed_in_at FROM known_addresses WHERE account_id = ? ORDER BY signed_in_at", {owner.id});
        std::vector<double> times;
        for (size_t row = 0; row < rows.rows.size(); ++row)
            times.push_back(rows.real(row, 0) - start);
        return times;
    };
    ASSERT_EQ(signIn(service(), home, owner.credentials).status, 200);
    EXPECT_EQ(signedInTimes(), (std::vector<double>{0, 0}));
    service().now = start + 3600;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(signIn(service(), home, owner.credentials).status, 200);
        ASSERT_EQ(signIn(service(), loopbackAddress(42, 1 + i), owner.credentials).status, 200);
    }
    EXPECT_EQ(signedInTimes(), (std::vector<double>{0, 0}));
    service().now = start + kDay;
    ASSERT_EQ(signIn(service(), home, owner.credentials).status, 200);
    EXPECT_EQ(signedInTimes(), (std::vector<double>{0, kDay}));
}

// An address stays the account's for 30 days after a sign-in from it; one with a remembered
// password from an address the account earned keeps it for 30 days more.
TEST_P(KnownAddressesTest, AnAddressIsKeptAMonthAfterTheLastSignInFromIt)
{
    struct Case
    {
        char const* what;
        // Days after the first sign-in from home: a later one from there, and when the ceiling is
        // reached.
        std::optional<double> signedInAgain;
        double checkedAfter;
        bool known;
    };
    Case const cases[] = {
        {"30 days on", std::nullopt, 30 * kDay, true},
        {"30 days and a second on", std::nullopt, 30 * kDay + 1, false},
        {"31 days on, signed in again on day 29", 29 * kDay, 31 * kDay, true},
        {"59 days on, signed in again on day 29", 29 * kDay, 59 * kDay, true},
        {"60 days on, signed in again on day 29", 29 * kDay, 60 * kDay, false},
    };
    double const start = service().now;
    int block = 50;
    for (Case const& c : cases) {
        service().now = start;
        CreatedAccount const owner = service().createAccount("Owner" + std::to_string(block));
        std::string const home = loopbackAddress(block, 0);
        ASSERT_EQ(signIn(service(), home, owner.credentials).status, 200) << c.what;
        if (c.signedInAgain) {
            service().now = start + *c.signedInAgain;
            ASSERT_EQ(signIn(service(), home, owner.credentials).status, 200) << c.what;
        }
        service().now = start + c.checkedAfter;
        holdTheCeiling(service(), owner.credentials.email, block + 1);
        EXPECT_EQ(signIn(service(), home, owner.credentials).status, c.known ? 200 : 429) << c.what;
        block += 2;
    }
}

// What the table keeps, read as a sign-in reads it (the account's row joined with its addresses),
// through two instances' KnownAddresses on one database: the 16 latest addresses of an account,
// for 30 days after the last sign-in from each, IPv6 by its /64, as digests that name no address;
// the expired ones leave the table as later sign-ins are kept.
TEST_P(KnownAddressesStorageTest, AnAccountKeepsItsLatestAddressesForAMonth)
{
    using quelm::service::KnownAddresses;
    std::unique_ptr<quelm::service::Database> const database = quelm::service::openDatabase(mUrl);
    quelm::service::migrate(*database);
    quelm::service::Database::Lease lease = database->acquire();
    auto account = [&](std::string const& name) {
        return lease
            ->run("INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, "
                  "created_at) VALUES (?, '', ?, '', ?, 0) RETURNING id",
                  {"device-" + name, name + "@example.org", name})
            .integer(0, 0);
    };
    int64_t const alice = account("Alice");
    int64_t const bob = account("Bob");
    // The instance that keeps the addresses, and another that reads them.
    KnownAddresses keeping;
    KnownAddresses reading;
    auto known = [&](int64_t id, std::string const& address, double now) {
        quelm::service::SqlRows const rows =
            lease->run("SELECT accounts.id, " + std::string(KnownAddresses::kColumns) + " FROM accounts " +
                           KnownAddresses::kJoin + " WHERE accounts.id = ?",
                       {KnownAddresses::joinValue(now), id});
        return reading.standing(*lease, rows, 1, id, address, now).known;
    };
    auto kept = [&](int64_t id) {
        return lease->run("SELECT COUNT(*) FROM known_addresses WHERE account_id = ?", {id}).integer(0, 0);
    };
    double const start = 1.7e9;
    double const month = KnownAddresses::kKeptSeconds;
    int const most = static_cast<int>(KnownAddresses::kMostPerAccount);
    // One more address than the bound, a minute apart.
    for (int i = 0; i <= most; ++i)
        keeping.signedIn(*lease, alice, "198.51.100." + std::to_string(i), start + 60 * i);
    double const last = start + 60 * most;
    EXPECT_EQ(kept(alice), most);
    EXPECT_FALSE(known(alice, "198.51.100.0", last)) << "the oldest, past the bound";
    for (int i = 1; i <= most; ++i)
        EXPECT_TRUE(known(alice, "198.51.100." + std::to_string(i), last)) << i;
    EXPECT_FALSE(known(bob, "198.51.100.5", last)) << "another account's";
    EXPECT_TRUE(known(alice, "198.51.100.1", start + 60 + month)) << "30 days on";
    EXPECT_FALSE(known(alice, "198.51.100.1", start + 60 + month + 1)) << "30 days and a second on";
    EXPECT_TRUE(known(alice, "198.51.100.2", start + 60 + month + 1));

    keeping.signedIn(*lease, bob, "2001:db8:1:2::1", last);
    EXPECT_TRUE(known(bob, "2001:db8:1:2:abcd::9", last)) << "its /64";
    EXPECT_FALSE(known(bob, "2001:db8:1:3::1", last)) << "the next /64";

    quelm::service::SqlRows const stored = lease->run("SELECT address_digest FROM known_addresses");
    for (size_t row = 0; row < stored.rows.size(); ++row) {
        std::string const digest = stored.text(row, 0);
        EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos) << digest;
        EXPECT_EQ(digest.size(), 32u) << digest;
    }
    EXPECT_EQ(lease->run("SELECT COUNT(*) FROM service_keys").integer(0, 0), 1);

    // A sign-in two months on: Alice's addresses expired, and they go.
    keeping.signedIn(*lease, bob, "2001:db8:1:2::1", last + 2 * month);
    EXPECT_EQ(kept(alice), 0);
    EXPECT_EQ(kept(bob), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, KnownAddressesStorageTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);
INSTANTIATE_TEST_SUITE_P(Engines, KnownAddressesTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);
