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

using ResultOwner = std::unique_ptr<PGresult, void (*)(PGresult*)>;

// A statement's values as libpq takes them (texts; null pointers for NULL).
struct BoundValues
{
    explicit BoundValues(std::vector<SqlValue> const& values)
    {
        texts.reserve(values.size());
        for (auto const& value : values)
            texts.push_back(value.kind == SqlValue::Kind::Null ? std::string() : textOf(value));
        for (size_t i = 0; i < values.size(); ++i)
            pointers.push_back(values[i].kind == SqlValue::Kind::Null ? nullptr : texts[i].c_str());
    }
    int count() const { return static_cast<int>(pointers.size()); }
    char const* const* data() const { return pointers.data(); }

    std::vector<std::string> texts;
    std::vector<char const*> pointers;
};

SqlRows rowsOf(PGresult* result)
{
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
        return mConn && PQstatus(mConn) == CONNECTION_OK && PQtransactionStatus(mConn) == PQTRANS_IDLE &&
               PQpipelineStatus(mConn) == PQ_PIPELINE_OFF && mQueued.empty();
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
        if (!mQueued.empty()) {
            mQueued.push_back(Statement{sql, values});
            return sendQueued();
        }
        BoundValues const bound(values);
        PGresult* result = nullptr;
        if (std::string const* name = preparedName(sql, bound.count()))
            result = PQexecPrepared(mConn, name->c_str(), bound.count(), bound.data(), nullptr, nullptr, 0);
        else
            result = PQexecParams(mConn, numberPlaceholders(sql).c_str(), bound.count(), nullptr, bound.data(),
                                  nullptr, nullptr, 0);
        ResultOwner const owner(result, PQclear);
        check(result);
        return rowsOf(result);
    }

    // Sent with the next statement whose answer is needed (or with the commit): one round trip
    // for both. Its failure is told there.
    void runLater(std::string const& sql, std::vector<SqlValue> const& values) override
    {
        mQueued.push_back(Statement{sql, values});
    }

    void runScript(std::string const& sql) override
    {
        if (!mQueued.empty())
            sendQueued();
        PGresult* result = PQexec(mConn, sql.c_str());
        ResultOwner const owner(result, PQclear);
        check(result);
    }

    // The BEGIN goes with the transaction's first statement.
    void beginWrite() override { runLater("BEGIN", {}); }

    void rollback() override
    {
        // A transaction whose BEGIN is still queued has sent nothing to undo.
        bool const begun = PQtransactionStatus(mConn) != PQTRANS_IDLE;
        mQueued.clear();
        if (begun)
            run("ROLLBACK", {});
    }

private:
    struct Statement
    {
        std::string sql;
        std::vector<SqlValue> values;
    };

    // The name of the statement prepared for `sql` on this connection, preparing it now (one
    // round trip, once); null for a statement that is not kept.
    std::string const* preparedName(std::string const& sql, int valueCount)
    {
        makeRoom(1);
        auto [name, fresh] = keptName(sql);
        if (!name || !fresh)
            return name;
        PGresult* result = PQprepare(mConn, name->c_str(), numberPlaceholders(sql).c_str(), valueCount, nullptr);
        ResultOwner const owner(result, PQclear);
        if (auto failure = errorOf(result)) {
            mStatements.erase(sql);
            throw *failure;
        }
        return name;
    }

    // The service runs a small set of statements over and over: each is parsed and planned once
    // per connection and kept under a name (the composed list queries cost more to plan than to
    // run). Null for a statement that is not kept (transaction control, schema changes); `fresh`
    // when the name is new and the statement still to be prepared under it.
    std::pair<std::string const*, bool> keptName(std::string const& sql)
    {
        if (auto found = mStatements.find(sql); found != mStatements.end())
            return {&found->second, false};
        if (!isKeptStatement(sql) || mStatements.size() >= kMostKeptStatements)
            return {nullptr, false};
        std::string name = "s" + std::to_string(++mLastStatement);
        return {&mStatements.emplace(sql, std::move(name)).first->second, true};
    }

    // Forgets every kept statement when `count` more would pass the bound.
    void makeRoom(size_t count)
    {
        if (mStatements.size() + count <= kMostKeptStatements)
            return;
        // Names are never reused, so that a failed DEALLOCATE leaves no name taken twice.
        PQclear(PQexec(mConn, "DEALLOCATE ALL"));
        mStatements.clear();
    }

    static bool isKeptStatement(std::string const& sql)
    {
        for (char const* verb : {"SELECT ", "INSERT ", "UPDATE ", "DELETE ", "WITH "})
            if (sql.starts_with(verb))
                return true;
        return false;
    }

    // The queued statements in one pipeline, one round trip: each runs in turn, and after a
    // failure the rest are skipped by the server. The rows of the last; the first failure thrown.
    SqlRows sendQueued()
    {
        std::vector<Statement> const statements = std::move(mQueued);
        mQueued.clear();
        // What was sent, in order: a statement (its index) or a preparation (of that statement).
        struct Sent
        {
            size_t statement;
            bool preparation;
        };
        std::vector<Sent> sent;
        makeRoom(statements.size());
        if (PQenterPipelineMode(mConn) != 1)
            throw lost();
        bool ok = true;
        for (size_t i = 0; i < statements.size() && ok; ++i) {
            Statement const& statement = statements[i];
            BoundValues const bound(statement.values);
            auto const [name, fresh] = keptName(statement.sql);
            if (name && fresh) {
                ok = PQsendPrepare(mConn, name->c_str(), numberPlaceholders(statement.sql).c_str(), bound.count(),
                                   nullptr) == 1;
                if (!ok) {
                    mStatements.erase(statement.sql);
                    break;
                }
                sent.push_back({i, true});
            }
            ok = name ? PQsendQueryPrepared(mConn, name->c_str(), bound.count(), bound.data(), nullptr, nullptr, 0) == 1
                      : PQsendQueryParams(mConn, numberPlaceholders(statement.sql).c_str(), bound.count(), nullptr,
                                          bound.data(), nullptr, nullptr, 0) == 1;
            if (ok)
                sent.push_back({i, false});
        }
        ok = PQpipelineSync(mConn) == 1 && ok;
        std::optional<DatabaseError> failure;
        SqlRows last;
        for (Sent const& item : sent) {
            PGresult* result = PQgetResult(mConn);
            if (!result) {
                ok = false;
                break;
            }
            ResultOwner const owner(result, PQclear);
            // Each statement's results end with a null.
            while (PGresult* extra = PQgetResult(mConn))
                PQclear(extra);
            std::optional<DatabaseError> error =
                PQresultStatus(result) == PGRES_PIPELINE_ABORTED
                    ? std::optional(DatabaseError(DatabaseError::Kind::Other, "skipped after a failure"))
                    : errorOf(result);
            if (error && item.preparation)
                mStatements.erase(statements[item.statement].sql);
            if (error && !failure && PQresultStatus(result) != PGRES_PIPELINE_ABORTED)
                failure = error;
            if (!error && !item.preparation && item.statement + 1 == statements.size())
                last = rowsOf(result);
        }
        if (ok) {
            PGresult* sync = PQgetResult(mConn);
            ok = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
            PQclear(sync);
        }
        if (!ok || PQexitPipelineMode(mConn) != 1)
            throw lost();
        if (failure)
            throw *failure;
        return last;
    }

    DatabaseError lost() const
    {
        return DatabaseError(DatabaseError::Kind::Unreachable,
                             PQstatus(mConn) == CONNECTION_OK ? "the server's answers were out of step"
                                                              : oneLine(PQerrorMessage(mConn)));
    }

    std::optional<DatabaseError> errorOf(PGresult* result) const
    {
        ExecStatusType const status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return std::nullopt;
        if (PQstatus(mConn) != CONNECTION_OK)
            return DatabaseError(DatabaseError::Kind::Unreachable, oneLine(PQerrorMessage(mConn)));
        char const* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        bool const constraint = state && state[0] == '2' && state[1] == '3';
        // The primary message only: the detail lines can quote stored values.
        char const* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        std::string const message = primary ? primary : "statement failed";
        return DatabaseError(constraint ? DatabaseError::Kind::Constraint : DatabaseError::Kind::Other, message);
    }

    void check(PGresult* result) const
    {
        if (auto failure = errorOf(result))
            throw *failure;
    }

    static constexpr size_t kMostKeptStatements = 128;

    PGconn* mConn;
    std::unordered_map<std::string, std::string> mStatements;
    uint64_t mLastStatement = 0;
    std::vector<Statement> mQueued;
};

class PostgresDatabase final : public PooledDatabase
{
public:
    explicit PostgresDatabase(std::string conninfo) : mConninfo(std::move(conninfo)) { keepOpened(openConnection()); }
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
