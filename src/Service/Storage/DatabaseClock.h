#pragma once
// The database's own clock. Timings that instances sharing a database must agree on (how long a
// claim lasts, when a retry is due, what the last minute held) are read from it rather than from
// each instance's clock, so that two instances' skew, or one instance's clock set back, cannot
// make them disagree.

#include "Service/Storage/Database.h"

#include <functional>

namespace quelm::service {

// Seconds since 1970 as the database tells them on `connection` (SQLite's: this machine's).
using DatabaseClock = std::function<double(Connection& connection, Dialect dialect)>;

double databaseNow(Connection& connection, Dialect dialect);

} // namespace quelm::service
