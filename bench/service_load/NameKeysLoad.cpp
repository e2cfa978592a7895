/*
 * Times migrate() on a database whose tables are already there, so the seconds are chiefly the
 * making of keys: once after seeding the names and once after changing the stored recipe.
 */
#include "NameKeysLoad.h"

#include "SearchLoad.h"
#include "Service/Storage/Migrations.h"

#include <chrono>
#include <cstdio>

using namespace quelm::service;

namespace {

constexpr int64_t kAccounts = 100000;

double secondsToMigrate(Database& database)
{
    auto const start = std::chrono::steady_clock::now();
    migrate(database);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

void runNameKeys(char const* label, std::string const& url)
{
    auto database = openDatabase(url);
    // Creates the tables the seeding needs, outside the timing.
    migrate(*database);
    seedSearchAccounts(*database, kAccounts);
    double const fresh = secondsToMigrate(*database);
    // A recipe differing from the service's own makes the next migration replace the keys just
    // made.
    database->acquire()->run("UPDATE name_keys_made_with SET recipe = 'another recipe'");
    double const again = secondsToMigrate(*database);
    std::printf("%-26s keys of %lld stored names made at start-up: %.1f s without keys, %.1f s made again\n", label,
                static_cast<long long>(kAccounts), fresh, again);
    std::fflush(stdout);
}
