// PostgreSQL through libpq: values always travel as parameters ($1, $2, ...), never inside the
// statement text. "?" placeholders of the shared statements are numbered here.

#include "Service/Storage/PostgresDatabase.h"
#include "Service/Storage/ConnectionPool.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cstdio>
#include <unordered_map>

namespace quelm::service {

namespace {

// The shared statements hold no "?" inside literals, so every "?" is a placeholder.
std::string numberPlaceholders(std::string const& sql)
{
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 1;
    for (char c : sql) {
        if (c == '?')
            out += "$" + std::to_string(next++);
        else
            out += c;
    }
    return out;
}

std::string textOf(SqlValue const& value)
{
    if (value.kind == SqlValue::Kind::Integer)
        return std::to_string(value.integer);
    if (value.kind == SqlValue::Kind::Real) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", value.real);
        return buffer;
    }
    return value.text;
}

// libpq's messages run over several lines; the log keeps one line per event.
std::string oneLine(char const* message)
{
    std::string line;
    bool blank = false;
    for (char const* c = message ? message : ""; *c; ++c) {
        bool const space = *c == '\n' || *c == '\t' || *c == ' ';
        if (space && !line.empty() && !blank)
            line += ' ';
        else if (!space)
            line += *c;
        blank = space;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line.empty() ? "connection lost" : line;
}

class PostgresConnection final : public Connection
{
public:
    explicit PostgresConnection(std::string const& conninfo) : mConn(PQconnectdb(conninfo.c_str()))
    {
        if (!mConn || PQstatus(mConn) != CONNECTION_OK) {
            std::string const message = mConn ? oneLine(PQerrorMessage(mConn)) : "out of memory";
            PQfinish(mConn);
            mConn = nullptr;
            throw DatabaseError(DatabaseError::Kind::Unreachable, message);
        }
        // Notices (an index that already exists, say) are not the service's log lines.
        PQsetNoticeProcessor(
            mConn, [](void*, char const*) {}, nullptr);
    }
    ~PostgresConnection() override { PQfinish(mConn); }

    bool healthy() const
    {
        return mConn && PQstatus(mConn) == CONNECTION_OK && PQtransactionStatus(mConn) == PQTRANS_IDLE;
    }

    // An idle connection has nothing to read (the service listens for no notifications): bytes
    // or an end of stream waiting on its socket are the server's goodbye (a restart, a session
    // ended by an administrator). One poll, no round trip.
    bool alive() const
    {
        if (!healthy())
            return false;
        pollfd socket{PQsocket(mConn), POLLIN, 0};
        return socket.fd >= 0 && ::poll(&socket, 1, 0) == 0;
    }

    SqlRows run(std::string const& sql, std::vector<SqlValue> const& values) override
    {
        std::vector<std::string> texts;
        std::vector<char const*> pointers;
        texts.reserve(values.size());
        for (auto const& value : values)
            texts.push_back(value.kind == SqlValue::Kind::Null ? std::string() : textOf(value));
        for (size_t i = 0; i < values.size(); ++i)
            pointers.push_back(values[i].kind == SqlValue::Kind::Null ? nullptr : texts[i].c_str());
        int const count = static_cast<int>(values.size());
        PGresult* result = nullptr;
        if (std::string const* name = prepared(sql, count))
            result = PQexecPrepared(mConn, name->c_str(), count, pointers.data(), nullptr, nullptr, 0);
        else
            result = PQexecParams(mConn, numberPlaceholders(sql).c_str(), count, nullptr, pointers.data(), nullptr,
                                  nullptr, 0);
        std::unique_ptr<PGresult, void (*)(PGresult*)> owner(result, PQclear);
        check(result);
        SqlRows rows;
        int const rowCount = PQntuples(result);
        int const columns = PQnfields(result);
        rows.rows.reserve(static_cast<size_t>(rowCount));
        for (int r = 0; r < rowCount; ++r) {
            SqlRow row(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c)
                if (!PQgetisnull(result, r, c))
                    row[static_cast<size_t>(c)] =
                        std::string(PQgetvalue(result, r, c), static_cast<size_t>(PQgetlength(result, r, c)));
            rows.rows.push_back(std::move(row));
        }
        return rows;
    }

    void runScript(std::string const& sql) override
    {
        PGresult* result = PQexec(mConn, sql.c_str());
        std::unique_ptr<PGresult, void (*)(PGresult*)> owner(result, PQclear);
        check(result);
    }

    void beginWrite() override { run("BEGIN", {}); }

private:
    // The service runs a small set of statements over and over: each is parsed and planned once
    // per connection and kept under a name (the composed list queries cost more to plan than to
    // run). Null for a statement that is not kept: transaction control, schema changes.
    std::string const* prepared(std::string const& sql, int valueCount)
    {
        if (auto found = mStatements.find(sql); found != mStatements.end())
            return &found->second;
        if (!isKeptStatement(sql))
            return nullptr;
        if (mStatements.size() >= kMostKeptStatements) {
            // Names are never reused, so that a failed DEALLOCATE leaves no name taken twice.
            PQclear(PQexec(mConn, "DEALLOCATE ALL"));
            mStatements.clear();
        }
        std::string name = "s" + std::to_string(++mLastStatement);
        PGresult* result = PQprepare(mConn, name.c_str(), numberPlaceholders(sql).c_str(), valueCount, nullptr);
        std::unique_ptr<PGresult, void (*)(PGresult*)> owner(result, PQclear);
        check(result);
        return &mStatements.emplace(sql, std::move(name)).first->second;
    }

    static bool isKeptStatement(std::string const& sql)
    {
        for (char const* verb : {"SELECT ", "INSERT ", "UPDATE ", "DELETE ", "WITH "})
            if (sql.starts_with(verb))
                return true;
        return false;
    }

    void check(PGresult* result)
    {
        ExecStatusType const status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return;
        if (PQstatus(mConn) != CONNECTION_OK)
            throw DatabaseError(DatabaseError::Kind::Unreachable, oneLine(PQerrorMessage(mConn)));
        char const* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        bool const constraint = state && state[0] == '2' && state[1] == '3';
        // The primary message only: the detail lines can quote stored values.
        char const* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        std::string const message = primary ? primary : "statement failed";
        throw DatabaseError(constraint ? DatabaseError::Kind::Constraint : DatabaseError::Kind::Other, message);
    }

    static constexpr size_t kMostKeptStatements = 128;

    PGconn* mConn;
    std::unordered_map<std::string, std::string> mStatements;
    uint64_t mLastStatement = 0;
};

class PostgresDatabase final : public PooledDatabase
{
public:
    explicit PostgresDatabase(std::string conninfo) : mConninfo(std::move(conninfo)) { giveBack(openConnection()); }
    Dialect dialect() const override { return Dialect::Postgres; }

protected:
    std::unique_ptr<Connection> openConnection() override { return std::make_unique<PostgresConnection>(mConninfo); }
    bool isReusable(Connection& connection) override { return static_cast<PostgresConnection&>(connection).healthy(); }
    bool isAlive(Connection& connection) override { return static_cast<PostgresConnection&>(connection).alive(); }

private:
    std::string mConninfo;
};

} // namespace

std::unique_ptr<Database> openPostgresDatabase(std::string const& conninfo)
{
    return std::make_unique<PostgresDatabase>(conninfo);
}

} // namespace quelm::service
