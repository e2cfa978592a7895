// quelm-service started on another program's database (other tools' migration tables among
// them): refused with its own exit status and one clear line, the database left exactly as it
// was. Databases of earlier builds of the service, made before it marked its own, are taken and
// marked.

#include "Service/Storage/Migrations.h"
#include "support/service/ServiceProcess.h"
#include "support/service/ThrowawayPostgres.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

using namespace quelm::test;

namespace {

// A foreign layout: the same tables in either engine's words.
struct ForeignLayout
{
    char const* what;
    std::string sqlite;
    std::string postgres;
};

std::vector<ForeignLayout> const& foreignLayouts()
{
    static std::vector<ForeignLayout> const layouts = {
        {"Rails",
         "CREATE TABLE posts (id INTEGER PRIMARY KEY, title TEXT);"
         "CREATE TABLE schema_migrations (version VARCHAR NOT NULL PRIMARY KEY);"
         "CREATE TABLE ar_internal_metadata (key VARCHAR PRIMARY KEY, value VARCHAR);"
         "INSERT INTO schema_migrations VALUES ('20240101120000');",
         "CREATE TABLE posts (id BIGSERIAL PRIMARY KEY, title TEXT);"
         "CREATE TABLE schema_migrations (version CHARACTER VARYING NOT NULL PRIMARY KEY);"
         "CREATE TABLE ar_internal_metadata (key CHARACTER VARYING PRIMARY KEY, value CHARACTER VARYING);"
         "INSERT INTO schema_migrations VALUES ('20240101120000');"},
        {"Ecto",
         "CREATE TABLE users (id INTEGER PRIMARY KEY, email TEXT);"
         "CREATE TABLE schema_migrations (version BIGINT PRIMARY KEY, inserted_at TEXT);"
         "INSERT INTO schema_migrations VALUES (20240101120000, '2024-01-01 12:00:00');",
         "CREATE TABLE users (id BIGSERIAL PRIMARY KEY, email TEXT);"
         "CREATE TABLE schema_migrations (version BIGINT PRIMARY KEY, inserted_at TIMESTAMP(0));"
         "INSERT INTO schema_migrations VALUES (20240101120000, '2024-01-01 12:00:00');"},
        {"golang-migrate",
         "CREATE TABLE users (id INTEGER PRIMARY KEY, email TEXT);"
         "CREATE TABLE schema_migrations (version UINT64 NOT NULL PRIMARY KEY, dirty BOOLEAN NOT NULL);"
         "INSERT INTO schema_migrations VALUES (2, 0);",
         "CREATE TABLE users (id BIGSERIAL PRIMARY KEY, email TEXT);"
         "CREATE TABLE schema_migrations (version BIGINT NOT NULL PRIMARY KEY, dirty BOOLEAN NOT NULL);"
         "INSERT INTO schema_migrations VALUES (2, false);"},
        {"Django",
         "CREATE TABLE django_migrations (id INTEGER PRIMARY KEY AUTOINCREMENT, app VARCHAR(255) NOT NULL, "
         "name VARCHAR(255) NOT NULL, applied DATETIME NOT NULL);"
         "CREATE TABLE auth_user (id INTEGER PRIMARY KEY AUTOINCREMENT, username VARCHAR(150));"
         "INSERT INTO django_migrations (app, name, applied) VALUES ('auth', '0001_initial', '2024-01-01');",
         "CREATE TABLE django_migrations (id BIGSERIAL PRIMARY KEY, app VARCHAR(255) NOT NULL, "
         "name VARCHAR(255) NOT NULL, applied TIMESTAMPTZ NOT NULL);"
         "CREATE TABLE auth_user (id SERIAL PRIMARY KEY, username VARCHAR(150));"
         "INSERT INTO django_migrations (app, name, applied) VALUES ('auth', '0001_initial', '2024-01-01');"},
        {"Flyway, with a table of the service's name",
         "CREATE TABLE flyway_schema_history (installed_rank INT PRIMARY KEY, version VARCHAR(50), "
         "description VARCHAR(200) NOT NULL, type VARCHAR(20) NOT NULL, script VARCHAR(1000) NOT NULL, "
         "checksum INT, installed_by VARCHAR(100) NOT NULL, installed_on TEXT NOT NULL, execution_time INT NOT NULL, "
         "success BOOLEAN NOT NULL);"
         "CREATE TABLE accounts (id INTEGER PRIMARY KEY, owner TEXT);"
         "INSERT INTO flyway_schema_history VALUES (1, '1', 'init', 'SQL', 'V1__init.sql', 0, 'me', "
         "'2024-01-01', 5, 1);",
         "CREATE TABLE flyway_schema_history (installed_rank INT PRIMARY KEY, version VARCHAR(50), "
         "description VARCHAR(200) NOT NULL, type VARCHAR(20) NOT NULL, script VARCHAR(1000) NOT NULL, "
         "checksum INT, installed_by VARCHAR(100) NOT NULL, installed_on TIMESTAMP NOT NULL DEFAULT now(), "
         "execution_time INT NOT NULL, success BOOLEAN NOT NULL);"
         "CREATE TABLE accounts (id INTEGER PRIMARY KEY, owner TEXT);"
         "INSERT INTO flyway_schema_history VALUES (1, '1', 'init', 'SQL', 'V1__init.sql', 0, 'me', "
         "'2024-01-01', 5, true);"},
        {"an empty table of the service's layout alone",
         "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY);",
         "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY);"},
        {"the service's layout with a step number past 32 bits",
         "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY); INSERT INTO schema_migrations VALUES "
         "(4294967297);",
         "CREATE TABLE schema_migrations (version BIGINT PRIMARY KEY); INSERT INTO schema_migrations VALUES "
         "(4294967297);"},
    };
    return layouts;
}

class ForeignDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/quelm-foreign-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        mFolder = folder;
    }
    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }
    std::string file(std::string const& name) const { return (mFolder / name).string(); }

    // The database folder's files and their bytes.
    std::map<std::string, std::string> snapshot() const
    {
        std::map<std::string, std::string> files;
        for (auto const& entry : std::filesystem::directory_iterator(mFolder / "db")) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return files;
    }

    // Starts the service on `url`; its exit status (0 once it listened, when it is stopped) and
    // the lines it wrote to its standard error.
    std::pair<int, std::string> start(std::string const& url) const
    {
        ServiceProcess service(QUELM_SERVICE_EXE, {"--listen", "127.0.0.1:0", "--database", url}, file("errors.log"));
        int const status = service.stop();
        std::ifstream in(file("errors.log"));
        return {status, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
    }

    std::filesystem::path mFolder;
};

void runSqlite(std::string const& path, std::string const& script)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int const result = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message);
    std::string const text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << text;
}

int64_t sqliteInteger(std::string const& path, char const* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

// Copies the files of the SQLite database at `from` (the file and whichever of its log, the
// log's index and its journal exist) to `to`: what a crash at this moment would leave.
void copyAsACrashLeavesIt(std::string const& from, std::string const& to)
{
    for (char const* suffix : {"", "-wal", "-shm", "-journal"})
        if (std::filesystem::exists(from + suffix))
            std::filesystem::copy_file(from + suffix, to + suffix, std::filesystem::copy_options::overwrite_existing);
}

// The files of a snapshot and their sizes, as text.
std::string sizes(std::map<std::string, std::string> const& files)
{
    std::string text;
    for (auto const& [name, bytes] : files)
        text += name + " " + std::to_string(bytes.size()) + " bytes, ";
    return text;
}

void exec(sqlite3* db, std::string const& script)
{
    char* message = nullptr;
    int const result = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message);
    std::string const text = message ? message : "";
    sqlite3_free(message);
    ASSERT_EQ(result, SQLITE_OK) << text;
}

// What a PostgreSQL database holds, told as text: each table's columns and rows.
std::string postgresContents(std::string const& url)
{
    auto database = quelm::service::openDatabase(url);
    auto connection = database->acquire();
    quelm::service::SqlRows const tables =
        connection->run("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                        "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v') ORDER BY 1");
    std::string contents;
    for (size_t i = 0; i < tables.rows.size(); ++i) {
        std::string const table = tables.text(i, 0);
        contents += table + ":";
        quelm::service::SqlRows const columns =
            connection->run("SELECT column_name, data_type FROM information_schema.columns WHERE "
                            "table_schema = current_schema() AND table_name = ? ORDER BY 1",
                            {table});
        for (size_t c = 0; c < columns.rows.size(); ++c)
            contents += " " + columns.text(c, 0) + " " + columns.text(c, 1);
        quelm::service::SqlRows const rows =
            connection->run("SELECT CAST(t AS TEXT) FROM \"" + table + "\" t ORDER BY 1");
        for (size_t r = 0; r < rows.rows.size(); ++r)
            contents += "\n  " + rows.text(r, 0);
        contents += "\n";
    }
    return contents;
}

// Every object a PostgreSQL database holds outside the system's schemas, with its kind: what
// a refused start must leave as it was.
std::string postgresObjects(std::string const& url)
{
    auto database = quelm::service::openDatabase(url);
    auto connection = database->acquire();
    quelm::service::SqlRows const rows = connection->run(
        "SELECT n.nspname || '.' || o.name FROM ("
        "SELECT relnamespace AS schema, relname || ' ' || relkind::text AS name FROM pg_class UNION ALL "
        "SELECT typnamespace, typname || ' type' FROM pg_type UNION ALL "
        "SELECT pronamespace, proname || ' function' FROM pg_proc UNION ALL "
        "SELECT extnamespace, extname || ' extension' FROM pg_extension UNION ALL "
        "SELECT oid, 'schema' FROM pg_namespace) o JOIN pg_namespace n ON n.oid = o.schema "
        "WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_%' ORDER BY 1");
    std::string objects;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        objects += rows.text(i, 0) + "\n";
    return objects;
}

void expectRefusal(std::pair<int, std::string> const& result, char const* what)
{
    EXPECT_EQ(result.first, 6) << what;
    EXPECT_NE(result.second.find("quelm-service: database refused: "), std::string::npos) << what << result.second;
    EXPECT_NE(result.second.find("another program's"), std::string::npos) << what << result.second;
    EXPECT_NE(result.second.find("left untouched"), std::string::npos) << what << result.second;
    EXPECT_EQ(std::count(result.second.begin(), result.second.end(), '\n'), 1) << what << result.second;
}

} // namespace

TEST_F(ForeignDatabaseTest, EachForeignLayoutIsRefusedUntouchedOnSqlite)
{
    std::filesystem::create_directory(mFolder / "db");
    std::string const path = file("db/other.sqlite");
    for (ForeignLayout const& layout : foreignLayouts()) {
        for (bool const wal : {false, true}) {
            std::string const what = std::string(layout.what) + (wal ? ", write-ahead log" : "");
            std::filesystem::remove(path);
            runSqlite(path, (wal ? "PRAGMA journal_mode=WAL;" : "") + layout.sqlite);
            auto const before = snapshot();
            ASSERT_EQ(before.size(), 1u) << what;
            expectRefusal(start("sqlite:" + path), what.c_str());
            EXPECT_EQ(snapshot(), before) << what << ": the file was changed or files were left beside it";
        }
    }
    // A file another program marked as its own, with no table yet.
    std::filesystem::remove(path);
    runSqlite(path, "PRAGMA application_id = 1234; CREATE TABLE t (x); DROP TABLE t;");
    auto const before = snapshot();
    auto const result = start("sqlite:" + path);
    expectRefusal(result, "another application id");
    EXPECT_NE(result.second.find("application id 0x000004d2"), std::string::npos) << result.second;
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ForeignDatabaseTest, EachForeignLayoutIsRefusedUntouchedOnPostgres)
{
    ThrowawayPostgres& server = ThrowawayPostgres::shared();
    if (!server.available())
        GTEST_SKIP() << "no PostgreSQL: " << server.reason();
    for (ForeignLayout const& layout : foreignLayouts()) {
        std::string const url = server.newDatabaseUrl();
        quelm::service::openDatabase(url)->acquire()->runScript(layout.postgres);
        std::string const before = postgresContents(url);
        expectRefusal(start(url), layout.what);
        EXPECT_EQ(postgresContents(url), before) << layout.what;
    }
}

// Another program's file that opening read-write would change before anything could be checked:
// committed transactions still in its write-ahead log (applied on opening, copied into the file
// and the log removed on closing), or a transaction cut short with its rollback journal (rolled
// back and the journal removed). Refused with the file, the log and the journal as they were.
TEST_F(ForeignDatabaseTest, AForeignFileWithALogOrHotJournalBesideItIsRefusedUntouched)
{
    std::filesystem::create_directory(mFolder / "db");
    struct Case
    {
        char const* what;
        char const* journalMode;
        char const* left;
    };
    for (Case const& test : {Case{"committed transactions in its write-ahead log", "WAL", "-wal"},
                             Case{"a hot rollback journal", "DELETE", "-journal"}}) {
        std::string const scratch = file("scratch.sqlite");
        std::string const path = file("db/other.sqlite");
        for (char const* suffix : {"", "-wal", "-shm", "-journal"}) {
            std::filesystem::remove(scratch + suffix);
            std::filesystem::remove(path + suffix);
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
        exec(db, std::string("PRAGMA journal_mode=") + test.journalMode +
                     "; PRAGMA wal_autocheckpoint=0; PRAGMA cache_size=5;"
                     "CREATE TABLE posts (id INTEGER PRIMARY KEY, body BLOB);");
        // Either committed and left in the log, or written past the small cache into the file
        // under a journal, and not committed.
        bool const commit = std::string(test.left) == "-wal";
        exec(db, "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                 "INSERT INTO posts (body) SELECT randomblob(1000) FROM n;" +
                     std::string(commit ? "COMMIT;" : ""));
        copyAsACrashLeavesIt(scratch, path);
        sqlite3_close(db);

        auto const before = snapshot();
        ASSERT_EQ(before.count(std::string("other.sqlite") + test.left), 1u) << test.what;
        ASSERT_NE(before.at(std::string("other.sqlite") + test.left).substr(0, 1), std::string(1, '\0')) << test.what;
        expectRefusal(start("sqlite:" + path), test.what);
        auto const after = snapshot();
        EXPECT_TRUE(after == before) << test.what
                                     << ": the files were changed, removed or added to; before: " << sizes(before)
                                     << "; after: " << sizes(after);
    }
}

// The service's own file after a crash, with written rows still in its write-ahead log only: a new
// file's (nothing was ever copied into the file itself), and an earlier build's from before the
// mark (its tables in the file, the mark nowhere). Taken, and the rows are there.
TEST_F(ForeignDatabaseTest, TheServicesOwnFileIsRecoveredFromItsLogAfterACrash)
{
    std::filesystem::create_directory(mFolder / "db");
    for (bool const earlierBuild : {false, true}) {
        char const* const what = earlierBuild ? "an earlier build's file" : "a new file";
        std::string const name = earlierBuild ? "earlier.sqlite" : "own.sqlite";
        std::string const scratch = file(name);
        std::string const path = file("db/" + name);
        {
            auto database = quelm::service::openDatabase("sqlite:" + scratch);
            auto connection = database->acquire();
            if (earlierBuild) {
                ASSERT_EQ(quelm::service::migrateTo(*database, 7), 7);
                connection->runScript("PRAGMA application_id = 0; PRAGMA wal_checkpoint(TRUNCATE)");
            } else {
                quelm::service::migrate(*database);
            }
            quelm::service::WriteTransaction transaction(*connection);
            connection->run("INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, "
                            "name, created_at) VALUES ('device', 'token', 'kiki@example.com', 'hash', 'Kiki', 0)");
            transaction.commit();
            copyAsACrashLeavesIt(scratch, path);
        }
        ASSERT_TRUE(std::filesystem::exists(path + "-wal")) << what;
        if (earlierBuild) {
            ASSERT_EQ(sqliteInteger(path, "PRAGMA application_id"), 0) << what;
        }
        auto const result = start("sqlite:" + path);
        EXPECT_EQ(result.first, 0) << what << ": " << result.second;
        EXPECT_EQ(sqliteInteger(path, "SELECT COUNT(*) FROM accounts WHERE name = 'Kiki'"), 1) << what;
        EXPECT_EQ(sqliteInteger(path, "SELECT MAX(version) FROM schema_migrations"),
                  quelm::service::latestSchemaVersion())
            << what;
    }
}

// A PostgreSQL database whose current schema holds no table but which is not empty: tables in
// another schema only, nothing but a sequence, a type and a function, or an empty schema besides
// "public", whoever owns it. Refused, and nothing is made in it. A database that holds only
// pg_trgm, made for the service, is taken.
TEST_F(ForeignDatabaseTest, ObjectsInAnySchemaMakeAPostgresDatabaseAnotherProgramsOne)
{
    ThrowawayPostgres& server = ThrowawayPostgres::shared();
    if (!server.available())
        GTEST_SKIP() << "no PostgreSQL: " << server.reason();
    struct Case
    {
        char const* what;
        char const* script;
    };
    for (Case const& test :
         {Case{"tables in schema app only",
               "CREATE SCHEMA app; CREATE TABLE app.flyway_schema_history (installed_rank INT PRIMARY KEY, "
               "version VARCHAR(50), script VARCHAR(1000) NOT NULL, success BOOLEAN NOT NULL);"
               "INSERT INTO app.flyway_schema_history VALUES (1, '1', 'V1__init.sql', true);"
               "CREATE TABLE app.accounts (id BIGSERIAL PRIMARY KEY, owner TEXT);"},
          Case{"a sequence, a type and a function in public",
               "CREATE SEQUENCE tickets; CREATE TYPE mood AS ENUM ('calm', 'cross');"
               "CREATE FUNCTION answer() RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT 42';"},
          Case{"an empty schema of another owner",
               "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quelm_other_owner') THEN "
               "CREATE ROLE quelm_other_owner; END IF; END $$; CREATE SCHEMA reports AUTHORIZATION quelm_other_owner;"},
          Case{"an empty schema of the service's own role", "CREATE SCHEMA scratch;"}}) {
        std::string const url = server.newDatabaseUrl();
        quelm::service::openDatabase(url)->acquire()->runScript(test.script);
        std::string const before = postgresObjects(url);
        expectRefusal(start(url), test.what);
        EXPECT_EQ(postgresObjects(url), before) << test.what;
    }

    std::string const url = server.newDatabaseUrl();
    quelm::service::openDatabase(url)->acquire()->runScript("CREATE EXTENSION pg_trgm");
    auto const result = start(url);
    EXPECT_EQ(result.first, 0) << result.second;
}

// The service's databases from before the mark, at each step those builds reached: taken,
// brought up to date and marked.
TEST_F(ForeignDatabaseTest, AnEarlierBuildsDatabaseIsTakenAndMarked)
{
    ThrowawayPostgres& server = ThrowawayPostgres::shared();
    for (int64_t const version : {1, 2, 5, 7}) {
        std::string const path = file("earlier-" + std::to_string(version) + ".sqlite");
        {
            auto database = quelm::service::openDatabase("sqlite:" + path);
            ASSERT_EQ(quelm::service::migrateTo(*database, version), version);
            database->acquire()->runScript("PRAGMA application_id = 0");
        }
        ASSERT_EQ(sqliteInteger(path, "PRAGMA application_id"), 0);
        auto const result = start("sqlite:" + path);
        EXPECT_EQ(result.first, 0) << "step " << version << ": " << result.second;
        EXPECT_EQ(sqliteInteger(path, "PRAGMA application_id"), 0x51756C6D) << "step " << version;
        EXPECT_EQ(sqliteInteger(path, "SELECT MAX(version) FROM schema_migrations"),
                  quelm::service::latestSchemaVersion());

        if (!server.available())
            continue;
        std::string const url = server.newDatabaseUrl();
        {
            auto database = quelm::service::openDatabase(url);
            ASSERT_EQ(quelm::service::migrateTo(*database, version), version);
            database->acquire()->runScript("DROP TABLE quelm_service");
        }
        auto const onPostgres = start(url);
        EXPECT_EQ(onPostgres.first, 0) << "step " << version << ": " << onPostgres.second;
        auto database = quelm::service::openDatabase(url);
        auto connection = database->acquire();
        EXPECT_EQ(connection->run("SELECT application FROM quelm_service").text(0, 0), "quelm-service");
        EXPECT_EQ(connection->run("SELECT MAX(version) FROM schema_migrations").integer(0, 0),
                  quelm::service::latestSchemaVersion());
    }
}

// Beside the tables of an earlier build, one more of another program's: not the service's alone.
TEST_F(ForeignDatabaseTest, AnEarlierBuildsTablesBesideAnotherProgramsAreRefused)
{
    std::filesystem::create_directory(mFolder / "db");
    std::string const path = file("db/mixed.sqlite");
    {
        auto database = quelm::service::openDatabase("sqlite:" + path);
        quelm::service::migrateTo(*database, 7);
        auto connection = database->acquire();
        connection->runScript("PRAGMA application_id = 0; CREATE TABLE posts (id INTEGER PRIMARY KEY);");
    }
    auto const before = snapshot();
    ASSERT_EQ(before.size(), 1u);
    expectRefusal(start("sqlite:" + path), "an earlier build's tables and another's");
    EXPECT_EQ(snapshot(), before);
}
