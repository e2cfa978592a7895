#pragma once
// The one storage interface of the web service: SQL with "?" placeholders and bound values,
// rows read back as texts. Both engines (SQLite, PostgreSQL) speak it; every statement the
// service runs is written once, in the dialect both accept. A Database hands out connections
// from a pool; a transaction lives on one connection.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quelm::service {

// A bound value: NULL, a number, a real or a text.
struct SqlValue
{
    enum class Kind { Null, Integer, Real, Text };
    SqlValue(std::nullptr_t = nullptr) {}
    SqlValue(int64_t value) : kind(Kind::Integer), integer(value) {}
    SqlValue(double value) : kind(Kind::Real), real(value) {}
    SqlValue(std::string value) : kind(Kind::Text), text(std::move(value)) {}
    SqlValue(char const* value) : kind(Kind::Text), text(value) {}

    Kind kind = Kind::Null;
    int64_t integer = 0;
    double real = 0;
    std::string text;
};
using SqlRow = std::vector<std::optional<std::string>>;

struct SqlRows
{
    std::vector<SqlRow> rows;
    bool empty() const { return rows.empty(); }
    // Column `column` of row `row` as a number (0 for NULL or text that is no number).
    int64_t integer(size_t row, size_t column) const;
    double real(size_t row, size_t column) const;
    std::string text(size_t row, size_t column) const;
    bool isNull(size_t row, size_t column) const;
};

class DatabaseError : public std::runtime_error
{
public:
    // Damaged: the file is no database or its pages are corrupt. Newer: its schema is newer than
    // this program knows.
    enum class Kind { Unreachable, Constraint, Damaged, Newer, Other };
    DatabaseError(Kind kind, std::string const& message) : std::runtime_error(message), mKind(kind) {}
    Kind kind() const { return mKind; }

private:
    Kind mKind;
};

// No connection of the pool came free in time: the database is busy, not unreachable.
class ConnectionsBusy : public std::runtime_error
{
public:
    ConnectionsBusy() : std::runtime_error("no database connection came free in time") {}
};

// How many connections one instance opens at most, and how long a request waits for one of them
// when all are in use. A database server serves a bounded number of connections to all its
// clients (PostgreSQL's max_connections): several instances must fit in it together.
struct PoolLimits
{
    static constexpr size_t kDefaultMostConnections = 20;
    size_t mostConnections = kDefaultMostConnections;
    std::chrono::milliseconds longestWait{5000};
};

class Connection
{
public:
    virtual ~Connection() = default;
    // Runs one statement; the rows it answers (none for most writes).
    virtual SqlRows run(std::string const& sql, std::vector<SqlValue> const& values = {}) = 0;
    // A statement whose rows are not needed: the engine may send it with the next one (or with the
    // commit), and tell its failure there.
    virtual void runLater(std::string const& sql, std::vector<SqlValue> const& values = {}) { run(sql, values); }
    // Several statements without values (schema changes).
    virtual void runScript(std::string const& sql) = 0;
    // BEGIN that takes the write lock at once where the engine has one.
    virtual void beginWrite() = 0;
    // Returns once the transaction is durable (the engine may commit it with others).
    virtual void commit() { run("COMMIT"); }
    virtual void rollback() { run("ROLLBACK"); }
};

enum class Dialect { Sqlite, Postgres };

class Database
{
public:
    virtual ~Database() = default;
    virtual Dialect dialect() const = 0;

    class Lease
    {
    public:
        Lease(Database* owner, std::unique_ptr<Connection> connection)
            : mOwner(owner), mConnection(std::move(connection))
        {
            ++takenOnThisThread();
        }
        // Leases handed out on the calling thread so far: whether a request reached the database.
        static uint64_t& takenOnThisThread()
        {
            thread_local uint64_t taken = 0;
            return taken;
        }
        Lease(Lease&&) = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease() { giveBackForNow(); }
        // The connection; none between giveBackForNow() and takeBack().
        Connection* operator->() const { return &**this; }
        Connection& operator*() const
        {
            if (!mConnection)
                throw std::logic_error("a database lease used while its connection is given back");
            return *mConnection;
        }
        // Gives the connection back while the holder waits for something else (a password
        // hash), so that waiting requests do not hold connections others need. Never inside a
        // transaction: its work would go on on another connection.
        void giveBackForNow()
        {
            if (mOwner && mConnection)
                mOwner->giveBack(std::move(mConnection));
        }
        // A connection from the pool again after giveBackForNow() (throws ConnectionsBusy as
        // acquire() does); nothing when the lease holds one.
        void takeBack()
        {
            if (!mConnection && mOwner)
                mConnection = std::move(mOwner->acquire().mConnection);
        }

    private:
        Database* mOwner;
        std::unique_ptr<Connection> mConnection;
    };

    // A connection of the pool: an idle one, a new one while fewer than the limit are open, else
    // the first given back within the limit's wait. Throws ConnectionsBusy when none came.
    virtual Lease acquire() = 0;
    // Before serving.
    virtual void setPoolLimits(PoolLimits const& limits) = 0;

    // Write transactions waiting for their turn, where the engine's writes take turns on one
    // connection and are committed in groups; 0 elsewhere.
    virtual size_t writersWaiting() { return 0; }

protected:
    virtual void giveBack(std::unique_ptr<Connection> connection) = 0;
};

// Opens "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Throws DatabaseError
// (Unreachable) when the database cannot be opened, std::invalid_argument for another scheme.
std::unique_ptr<Database> openDatabase(std::string const& url);

// The open files a pool of at most `connections` connections to `url`'s database holds: an
// SQLite connection its file, its write-ahead log and at times a temporary file (about 3; the
// writer is one more connection), a PostgreSQL one its socket.
size_t poolDescriptors(std::string const& url, size_t connections);

// A write transaction on one connection, rolled back unless committed.
class WriteTransaction
{
public:
    explicit WriteTransaction(Connection& connection) : mConnection(connection) { mConnection.beginWrite(); }
    ~WriteTransaction()
    {
        if (!mDone) {
            try {
                mConnection.rollback();
            } catch (...) {
            }
        }
    }
    WriteTransaction(WriteTransaction const&) = delete;
    WriteTransaction& operator=(WriteTransaction const&) = delete;
    void commit()
    {
        mConnection.commit();
        mDone = true;
    }

private:
    Connection& mConnection;
    bool mDone = false;
};

} // namespace quelm::service
