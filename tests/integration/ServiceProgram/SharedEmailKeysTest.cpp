// quelm-service started on its own database of an earlier build whose accounts hold e-mails that a
// schema step makes unique but that share a key: refused with exit status 6 and one line naming
// those accounts, the database left as it was; started again once they differ, it is taken.

#include "Service/Storage/Migrations.h"
#include "support/service/ServiceProcess.h"
#include "support/service/ThrowawayPostgres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

using namespace quelm::test;
using namespace quelm::service;

namespace {

class SharedEmailKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/quelm-email-keys-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        mFolder = folder;
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }
    std::string file(std::string const& name) const { return (mFolder / name).string(); }

    // The exit status of the service started on `url` (0 once it listened, when it is stopped)
    // and what it wrote to its standard error.
    std::pair<int, std::string> start(std::string const& url) const
    {
        ServiceProcess service(QUELM_SERVICE_EXE, {"--listen", "127.0.0.1:0", "--database", url}, file("errors.log"));
        int const status = service.stop();
        std::ifstream in(file("errors.log"));
        return {status, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
    }

    std::filesystem::path mFolder;
};

int64_t storeAccount(Connection& connection, std::string const& name, std::string const& email)
{
    return connection
        .run("INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, created_at) "
             "VALUES (?, '', ?, '', ?, 0) RETURNING id",
             {"device-" + name, email, name})
        .integer(0, 0);
}

// What the refusal must leave as it was: the steps, the accounts' e-mails and the e-mail index.
std::string storedState(std::string const& url)
{
    auto database = openDatabase(url);
    auto connection = database->acquire();
    std::string state =
        "step " + std::to_string(connection->run("SELECT MAX(version) FROM schema_migrations").integer(0, 0)) + "\n";
    SqlRows const accounts = connection->run("SELECT id, email FROM accounts ORDER BY id");
    for (size_t i = 0; i < accounts.rows.size(); ++i)
        state += std::to_string(accounts.integer(i, 0)) + " " + accounts.text(i, 1) + "\n";
    SqlRows const index = database->dialect() == Dialect::Sqlite
                              ? connection->run("SELECT sql FROM sqlite_master WHERE name = 'accounts_email'")
                              : connection->run("SELECT indexdef FROM pg_indexes WHERE indexname = 'accounts_email'");
    return state + (index.empty() ? "no index" : index.text(0, 0));
}

void expectRefusalNaming(std::pair<int, std::string> const& result, std::string const& accounts)
{
    EXPECT_EQ(result.first, 6) << result.second;
    EXPECT_EQ(result.second.rfind("quelm-service: database refused: the database holds accounts whose e-mails", 0), 0u)
        << result.second;
    EXPECT_NE(result.second.find(accounts), std::string::npos) << result.second;
    EXPECT_NE(result.second.find("left untouched"), std::string::npos) << result.second;
    EXPECT_EQ(std::count(result.second.begin(), result.second.end(), '\n'), 1) << result.second;
}

} // namespace

// PostgreSQL's lower() folds by the database's locale: where it lowers "I" to a dotless "ı" (ICU's
// Turkish), "Info@x.com" and "info@x.com" were two e-mails to the first step's index, and one to
// the ASCII key of step 11. Where no such locale can be had, the rows are stored as that locale
// let them be, past an index that did not hold them apart.
TEST_F(SharedEmailKeysTest, AnAsciiKeyThatAPostgresLocaleHeldApartIsRefusedBeforeItsStep)
{
    ThrowawayPostgres& server = ThrowawayPostgres::shared();
    if (!server.available())
        GTEST_SKIP() << "no PostgreSQL: " << server.reason();
    std::string url;
    bool turkish = true;
    try {
        url = server.newDatabaseUrl("TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'tr-TR'");
    } catch (DatabaseError const& error) {
        turkish = false;
        url = server.newDatabaseUrl();
        std::cout << "no ICU Turkish locale (" << error.what() << "): the index is set aside instead\n";
    }
    int64_t capital = 0, small = 0;
    {
        auto database = openDatabase(url);
        ASSERT_EQ(migrateTo(*database, 10), 10);
        auto connection = database->acquire();
        if (turkish)
            ASSERT_EQ(connection->run("SELECT lower('Info')").text(0, 0), "\u0131nfo");
        else
            connection->runScript("DROP INDEX accounts_email; CREATE INDEX accounts_email ON accounts (lower(email))");
        capital = storeAccount(*connection, "Capital", "Info@x.com");
        storeAccount(*connection, "Other", "other@x.com");
        small = storeAccount(*connection, "Small", "info@x.com");
    }
    std::string const before = storedState(url);
    expectRefusalNaming(start(url),
                        std::to_string(capital) + " <Info@x.com>, " + std::to_string(small) + " <info@x.com>");
    EXPECT_EQ(storedState(url), before);

    openDatabase(url)->acquire()->run("UPDATE accounts SET email = 'capital@x.com' WHERE id = ?", {capital});
    auto const taken = start(url);
    EXPECT_EQ(taken.first, 0) << taken.second;
    EXPECT_EQ(openDatabase(url)->acquire()->run("SELECT MAX(version) FROM schema_migrations").integer(0, 0),
              latestSchemaVersion());
}

// The key that folds the letters standing for ASCII ones (kFoldedEmailKeyStep), on SQLite: the file stays as
// it was, byte for byte.
TEST_F(SharedEmailKeysTest, AFoldedKeyHeldByTwoAccountsIsRefusedOnSqliteWithTheFileUntouched)
{
    std::string const path = file("service.sqlite");
    int64_t kiki = 0, kelvin = 0;
    {
        auto database = openDatabase("sqlite:" + path);
        ASSERT_EQ(migrateTo(*database, kFoldedEmailKeyStep - 1), kFoldedEmailKeyStep - 1);
        auto connection = database->acquire();
        kiki = storeAccount(*connection, "Kiki", "kiki@example.org");
        kelvin = storeAccount(*connection, "Kelvin", "\u212Aiki@example.org");
    }
    auto bytes = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::string const before = bytes();
    ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
    expectRefusalNaming(start("sqlite:" + path), std::to_string(kiki) + " <kiki@example.org>, " +
                                                     std::to_string(kelvin) + " <\u212Aiki@example.org>");
    EXPECT_TRUE(bytes() == before) << "the file was changed";
    EXPECT_EQ(storedState("sqlite:" + path).rfind("step " + std::to_string(kFoldedEmailKeyStep - 1) + "\n", 0), 0u);
}
