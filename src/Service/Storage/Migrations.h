#pragma once
// The schema, as numbered steps run in order at start-up. A database remembers the steps it has
// had (schema_migrations); several instances starting on one PostgreSQL database take turns.
// Only an empty database or the service's own is migrated (DatabaseOwnership.h).

#include "Service/Storage/Database.h"
#include "Service/Storage/StoredNameKeys.h"

#include <string>

namespace quelm::service {

// Brings the schema up to the newest step; returns that step's number. Throws DatabaseError for
// another program's database, one of a newer schema, one whose accounts' e-mails a step would make
// unique but share a key (SharedEmailKeys.h), or a failed step, having changed nothing. Then
// keeps the names' keys (StoredNameKeys.h), telling `log` of the stored names that look alike.
int migrate(Database& database, LogLineWriter const& log = {});
// The same up to step `version` only (tests make earlier builds' databases with it); returns the
// step the database is at.
int64_t migrateTo(Database& database, int64_t version, LogLineWriter const& log = {});
// The newest step this program knows.
int latestSchemaVersion();
// The step that makes e-mails unique by emailKey() (EmailKey.h) on both engines.
inline constexpr int64_t kFoldedEmailKeyStep = 13;
// The step that adds the names' keys (NameKey.h).
inline constexpr int64_t kNameKeyStep = 16;
// The step that adds their third key, of the name in capitals; the keys are kept from it on.
inline constexpr int64_t kNameCapitalsKeyStep = 18;

// A friendship's two ends, lower id first: the key of the unique index that holds A-B and B-A
// as one pair, and the conflict target of the statements that rely on it.
inline constexpr char const* kFriendshipPair =
    "(CASE WHEN requester_id < target_id THEN requester_id ELSE target_id END), "
    "(CASE WHEN requester_id < target_id THEN target_id ELSE requester_id END)";

} // namespace quelm::service
