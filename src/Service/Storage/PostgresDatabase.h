#pragma once

#include "Service/Storage/Database.h"

namespace quelm::service {
// `conninfo` is a libpq connection URI ("postgresql://user@host:port/db?host=/socket/dir").
std::unique_ptr<Database> openPostgresDatabase(std::string const& conninfo);
} // namespace quelm::service
