/*
 * Opens the SQLite database at `path`, creating the file if missing.
 */
#pragma once

#include "Service/Storage/Database.h"

namespace quelm::service {
std::unique_ptr<Database> openSqliteDatabase(std::string const& path);
}
