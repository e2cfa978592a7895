#pragma once
// The schema, as numbered steps run in order at start-up. A database remembers the steps it has
// had (schema_migrations); several instances starting on one PostgreSQL database take turns.

#include "Service/Storage/Database.h"

namespace quelm::service {

// Brings the schema up to the newest step; returns that step's number.
int migrate(Database& database);
// The newest step this program knows.
int latestSchemaVersion();

// Throws DatabaseError unless the database is empty or has the service's schema table: another
// program's database is never adopted. `name` says which database in the message.
void refuseForeignDatabase(Connection& connection, Dialect dialect, std::string const& name);

// A friendship's two ends, lower id first: the key of the unique index that holds A-B and B-A
// as one pair, and the conflict target of the statements that rely on it.
inline constexpr char const* kFriendshipPair =
    "(CASE WHEN requester_id < target_id THEN requester_id ELSE target_id END), "
    "(CASE WHEN requester_id < target_id THEN target_id ELSE requester_id END)";

} // namespace quelm::service
