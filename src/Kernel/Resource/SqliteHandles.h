#pragma once
// Owners of SQLite handles: a prepared statement is finalized and a connection closed when its
// owner goes. Statements must go before the connection they were prepared on.

#include <sqlite3.h>

#include <memory>

struct SqliteStatementDeleter
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

using SqliteStatementPtr = std::unique_ptr<sqlite3_stmt, SqliteStatementDeleter>;

struct SqliteDatabaseDeleter
{
    void operator()(sqlite3* database) const { sqlite3_close(database); }
};

using SqliteDatabasePtr = std::unique_ptr<sqlite3, SqliteDatabaseDeleter>;
