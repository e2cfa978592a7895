// E-mails' keys on both engines: the service's own and the database's agree, the unique index of
// e-mails serves the lookups, and an earlier build's database is brought to the key whose steps
// fold the four letters outside ASCII that stand for ASCII ones, unless two of its accounts would
// then share a key.

#include "ServiceHarness.h"

#include "Service/Auth/Secrets.h"
#include "Service/Storage/EmailKey.h"
#include "Service/Storage/Migrations.h"

using namespace quelm::test;
using namespace quelm::service;

namespace {

constexpr int64_t kStepBeforeFolding = kFoldedEmailKeyStep - 1;

class EmailKeyTest : public TestDatabaseTest
{
protected:
    // An account stored straight into the database, as an earlier build kept it.
    static int64_t storeAccount(Database& database, std::string const& name, std::string const& email)
    {
        return database.acquire()
            ->run("INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, "
                  "created_at) VALUES (?, '', ?, ?, ?, 0) RETURNING id",
                  {"device-" + name, email, hashPassword("secret-1"), name})
            .integer(0, 0);
    }

    static int64_t schemaVersion(Database& database)
    {
        return database.acquire()->run("SELECT MAX(version) FROM schema_migrations").integer(0, 0);
    }

    // These check e-mails' keys, nothing of what a hash costs.
    LeastPasswordHashCost mLeastHashCost;
};

} // namespace

TEST_P(EmailKeyTest, TheDatabasesKeyIsTheServicesAndItsIndexServesLookups)
{
    initialiseSecrets();
    auto database = openDatabase(mUrl);
    migrate(*database);
    Dialect const dialect = database->dialect();
    auto connection = database->acquire();
    for (std::string const email :
         {"Kiki@Example.ORG", "\u212Aiki@example.org", "K\u0130K\u0131@x.org", "\u017Fam@x.org", "\u00c9mile@x.org",
          "\u0130\u0130\u0131\u017F\u017F\u212A\u212A@x.org", "\u00cc\u00ed\u0133@x.org", "I\u0307@x.org",
          "plain@x.org", "Z\u00dfZ@x.org"}) {
        EXPECT_EQ(connection->run("SELECT " + emailKeyOf(dialect, "?"), {email}).text(0, 0), emailKey(email)) << email;
    }
    EXPECT_EQ(emailKey("\u212A\u0130\u017F\u0131@EXAMPLE.ORG"), "kisi@example.org");

    std::string const lookup = "SELECT id FROM accounts WHERE " + emailKeyOf(dialect, "email") + " = ?";
    std::string plan;
    if (dialect == Dialect::Sqlite) {
        SqlRows const rows = connection->run("EXPLAIN QUERY PLAN " + lookup, {std::string("kiki@example.org")});
        for (size_t i = 0; i < rows.rows.size(); ++i)
            plan += rows.text(i, 3) + "\n";
    } else {
        // However few the rows, a plan that can use the index takes it here.
        WriteTransaction transaction(*connection);
        connection->run("SET LOCAL enable_seqscan = off");
        SqlRows const rows = connection->run("EXPLAIN " + lookup, {std::string("kiki@example.org")});
        for (size_t i = 0; i < rows.rows.size(); ++i)
            plan += rows.text(i, 0) + "\n";
    }
    EXPECT_NE(plan.find("accounts_email"), std::string::npos) << plan;

    // The index holds the key: a second spelling of a stored e-mail is refused by it as well.
    storeAccount(*database, "Kiki", "kiki@example.org");
    try {
        storeAccount(*database, "Kelvin", "\u212Aiki@example.org");
        ADD_FAILURE() << "a second account with one key was stored";
    } catch (DatabaseError const& error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::Constraint) << error.what();
    }
}

// Accounts an earlier build stored with one of those letters in their e-mail sign in with it, and
// with its ASCII spelling, once the database is brought up to date.
TEST_P(EmailKeyTest, StoredAccountsWithLettersThatStandForAsciiOnesSignIn)
{
    initialiseSecrets();
    std::vector<std::pair<int64_t, std::vector<std::string>>> accounts;
    {
        auto database = openDatabase(mUrl);
        ASSERT_EQ(migrateTo(*database, kStepBeforeFolding), kStepBeforeFolding);
        accounts = {
            {storeAccount(*database, "Kiki", "k\u0130ki@example.org"), {"k\u0130ki@example.org", "KIKI@example.org"}},
            {storeAccount(*database, "Kelvin", "\u212Aelvin@example.org"),
             {"\u212Aelvin@example.org", "kelvin@example.org"}},
            {storeAccount(*database, "Lisa", "li\u017Fa@example.org"), {"LI\u017FA@example.org", "lisa@example.org"}},
            {storeAccount(*database, "Rita", "r\u0131ta@example.org"), {"r\u0131ta@example.org", "RITA@EXAMPLE.ORG"}},
        };
    }
    ServiceHarness harness(mUrl);
    EXPECT_EQ(schemaVersion(harness.database()), latestSchemaVersion());
    for (auto const& [id, spellings] : accounts) {
        for (std::string const& email : spellings) {
            HttpReply const reply = harness.get("authenticate.xml", Credentials{email, "secret-1"});
            EXPECT_EQ(reply.status, 200) << email;
            EXPECT_EQ(reply.value("authentication.character_id"), std::to_string(id)) << email;
        }
    }
}

// Two accounts whose e-mails the folding makes one: the step is not run, the database is refused
// with both named and stays as it was; with one of them given an e-mail of its own, it is taken.
TEST_P(EmailKeyTest, AccountsWhoseEmailsFoldIntoOneAreNamedAndNothingIsChanged)
{
    initialiseSecrets();
    auto database = openDatabase(mUrl);
    ASSERT_EQ(migrateTo(*database, kStepBeforeFolding), kStepBeforeFolding);
    int64_t const kiki = storeAccount(*database, "Kiki", "kiki@example.org");
    int64_t const dotted = storeAccount(*database, "Dotted", "K\u0130KI@example.org");
    storeAccount(*database, "Alone", "\u212Aelvin@example.org");
    int64_t const sam = storeAccount(*database, "Sam", "\u017Fam@x.org");
    int64_t const samuel = storeAccount(*database, "Samuel", "Sam@x.org");
    auto emails = [&] {
        std::string text;
        SqlRows const rows = database->acquire()->run("SELECT id, email FROM accounts ORDER BY id");
        for (size_t i = 0; i < rows.rows.size(); ++i)
            text += std::to_string(rows.integer(i, 0)) + " " + rows.text(i, 1) + "\n";
        return text;
    };
    std::string const before = emails();

    std::string message;
    try {
        migrate(*database);
    } catch (DatabaseError const& error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::Other);
        message = error.what();
    }
    EXPECT_NE(message.find(std::to_string(kiki) + " <kiki@example.org>, " + std::to_string(dotted) +
                           " <K\u0130KI@example.org>"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(std::to_string(sam) + " <\u017Fam@x.org>, " + std::to_string(samuel) + " <Sam@x.org>"),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find("elvin"), std::string::npos) << message;
    EXPECT_NE(message.find("left untouched"), std::string::npos) << message;
    EXPECT_EQ(schemaVersion(*database), kStepBeforeFolding);
    EXPECT_EQ(emails(), before);

    database->acquire()->run("UPDATE accounts SET email = 'dotted@example.org' WHERE id = ?", {dotted});
    database->acquire()->run("DELETE FROM accounts WHERE id = ?", {samuel});
    EXPECT_EQ(migrate(*database), latestSchemaVersion());
}

INSTANTIATE_TEST_SUITE_P(Engines, EmailKeyTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);
