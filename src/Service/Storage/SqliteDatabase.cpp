// SQLite: one file, one connection per serving thread for reads, write-ahead log so readers
// never wait on a writer, and a full sync at every commit so an acknowledged write survives a
// crash. Writes take turns on one connection of their own and are committed in groups.

#include "Service/Storage/SqliteDatabase.h"
#include "Service/Storage/ConnectionPool.h"
#include "Service/Storage/DatabaseOwnership.h"
#include "Service/Storage/GroupCommit.h"
#include "Service/Storage/Migrations.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unordered_map>

namespace quelm::service {

namespace {

bool isDamage(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

// SQLite's process-wide settings, before its first use in the process (later they are refused,
// and it runs with its defaults):
// - no page cache allocated in bulk: a list query builds small temporary b-trees (UNION, IN),
//   and each one's cache would take ~90 KB at once, which the worker thread's heap hands back to
//   the system when it is freed and faults in again at the next query, every request;
// - no memory statistics: they take one process-wide lock on every allocation of every
//   connection, and the service reads none of them.
void configureSqlite()
{
    static bool const configured = [] {
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

// A "file:" name for `path` that SQLite reads as the file itself, whatever characters it holds.
std::string fileUri(std::string const& path, char const* parameters)
{
    std::string uri = "file:";
    char const* const digits = "0123456789ABCDEF";
    for (unsigned char const c : std::filesystem::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += digits[c >> 4];
            uri += digits[c & 15];
        }
    }
    return uri + "?" + parameters;
}

// What a read-write open would act on before anything else: a write-ahead log beside the file
// that holds transactions (applied on open, copied into the file and removed on close) or a hot
// rollback journal (rolled back into the file and removed). Its name, none when there is neither.
// A log of its 32-byte header or less holds nothing (a read-only reader leaves an empty one).
std::string logBeside(std::string const& path)
{
    constexpr uintmax_t kLogHeaderBytes = 32;
    std::error_code error;
    uintmax_t const logBytes = std::filesystem::file_size(path + "-wal", error);
    if (!error && logBytes > kLogHeaderBytes)
        return path + "-wal";
    // A journal is hot when its header was not zeroed out: its first byte is no zero.
    std::ifstream journal(path + "-journal", std::ios::binary);
    char first = 0;
    if (journal && journal.get(first) && first != 0)
        return path + "-journal";
    return {};
}

class SqliteConnection final : public Connection
{
public:
    // A connection that cannot change anything: read-only, and "immutable", so that it reads the
    // file alone, takes no lock, and neither applies nor makes a log or journal beside it.
    static std::unique_ptr<SqliteConnection> forInspection(std::string const& path)
    {
        return std::unique_ptr<SqliteConnection>(new SqliteConnection(
            path, fileUri(path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX));
    }

    // `setUp`: switch to the write-ahead log and full syncs at once. The first connection is set
    // up only after the file is known to be the service's own, as switching the log writes to it.
    SqliteConnection(std::string const& path, bool setUp)
        : SqliteConnection(path, path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX)
    {
        sqlite3_busy_timeout(mDb, 10000);
        if (setUp)
            this->setUp();
    }
    ~SqliteConnection() override
    {
        for (auto& [sql, statement] : mStatements)
            sqlite3_finalize(statement);
        sqlite3_close(mDb);
    }

    void setUp()
    {
        try {
            runScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
        } catch (DatabaseError const& error) {
            auto const kind =
                isDamage(sqlite3_errcode(mDb)) ? DatabaseError::Kind::Damaged : DatabaseError::Kind::Unreachable;
            sqlite3_close(mDb);
            mDb = nullptr;
            throw DatabaseError(kind, "cannot open " + mPath + ": " + error.what());
        }
    }

    // Marks a new, empty file as the service's before the switch to the write-ahead log, so that
    // the file itself carries the mark from then on, not only a log beside it (see
    // SqliteDatabase).
    void markAsOwn() { runScript("PRAGMA application_id = " + std::to_string(kSqliteApplicationId)); }

    int64_t applicationId() { return run("PRAGMA application_id", {}).integer(0, 0); }

    // Refuses, before anything is written (the write-ahead log's switch included), a file with a
    // damaged page, another program's file and one of a newer schema.
    DatabaseOwnership checkUntouched()
    {
        SqlRows check;
        try {
            check = run("PRAGMA quick_check", {});
        } catch (DatabaseError const& error) {
            throw DatabaseError(DatabaseError::Kind::Damaged,
                                mPath + " is damaged or no database (" + error.what() + "); it was left untouched");
        }
        if (check.empty() || check.text(0, 0) != "ok")
            throw DatabaseError(DatabaseError::Kind::Damaged,
                                mPath + " is damaged (" +
                                    (check.empty() ? std::string("no answer") : check.text(0, 0)) +
                                    "); it was left untouched");
        return inspectDatabase(*this, Dialect::Sqlite, mPath, latestSchemaVersion());
    }

    SqlRows run(std::string const& sql, std::vector<SqlValue> const& values) override
    {
        sqlite3_stmt* const statement = prepared(sql);
        // Reset after use, however it ends, so that the cached statement holds no read open.
        std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> owner(statement, [](sqlite3_stmt* used) {
            sqlite3_reset(used);
            sqlite3_clear_bindings(used);
        });
        for (size_t i = 0; i < values.size(); ++i)
            bind(statement, static_cast<int>(i + 1), values[i]);
        SqlRows result;
        int const columns = sqlite3_column_count(statement);
        for (;;) {
            int const step = sqlite3_step(statement);
            if (step == SQLITE_DONE)
                break;
            if (step != SQLITE_ROW)
                fail();
            SqlRow row(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL)
                    continue;
                auto const* text = reinterpret_cast<char const*>(sqlite3_column_text(statement, c));
                row[static_cast<size_t>(c)] =
                    std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, c)));
            }
            result.rows.push_back(std::move(row));
        }
        return result;
    }

    void runScript(std::string const& sql) override
    {
        char* message = nullptr;
        if (sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string const text = message ? message : "error";
            sqlite3_free(message);
            throw DatabaseError(
                isDamage(sqlite3_errcode(mDb)) ? DatabaseError::Kind::Damaged : DatabaseError::Kind::Other, text);
        }
    }

    void beginWrite() override { run("BEGIN IMMEDIATE", {}); }

    // After a lost write. The write-ahead log grows until a commit finds it past the checkpoint
    // size (1,000 pages by default, ~4 MB), and only after that checkpoint does it start again
    // from its beginning. A full disk or a file-size limit below that size fails every commit
    // before it gets there, until a restart. So the log is copied into the database now (without
    // waiting for readers), which lets the next write start it again as soon as the database file
    // itself has room; and later checkpoints come at half the size the log had reached, so that
    // it stays below what the disk or the limit allows.
    void makeRoomInTheLog()
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(mDb, "PRAGMA wal_checkpoint(PASSIVE)", -1, &statement, nullptr) != SQLITE_OK)
            return;
        // busy, pages in the log, pages copied into the database
        int const logPages = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 1) : -1;
        sqlite3_finalize(statement);
        if (logPages > 0 && logPages / 2 < mCheckpointPages) {
            mCheckpointPages = std::max(logPages / 2, kFewestCheckpointPages);
            sqlite3_wal_autocheckpoint(mDb, mCheckpointPages);
        }
    }

    bool inTransaction() const { return sqlite3_get_autocommit(mDb) == 0; }

private:
    SqliteConnection(std::string const& path, std::string const& name, int flags) : mPath(path)
    {
        if (sqlite3_open_v2(name.c_str(), &mDb, flags, nullptr) != SQLITE_OK) {
            std::string const message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
            sqlite3_close(mDb);
            mDb = nullptr;
            throw DatabaseError(DatabaseError::Kind::Unreachable, "cannot open " + path + ": " + message);
        }
    }

    // The service runs a small set of statements over and over: each is compiled once per
    // connection (the composed list queries cost more to compile than to run).
    sqlite3_stmt* prepared(std::string const& sql)
    {
        if (auto found = mStatements.find(sql); found != mStatements.end())
            return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(mDb, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK)
            fail();
        if (mStatements.size() >= kMostCachedStatements) {
            for (auto& [text, old] : mStatements)
                sqlite3_finalize(old);
            mStatements.clear();
        }
        mStatements.emplace(sql, statement);
        return statement;
    }

    static void bind(sqlite3_stmt* statement, int index, SqlValue const& value)
    {
        switch (value.kind) {
        case SqlValue::Kind::Integer:
            sqlite3_bind_int64(statement, index, value.integer);
            break;
        case SqlValue::Kind::Real:
            sqlite3_bind_double(statement, index, value.real);
            break;
        case SqlValue::Kind::Text:
            sqlite3_bind_text(statement, index, value.text.data(), static_cast<int>(value.text.size()),
                              SQLITE_TRANSIENT);
            break;
        case SqlValue::Kind::Null:
            sqlite3_bind_null(statement, index);
            break;
        }
    }

    [[noreturn]] void fail()
    {
        int const code = sqlite3_extended_errcode(mDb) & 0xff;
        auto const kind = code == SQLITE_CONSTRAINT ? DatabaseError::Kind::Constraint
                          : isDamage(code)          ? DatabaseError::Kind::Damaged
                                                    : DatabaseError::Kind::Other;
        throw DatabaseError(kind, sqlite3_errmsg(mDb));
    }

    static constexpr size_t kMostCachedStatements = 128;
    static constexpr int kFewestCheckpointPages = 16;

    std::string mPath;
    sqlite3* mDb = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> mStatements;
    // The log's size, in pages, at which a commit copies it into the database (SQLite's default).
    int mCheckpointPages = 1000;
};

// A pooled connection: reads on its own connection, a write transaction on the shared writer.
class PooledSqliteConnection final : public Connection
{
public:
    PooledSqliteConnection(std::unique_ptr<SqliteConnection> own, GroupCommitWriter& writer)
        : mOwn(std::move(own)), mWriter(writer)
    {}
    ~PooledSqliteConnection() override
    {
        if (mWriting)
            mWriter.rollback();
    }

    SqlRows run(std::string const& sql, std::vector<SqlValue> const& values) override
    {
        return mWriting ? mWriter.connection().run(sql, values) : mOwn->run(sql, values);
    }
    void runScript(std::string const& sql) override
    {
        mWriting ? mWriter.connection().runScript(sql) : mOwn->runScript(sql);
    }
    void beginWrite() override
    {
        mWriter.begin();
        mWriting = true;
    }
    void commit() override
    {
        if (!mWriting)
            return Connection::commit();
        mWriting = false;
        mWriter.commit();
    }
    void rollback() override
    {
        if (!mWriting)
            return Connection::rollback();
        mWriting = false;
        mWriter.rollback();
    }
    bool writing() const { return mWriting; }

private:
    std::unique_ptr<SqliteConnection> mOwn;
    GroupCommitWriter& mWriter;
    bool mWriting = false;
};

// Whether the file alone (the log beside it left aside) holds an earlier build's tables and steps:
// such a file, from before the mark, still recovers from its own log after a crash. What the file
// alone holds may be part-way through a checkpoint, so nothing it says counts as damage here.
bool isEarlierBuildsFile(Connection& inspection)
{
    try {
        return inspectDatabase(inspection, Dialect::Sqlite, "", latestSchemaVersion()).kind ==
               DatabaseOwnership::Kind::Unmarked;
    } catch (DatabaseError const&) {
        return false;
    }
}

class SqliteDatabase final : public PooledDatabase
{
public:
    explicit SqliteDatabase(std::string path) : mPath(std::move(path))
    {
        configureSqlite();
        // Whose the file is, decided from a connection that cannot change it: a read-write one
        // applies a log or hot journal beside the file as it opens. The file alone is the whole
        // database when there is neither; beside one, only the service's mark in the file itself
        // (new files get it before their first log, and earlier builds' files once their mark is
        // copied in: see migrate()) or an earlier build's exact tables in it make it the service's,
        // and anything else is refused before a read-write connection exists.
        std::error_code error;
        bool const existed = std::filesystem::exists(mPath, error);
        std::string const log = existed ? logBeside(mPath) : std::string();
        std::optional<DatabaseOwnership> ownership;
        if (existed) {
            auto const inspection = SqliteConnection::forInspection(mPath);
            if (log.empty())
                ownership = inspection->checkUntouched();
            else if (inspection->applicationId() != kSqliteApplicationId && !isEarlierBuildsFile(*inspection))
                throw DatabaseError(DatabaseError::Kind::Other,
                                    mPath + " is not marked as this service's, and " + log +
                                        " beside it would be applied to it on opening: taken for another program's, "
                                        "it was left untouched (give the service an empty database or one of its "
                                        "own)");
        }
        // Opening one connection at once reports an unusable file before the service listens.
        auto first = std::make_unique<SqliteConnection>(mPath, false);
        if (!ownership)
            ownership = first->checkUntouched();
        if (ownership->kind == DatabaseOwnership::Kind::Empty)
            first->markAsOwn();
        first->setUp();
        mWriter = std::make_unique<GroupCommitWriter>(
            std::make_unique<SqliteConnection>(mPath, true),
            [](Connection& connection) { return static_cast<SqliteConnection&>(connection).inTransaction(); },
            [](Connection& connection) { static_cast<SqliteConnection&>(connection).makeRoomInTheLog(); });
        keepOpened(std::make_unique<PooledSqliteConnection>(std::move(first), *mWriter));
    }
    Dialect dialect() const override { return Dialect::Sqlite; }
    size_t writersWaiting() override { return mWriter->waiting(); }

protected:
    std::unique_ptr<Connection> openConnection() override
    {
        return std::make_unique<PooledSqliteConnection>(std::make_unique<SqliteConnection>(mPath, true), *mWriter);
    }
    // A lease given back in the middle of a write is closed, which undoes the write.
    bool isReusable(Connection& connection) override
    {
        return !static_cast<PooledSqliteConnection&>(connection).writing();
    }

private:
    std::string mPath;
    std::unique_ptr<GroupCommitWriter> mWriter;
};

} // namespace

std::unique_ptr<Database> openSqliteDatabase(std::string const& path) { return std::make_unique<SqliteDatabase>(path); }

} // namespace quelm::service
