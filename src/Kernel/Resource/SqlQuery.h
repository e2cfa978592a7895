#pragma once
// One prepared SQLite statement on a connection somebody else owns: prepared once, then bound by
// named parameter (text or blob, copied by SQLite), stepped, read by column name and reset for
// the next use. Every failure is logged with the call, the result code, SQLite's message and
// the SQL; callers see only the results (no row, no data). Values only ever reach SQL through
// bound parameters.

#include "Common/onSdbmHashedString.h"
#include "Kernel/Resource/SqliteHandles.h"

#include <sqlite3.h>

#include <string>
#include <vector>

class SqlQuery
{
public:
    SqlQuery() = default;
    SqlQuery(sqlite3* dbHandle, char const* queryString);
    ~SqlQuery();
    SqlQuery(SqlQuery const&) = delete;
    SqlQuery& operator=(SqlQuery const&) = delete;

    // Finalizes what was held and prepares `queryString` (kept by pointer: pass a constant).
    void reset(sqlite3* dbHandle, char const* queryString);

    // Binds to ":<namedParameter>".
    void bind(char const* namedParameter, std::string const& value);
    void bind(char const* namedParameter, void const* value, unsigned int valueSize);

    // Steps once: true when a row is current. A statement that has run to its end is reset at
    // once (and answers false).
    bool execute();
    void resetQuery();

    // Position of a result column by name; one past the last column when there is none.
    int safeGetColumnIndex(char const* name) const;
    // The current row's bytes of the column, borrowed from SQLite until the next step or reset.
    void getBlob(char const* name, char const*& data, unsigned int& size);

    void destroyQueryNow();

    int getLastResult() const { return mLastResult; }
    bool isPrepared() const { return mCompiledStatement != nullptr; }

private:
    int safeGetParamIndex(char const* namedParameter) const;
    void logFailure(char const* call, int result) const;

    int mLastResult = 0;
    sqlite3* mDbHandle = nullptr;
    SqliteStatementPtr mCompiledStatement;
    char const* mQueryString = nullptr;
    std::vector<onSdbmHashedString> mColumns;
};
