#pragma once
// The service in-process on a loopback port, on a fresh SQLite file or a fresh database of the
// throw-away PostgreSQL server, with a clock the test sets; and a small HTTP client for it.

#include "Service/Auth/Secrets.h"
#include "Service/Core/WebService.h"
#include "Service/FrontEnd/HttpFrontEnd.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace quelm::test {

enum class Backend { Sqlite, Postgres };
std::string backendName(::testing::TestParamInfo<Backend> const& info);

// Where a test's service keeps its data: a fresh throw-away PostgreSQL database, or an SQLite file
// in a new temporary folder (`folder`, for the test to remove). `url` is empty, with `skipReason`,
// when no PostgreSQL is at hand.
struct TestDatabase
{
    std::string url;
    std::filesystem::path folder;
    std::string skipReason;
};
TestDatabase newTestDatabase(Backend backend);

// A test given a fresh database of its engine (skipped without PostgreSQL), removed after it.
class TestDatabaseTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override;
    void TearDown() override;

    TestDatabase mDatabase;
    // mDatabase.url, for the tests that only open it.
    std::string mUrl;
};

struct HttpReply
{
    int status = 0;
    std::string body;
    std::map<std::string, std::string> headers; // lower-case names

    // The text at a dotted path ("character.name"), percent-decoded as the game reads it.
    std::string value(char const* path) const;
    bool paginated() const;
};

struct Credentials
{
    std::string email;
    std::string password;
};

// Alice's password changed, then her e-mail, from her first credentials (createAccount("Alice")):
// each with the credentials it is made with and those it gives.
struct CredentialChange
{
    char const* what;
    Credentials from, to;
};
std::vector<CredentialChange> alicesCredentialChanges(Credentials const& first);

struct CreatedAccount
{
    int64_t id = 0;
    std::string device;
    std::string token;
    Credentials credentials;
};

class ServiceHarness
{
public:
    // Plain HTTP unless a certificate and key (PEM files) are given; PROXY headers taken from
    // the `balancers`. `hashingSlots`: password hashes run at once.
    explicit ServiceHarness(std::string const& databaseUrl, service::HttpLimits const& limits = {},
                            std::string const& certificate = "", std::string const& key = "",
                            service::AddressRanges const& balancers = {},
                            unsigned int hashingSlots = service::PasswordChecks::kDefaultHashingSlots);
    ~ServiceHarness();

    std::atomic<double> now{1.7e9};
    // The database's clock as this instance's mail sender reads it (claims, retries, the ceiling
    // on mail a minute); apart from `now`, as on a real service. Instances of one test that
    // share a database set theirs alike.
    std::atomic<double> databaseNow{1.7e9};
    service::Database& database() { return mService->database(); }
    service::WebService& webService() { return *mService; }
    int port() const { return mPort; }

    // From `from` (a loopback address); a creation from an address of its own unless given.
    HttpReply get(std::string const& target, std::optional<Credentials> const& as = std::nullopt,
                  std::vector<std::pair<std::string, std::string>> headers = {}, std::string const& from = "127.0.0.1");
    HttpReply post(std::string const& target, std::string const& body, std::string const& contentType,
                   std::optional<Credentials> const& as = std::nullopt,
                   std::vector<std::pair<std::string, std::string>> headers = {},
                   std::optional<std::string> const& from = std::nullopt);
    // An url-encoded form body (values escaped as the game escapes them).
    HttpReply postForm(std::string const& target, std::vector<std::pair<std::string, std::string>> const& fields,
                       std::optional<Credentials> const& as = std::nullopt,
                       std::vector<std::pair<std::string, std::string>> headers = {},
                       std::optional<std::string> const& from = std::nullopt);
    // A multipart body in the game's own form (boundary after a comma, escaped values).
    HttpReply postMultipart(std::string const& target, std::vector<std::pair<std::string, std::string>> const& fields,
                            std::optional<Credentials> const& as = std::nullopt);

    // Creates an account through the service (device "device-<name>", e-mail "<name>@example.org").
    CreatedAccount createAccount(std::string const& name, std::string const& password = "secret-1");
    // Rows added straight to the database for listing tests (no password hashing).
    int64_t seedAccount(std::string const& name);
    int64_t seedGhost(int64_t characterId, int rating, bool active, std::string const& tools = "6:2,9:1");
    int64_t seedDuel(int64_t ghostId, int64_t challengerId, bool challengerWon, double challengerScore,
                     double ghostScore);

private:
    // From `from`, a loopback address.
    HttpReply send(std::string const& request, std::string const& from = "127.0.0.1");

    std::unique_ptr<service::WebService> mService;
    std::unique_ptr<service::HttpFrontEnd> mFrontEnd;
    std::thread mServing;
    int mPort = 0;
    int mSeeded = 0;
    std::atomic<int> mCreations{0};
};

// The Authorization header's value for the credentials ("Basic ...").
std::string basicAuthorization(Credentials const& credentials);

// Percent-escaping as the game's parameter writer does it.
std::string escaped(std::string const& text);

// Test fixture over both engines; the PostgreSQL half is skipped, with one line, where no
// throw-away server can start.
class ServiceTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override;
    void TearDown() override;
    ServiceHarness& service() { return *mHarness; }
    std::string const& databaseUrl() const { return mUrl; }
    // Stops the service and starts it again on the same database (its clock starts afresh), with
    // `hashingSlots` password hashes at once.
    void restartService(unsigned int hashingSlots = service::PasswordChecks::kDefaultHashingSlots);

private:
    std::filesystem::path mFolder;
    std::string mUrl;
    std::unique_ptr<ServiceHarness> mHarness;
};

// Password hashes at the least cost while it lives (setPasswordHashCost), for a test that checks
// nothing of hashing's cost or timing, whose accounts and sign-ins would each hash for seconds on
// a loaded machine: made before the service starts, whose decoy hash takes the cost then. Hashes
// are checked, remembered and refused alike.
struct LeastPasswordHashCost
{
    LeastPasswordHashCost() { service::setPasswordHashCost(service::PasswordHashCost::Least); }
    ~LeastPasswordHashCost() { service::setPasswordHashCost(service::PasswordHashCost::Interactive); }
    LeastPasswordHashCost(LeastPasswordHashCost const&) = delete;
    LeastPasswordHashCost& operator=(LeastPasswordHashCost const&) = delete;
};

// ServiceTest whose service makes password hashes at the least cost.
class QuickHashServiceTest : public ServiceTest
{
    // A member: set before SetUp starts the service, put back after TearDown.
    LeastPasswordHashCost mLeastHashCost;
};

// Test fixture with a fresh SQLite database of its own, removed when the test ends.
class SqliteDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDatabase = newTestDatabase(Backend::Sqlite);
        ASSERT_FALSE(mDatabase.url.empty()) << mDatabase.skipReason;
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(mDatabase.folder, error);
    }

    TestDatabase mDatabase;
};

} // namespace quelm::test
