// SQLite: one file, one connection per serving thread, write-ahead log so readers never wait on
// a writer, and a full sync at every commit so an acknowledged write survives a crash.

#include "Service/Storage/SqliteDatabase.h"
#include "Service/Storage/ConnectionPool.h"

#include <sqlite3.h>

namespace quelm::service {

namespace {

bool isDamage(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

class SqliteConnection final : public Connection
{
public:
    explicit SqliteConnection(std::string const& path)
    {
        int const flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &mDb, flags, nullptr) != SQLITE_OK) {
            std::string const message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
            sqlite3_close(mDb);
            mDb = nullptr;
            throw DatabaseError(DatabaseError::Kind::Unreachable, "cannot open " + path + ": " + message);
        }
        sqlite3_busy_timeout(mDb, 10000);
        try {
            runScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
        } catch (DatabaseError const& error) {
            auto const kind =
                isDamage(sqlite3_errcode(mDb)) ? DatabaseError::Kind::Damaged : DatabaseError::Kind::Unreachable;
            sqlite3_close(mDb);
            mDb = nullptr;
            throw DatabaseError(kind, "cannot open " + path + ": " + error.what());
        }
    }
    ~SqliteConnection() override { sqlite3_close(mDb); }

    SqlRows run(std::string const& sql, std::vector<SqlValue> const& values) override
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(mDb, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
            fail();
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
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

private:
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

    sqlite3* mDb = nullptr;
};

class SqliteDatabase final : public PooledDatabase
{
public:
    explicit SqliteDatabase(std::string path) : mPath(std::move(path))
    {
        // Opening one connection at once reports an unusable file before the service listens.
        giveBack(openConnection());
    }
    Dialect dialect() const override { return Dialect::Sqlite; }

protected:
    std::unique_ptr<Connection> openConnection() override { return std::make_unique<SqliteConnection>(mPath); }

private:
    std::string mPath;
};

} // namespace

std::unique_ptr<Database> openSqliteDatabase(std::string const& path) { return std::make_unique<SqliteDatabase>(path); }

} // namespace quelm::service
