/*
 * Chooses the database engine by the prefix of the URL, and estimates the file descriptors a pool
 * needs by the same SQLite prefix.
 */
#include "Service/Storage/Database.h"
#include "Service/Storage/PostgresDatabase.h"
#include "Service/Storage/SqliteDatabase.h"

#include <stdexcept>

namespace quelm::service {

std::unique_ptr<Database> openDatabase(std::string const& url)
{
    if (url.rfind("sqlite:", 0) == 0) {
        // 7 is the length of "sqlite:", so "sqlite:data.db" opens "data.db".
        std::string const path = url.substr(7);
        if (path.empty())
            throw std::invalid_argument("the sqlite: database names no file");
        return openSqliteDatabase(path);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return openPostgresDatabase(url);
    throw std::invalid_argument("unknown database kind (use sqlite:PATH or postgresql://...)");
}

size_t poolDescriptors(std::string const& url, size_t connections)
{
    constexpr size_t kSqliteConnectionFiles = 3;
    // Counts one connection beyond the pool's: 4 connections give (4 + 1) * 3 = 15.
    if (url.rfind("sqlite:", 0) == 0)
        return (connections + 1) * kSqliteConnectionFiles;
    return connections;
}

} // namespace quelm::service
