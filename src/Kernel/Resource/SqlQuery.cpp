/*
 * Wraps the life of one SQLite statement: prepare, bind, step, read, reset. Preparing also records
 * the hashed names of the result columns, which later turn a column name into an index. The last
 * step's result code is the state that ties the calls together, as column data is handed out only
 * while that code says a row is current. Failures are logged and not thrown, so a caller checks
 * isPrepared() or the results.
 */
#include "Kernel/Resource/SqlQuery.h"

#include "Host/Foundation/Format.h"
#include "Host/Foundation/Log.h"

#include <cstring>

SqlQuery::SqlQuery(sqlite3* dbHandle, char const* queryString) { reset(dbHandle, queryString); }

SqlQuery::~SqlQuery() = default;

void SqlQuery::logFailure(char const* call, int result) const
{
    ns::logWarning("Failed executing: %s", call);
    ns::logWarning("   Result code: %d", result);
    // SQLite keeps only the latest message per connection, so this must run before another call on
    // the same connection.
    ns::logWarning("   %s", mDbHandle ? sqlite3_errmsg(mDbHandle) : "no database");
    ns::logWarning("   in query: %s", mQueryString ? mQueryString : "");
}

void SqlQuery::reset(sqlite3* dbHandle, char const* queryString)
{
    // The old statement goes first, and the column names and last result with it, so a failed
    // prepare leaves nothing stale to read.
    mCompiledStatement.reset();
    mQueryString = queryString;
    mDbHandle = dbHandle;
    mLastResult = 0;
    mColumns.clear();
    if (!dbHandle) {
        // No connection (the database did not open): nothing can be prepared.
        logFailure("sqlite3_prepare_v2(dbHandle, queryString, queryLength, &mCompiledStatement, NULL)", SQLITE_MISUSE);
        return;
    }
    int const queryLength = queryString ? static_cast<int>(std::strlen(queryString)) : 0;
    sqlite3_stmt* prepared = nullptr;
    int result = sqlite3_prepare_v2(dbHandle, queryString ? queryString : "", queryLength, &prepared, nullptr);
    // Owned from here on, whatever the result. An empty SQL text prepares with SQLITE_OK but
    // yields no statement, so isPrepared() stays false.
    SqliteStatementPtr statement(prepared);
    if (result != SQLITE_OK)
        logFailure("sqlite3_prepare_v2(dbHandle, queryString, queryLength, &mCompiledStatement, NULL)", result);
    else
        mCompiledStatement = std::move(statement);
    int const columns = mCompiledStatement ? sqlite3_column_count(mCompiledStatement.get()) : 0;
    for (int i = 0; i < columns; ++i)
        mColumns.emplace_back(sqlite3_column_name(mCompiledStatement.get(), i));
}

int SqlQuery::safeGetParamIndex(char const* namedParameter) const
{
    // SQLite's parameter names include the colon, so "key" is looked up as ":key". Its indexes
    // start at 1, which leaves 0 free to mean not found.
    std::string name = ns::format(":%s", namedParameter ? namedParameter : "");
    int index = mCompiledStatement ? sqlite3_bind_parameter_index(mCompiledStatement.get(), name.c_str()) : 0;
    if (index == 0)
        ns::logWarning("Invalid named parameter in query: %s", mQueryString ? mQueryString : "");
    return index;
}

void SqlQuery::bind(char const* namedParameter, std::string const& value)
{
    int index = safeGetParamIndex(namedParameter);
    // The length of -1 makes SQLite read up to the first zero byte, so text with an embedded zero
    // is cut there; such data belongs in the blob overload.
    int result = sqlite3_bind_text(mCompiledStatement.get(), index, value.c_str(), -1, SQLITE_TRANSIENT);
    if (result != SQLITE_OK)
        logFailure(
            "sqlite3_bind_text(mCompiledStatement.get(), safeGetParamIndex(namedParameter), [value UTF8String], -1, "
            "SQLITE_TRANSIENT)",
            result);
}

void SqlQuery::bind(char const* namedParameter, void const* value, unsigned int valueSize)
{
    int index = safeGetParamIndex(namedParameter);
    // A zero-length blob still binds as a blob, never as NULL (the column is NOT NULL).
    static char const empty = 0;
    // SQLite binds NULL when given a null pointer, hence the address of `empty`. Only one byte
    // lies behind it, so a null value must come with size 0.
    int result = sqlite3_bind_blob(mCompiledStatement.get(), index, value ? value : &empty, static_cast<int>(valueSize),
                                   SQLITE_TRANSIENT);
    if (result != SQLITE_OK)
        logFailure("sqlite3_bind_blob(mCompiledStatement.get(), safeGetParamIndex(namedParameter), value, valueSize, "
                   "SQLITE_TRANSIENT)",
                   result);
}

// On a row the statement stays open for getBlob, and a caller that stops there must call
// resetQuery before binding again, since SQLite refuses to bind to a running statement. Both the
// end and a failure answer false; getLastResult() tells them apart, being 0 after the end and the
// error code after a failure.
bool SqlQuery::execute()
{
    mLastResult = sqlite3_step(mCompiledStatement.get());
    if (mLastResult != SQLITE_OK && mLastResult != SQLITE_ROW && mLastResult != SQLITE_DONE) {
        ns::logWarning("Failed stepping query");
        ns::logWarning("   Result code: %d", mLastResult);
        ns::logWarning("   %s", mDbHandle ? sqlite3_errmsg(mDbHandle) : "no database");
        ns::logWarning("   in query: %s", mQueryString ? mQueryString : "");
    }
    if (mLastResult == SQLITE_DONE) {
        resetQuery();
        return false;
    }
    return mLastResult == SQLITE_ROW;
}

void SqlQuery::resetQuery()
{
    // Bound values survive a reset, so a parameter not bound again keeps its previous value. After
    // a failed step, sqlite3_reset returns that step's error once more, and it is logged a second
    // time.
    int result = sqlite3_reset(mCompiledStatement.get());
    if (result != SQLITE_OK)
        logFailure("sqlite3_reset(mCompiledStatement.get())", result);
    mLastResult = 0;
}

int SqlQuery::safeGetColumnIndex(char const* name) const
{
    onSdbmHashedString hash(name);
    for (size_t i = 0; i < mColumns.size(); ++i)
        if (mColumns[i] == hash)
            return static_cast<int>(i);
    ns::logWarning("Invalid column name in result-set for: %s", mQueryString ? mQueryString : "");
    // With two columns, an unknown name gives 2, which getBlob rejects by its range check.
    return static_cast<int>(mColumns.size());
}

void SqlQuery::getBlob(char const* name, char const*& data, unsigned int& size)
{
    int index = safeGetColumnIndex(name);
    // Needs a preceding execute() that returned true; otherwise the caller gets null and 0.
    if (!mCompiledStatement || mLastResult != SQLITE_ROW || index >= static_cast<int>(mColumns.size())) {
        data = nullptr;
        size = 0;
        return;
    }
    // Fetched before the byte count, because asking for the blob may convert the value and change
    // its length. SQLite returns null for a zero-length blob, so an empty value looks the same as
    // no data.
    data = static_cast<char const*>(sqlite3_column_blob(mCompiledStatement.get(), index));
    int bytes = sqlite3_column_bytes(mCompiledStatement.get(), index);
    size = bytes > 0 ? static_cast<unsigned int>(bytes) : 0;
    if (!data)
        size = 0;
}

void SqlQuery::destroyQueryNow()
{
    // Lets the owner finalize the statement before closing the connection. Afterwards isPrepared()
    // is false until reset() prepares a new one.
    mCompiledStatement.reset();
    mDbHandle = nullptr;
    mQueryString = nullptr;
}
