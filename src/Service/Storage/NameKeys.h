#pragma once
// The keys of names stored without one (before keys were kept, or by an older instance since),
// made at start-up, and the stored names that look alike told to the log. Names already stored
// stay as they are, alike or not: each row holds its rank among the rows of its key (0 for the
// first by id, and for every name stored since), and only (key, rank) is unique, so that two
// new names with one key clash in the database too while the old pairs stay.

#include "Service/Storage/Database.h"

#include <cstddef>
#include <functional>
#include <string>

namespace quelm::service {

using LogLineWriter = std::function<void(std::string const&)>;

// The most pairs of alike names told at one start-up; a last line counts the others.
inline constexpr size_t kMostAlikeNamesLogged = 20;

// Gives every account without a name key its key and rank, then writes to `log` (when given)
// one line per stored name that looks like an earlier account's, at most kMostAlikeNamesLogged.
void keepNameKeys(Connection& connection, LogLineWriter const& log);

} // namespace quelm::service
