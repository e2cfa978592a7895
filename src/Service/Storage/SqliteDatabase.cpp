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

class SqliteConnection final : public Connection
{
public:
    // `setUp`: switch to the write-ahead log and full syncs at once. The first connection is set
    // up only after the file is known to be the service's own, as switching the log writes to it.
    SqliteConnection(std::string const& path, bool setUp) : mPath(path)
    {
        int const flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &mDb, flags, nullptr) != SQLITE_OK) {
            std::string const message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
            sqlite3_close(mDb);
            mDb = nullptr;
            throw DatabaseError(DatabaseError::Kind::Unreachable, "cannot open " + path + ": " + message);
        }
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

    // Refuses, before anything is written (the write-ahead log's switch included), a file with a
    // damaged page, another program's file and one of a newer schema.
    void checkUntouched()
    {
        SqlRows check;
        try {
            check = run("PRAGMA quick_check", {});
        } catch (DatabaseError const& error) {
            throw DatabaseError(DatabaseError::Kind::Damaged, mPath + " is damaged or no database (" + error.what() +
                                                                "); it was left untouched");
        }
        if (check.empty() || check.text(0, 0) != "ok")
            throw DatabaseError(DatabaseError::Kind::Damaged,
                                mPath + " is damaged (" + (check.empty() ? std::string("no answer") : check.text(0, 0)) +
                                    "); it was left untouched");
        inspectDatabase(*this, Dialect::Sqlite, mPath, latestSchemaVersion());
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

class SqliteDatabase final : public PooledDatabase
{
public:
    explicit SqliteDatabase(std::string path) : mPath(std::move(path))
    {
        configureSqlite();
        // Opening one connection at once reports an unusable file before the service listens.
        auto first = std::make_unique<SqliteConnection>(mPath, false);
        first->checkUntouched();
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
