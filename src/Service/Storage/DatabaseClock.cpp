#include "Service/Storage/DatabaseClock.h"

namespace quelm::service {

double databaseNow(Connection& connection, Dialect dialect)
{
    // clock_timestamp(): the time of the reading, not of the transaction's start (a claim may
    // wait for a lock first).
    char const* const sql = dialect == Dialect::Postgres ? "SELECT EXTRACT(EPOCH FROM clock_timestamp())::float8"
                                                         : "SELECT (julianday('now') - 2440587.5) * 86400.0";
    return connection.run(sql).real(0, 0);
}

} // namespace quelm::service
