// Linked into the service program that the game's end-to-end and profile tests start: the same
// program, hashing passwords at libsodium's least cost. Each first launch creates, signs in and
// re-checks several accounts, and at the program's interactive cost (64 MiB and a tenth of a
// CPU-second a hash, several seconds on a loaded machine) hashing was about half of those
// tests' CPU. They check the game's screens and saves, nothing of what a hash costs; the
// service's own tests check that with the shipped program.
#include "Service/Auth/Secrets.h"

namespace {

// Before main: the program reads the cost only when it hashes, long after start-up.
[[maybe_unused]] bool const quickHashes =
    (quelm::service::setPasswordHashCost(quelm::service::PasswordHashCost::Least), true);

} // namespace
