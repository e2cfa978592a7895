#pragma once
// The character search at scale: seeds a database with many accounts, then measures searches
// from several clients at once.

#include "Service/Storage/Database.h"

#include <cstdint>
#include <string>

// Adds `accounts` accounts named from syllables (unique, as a name must be; some with a number
// after an underscore), in an order that scatters neighbouring names, straight into the database, then its statistics
// as a running server keeps them.
void seedSearchAccounts(quelm::service::Database& database, int64_t accounts);

// `requests` searches from `connections` clients on kept connections: substrings of existing
// names (3 to 6 characters), whole names, queries nothing matches, 1 and 2 characters, the empty
// query and wildcard characters taken literally; mostly first pages, some the next two. Prints
// the latency of each kind and of all together.
void measureSearches(char const* label, int port, int64_t accounts, size_t requests, int connections);
