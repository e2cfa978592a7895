// The service starts only on an empty database or one of its own: another program's database,
// and a file with a damaged page, are refused and left exactly as they were.

#include "ServiceHarness.h"

#include "Service/Storage/Migrations.h"
#include "support/service/ThrowawayPostgres.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>

using namespace quelm::test;
using namespace quelm::service;

namespace {

// Each test prepares a database, hands its URL to refusal() and checks the text that comes back:
// the error's message when opening or migrating fails, an empty string when the database is taken.
// The file tests work in a temporary folder made for each test, and the refused ones compare a
// snapshot from before the attempt with one from after. As a snapshot covers names as well as
// bytes, a journal left beside the database counts as a change too. The PostgreSQL test has no
// files to compare and counts the schema's tables instead.
class DatabaseAdoption : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char folder[] = "/tmp/quelm-adoption-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        mFolder = folder;
    }
    void TearDown() override
    {
        // With an error code passed in, a failed removal does not throw out of the teardown.
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }
    std::string file(char const* name) const { return (mFolder / name).string(); }

    // The folder's files and their bytes.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        for (auto const& entry : std::filesystem::directory_iterator(mFolder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return files;
    }

    // Another program's database: its own table, in the rollback journal mode.
    void makeForeignFile(std::string const& path, int rows)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        std::string script = "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); BEGIN;";
        for (int i = 0; i < rows; ++i)
            script += "INSERT INTO notes (text) VALUES ('" + std::string(200, char('a' + i % 26)) + "');";
        script += "COMMIT;";
        ASSERT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

private:
    std::filesystem::path mFolder;
};

// The database goes out of scope before this returns, so callers look at the files after it is
// closed. Only DatabaseError counts as a refusal; another exception fails the test.
std::string refusal(std::string const& url)
{
    try {
        auto database = openDatabase(url);
        migrate(*database);
    } catch (DatabaseError const& error) {
        return error.what();
    }
    return "";
}

} // namespace

TEST_F(DatabaseAdoption, AnotherProgramsFileIsRefusedUntouched)
{
    makeForeignFile(file("other.sqlite"), 3);
    auto const before = snapshot();
    std::string const message = refusal("sqlite:" + file("other.sqlite"));
    EXPECT_NE(message.find("another program's tables"), std::string::npos) << message;
    EXPECT_NE(message.find("untouched"), std::string::npos) << message;
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DatabaseAdoption, AFileWithADamagedPageIsRefusedUntouched)
{
    // The service's own database, with a page in the middle of a table overwritten.
    {
        auto database = openDatabase("sqlite:" + file("service.sqlite"));
        migrate(*database);
        auto connection = database->acquire();
        WriteTransaction transaction(*connection);
        // 400 rows of 400 characters are about 160,000 bytes, some 40 pages of 4096, so the table
        // spans many pages.
        for (int i = 0; i < 400; ++i)
            connection->run("INSERT INTO news_items (created_at, header, body, activity_type) VALUES (0, ?, ?, 'x')",
                            {std::string(100, 'h'), std::string(300, 'b')});
        transaction.commit();
    }
    // Closing its last connection copied the log into the file.
    ASSERT_FALSE(std::filesystem::exists(file("service.sqlite-wal")));
    std::filesystem::remove(file("service.sqlite-wal"));
    std::filesystem::remove(file("service.sqlite-shm"));
    {
        // Opening for both reading and writing keeps the existing contents; writing alone would
        // truncate the file.
        std::fstream damage(file("service.sqlite"), std::ios::in | std::ios::out | std::ios::binary);
        // The start of a page halfway through: its b-tree header no longer makes sense.
        auto const pages = std::filesystem::file_size(file("service.sqlite")) / 4096;
        // The division comes first and drops the remainder, so the offset falls on a page
        // boundary: 61 pages give page 30, at byte 122880.
        damage.seekp(std::streamoff(pages / 2 * 4096));
        std::string const junk(600, '\x5a');
        damage.write(junk.data(), std::streamsize(junk.size()));
    }
    // Taken after the damage is written and its stream closed, so only what the refused start does
    // could differ.
    auto const before = snapshot();
    std::string const message = refusal("sqlite:" + file("service.sqlite"));
    EXPECT_NE(message.find("damaged"), std::string::npos) << message;
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DatabaseAdoption, EmptyAndOwnDatabasesAreTaken)
{
    { std::ofstream(file("empty.sqlite")); }
    EXPECT_EQ(refusal("sqlite:" + file("empty.sqlite")), "");
    EXPECT_EQ(refusal("sqlite:" + file("new.sqlite")), "");
    EXPECT_EQ(refusal("sqlite:" + file("new.sqlite")), ""); // again: its own now
}

TEST(DatabaseAdoptionOnPostgres, AnotherProgramsDatabaseIsRefusedUntouched)
{
    ThrowawayPostgres& server = ThrowawayPostgres::shared();
    if (!server.available())
        GTEST_SKIP() << "no PostgreSQL: " << server.reason();
    std::string const url = server.newDatabaseUrl();
    // The temporaries last until the end of this statement, so the lease is given back before
    // refusal() connects.
    openDatabase(url)->acquire()->runScript("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)");
    std::string const message = refusal(url);
    EXPECT_NE(message.find("another program's tables"), std::string::npos) << message;
    auto const tables = openDatabase(url)->acquire()->run(
        "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()");
    // Only the notes table: a migration that had begun would have added tables of its own.
    EXPECT_EQ(tables.integer(0, 0), 1);

    std::string const ours = server.newDatabaseUrl();
    // The first call finds an empty database, the second the tables the first one made.
    EXPECT_EQ(refusal(ours), "");
    EXPECT_EQ(refusal(ours), "");
}
