#pragma once
// Owners of SQLite handles: a prepared statement is finalized when its owner goes.

#include <sqlite3.h>

#include <memory>

struct SqliteStatementDeleter
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

using SqliteStatementPtr = std::unique_ptr<sqlite3_stmt, SqliteStatementDeleter>;
