#pragma once
// Whether a database is the service's own, decided by reading it only, before anything is written
// to it. The service marks its databases (SQLite: the file header's application id; PostgreSQL:
// a table of its own name); databases made before the mark are recognised by their exact tables
// and step numbers and get the mark with their next migration.

#include "Service/Storage/Database.h"

#include <cstdint>

namespace quelm::service {

struct DatabaseOwnership
{
    enum class Kind {
        // No tables at all (PostgreSQL: nothing in any schema but the system's own, and no
        // schema but those and "public" and the current one): the service may make its own.
        Empty,
        // Carries the service's mark.
        Marked,
        // An earlier build's database, without the mark.
        Unmarked,
    };
    Kind kind = Kind::Empty;
    // The schema steps it has had.
    int64_t version = 0;
};

// Reads what `connection` holds. Throws DatabaseError: Other for another program's database (or
// one this service cannot tell for its own), Newer for the service's own of a newer schema than
// `latestVersion`, Damaged for the service's own whose step numbers make no sense. `name` says
// which database in the message.
DatabaseOwnership inspectDatabase(Connection& connection, Dialect dialect, std::string const& name,
                                  int64_t latestVersion);

// Puts the service's mark on the database, in the caller's write transaction; also makes the
// table of steps when it is missing.
void markDatabase(Connection& connection, Dialect dialect);

// SQLite's application id of the service's files ("Qulm").
inline constexpr int32_t kSqliteApplicationId = 0x51756C6D;

} // namespace quelm::service
