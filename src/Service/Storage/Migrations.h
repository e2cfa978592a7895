#pragma once
// The schema, as numbered steps run in order at start-up. A database remembers the steps it has
// had (schema_migrations); several instances starting on one PostgreSQL database take turns.

#include "Service/Storage/Database.h"

namespace quelm::service {

// Brings the schema up to the newest step; returns that step's number.
int migrate(Database& database);
// The newest step this program knows.
int latestSchemaVersion();

} // namespace quelm::service
