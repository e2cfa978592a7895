#pragma once
// The keys (NameKey.h) of names stored without them, made at start-up: names stored before keys
// were kept, by an older instance since, or alike another account's. Names already stored stay
// as they are, alike or not: each key is unique, so a stored name whose key another account holds
// keeps none (NULL) and is told to the log, at every start, as long as that lasts. Keys made
// with another recipe or ICU than this program's are all made again.

#include "Service/Storage/Database.h"

#include <cstddef>
#include <functional>
#include <string>

namespace quelm::service {

using LogLineWriter = std::function<void(std::string const&)>;

// The most stored names alike another account's told at one start; a last line counts the others.
inline constexpr size_t kMostAlikeNamesLogged = 20;

// Forgets the keys when they were made with another recipe or ICU (telling `log`), gives every
// account without its name keys those no other account holds, in the order of the accounts' ids,
// and writes to `log` (when given) one line per account left without one.
void keepNameKeys(Connection& connection, LogLineWriter const& log);

} // namespace quelm::service
