/*
 * Keeps the latest sign-in time of each e-mail and address pair under one mutex, which signedIn()
 * and knownFor() take before calling the helpers, as these lock nothing themselves. Expired pairs
 * stay until a new pair meets a full table, so lookups judge age themselves and renew nothing.
 */
#include "Service/Auth/KnownClients.h"

#include <algorithm>
#include <vector>

namespace quelm::service {

namespace {
std::string pairKey(std::string const& emailKey, std::string const& addressKey) { return emailKey + '\n' + addressKey; }
} // namespace

void KnownClients::note(Table& table, std::string key, double now)
{
    // Refreshing a pair already present adds no entry, so it purges nothing.
    if (table.size() >= kMostEntries && !table.count(key)) {
        std::erase_if(table, [now](auto const& entry) { return now - entry.second > kForgetAfterSeconds; });
        if (table.size() >= kMostEntries) {
            // Still full: the older half goes.
            std::vector<double> times;
            times.reserve(table.size());
            for (auto const& entry : table)
                times.push_back(entry.second);
            auto const middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
            std::nth_element(times.begin(), middle, times.end());
            double const cut = *middle;
            // Times equal to the cut go too: of 1, 2, 3, 4 the cut is 3 and only 4 stays; if all
            // are equal, the table empties.
            std::erase_if(table, [cut](auto const& entry) { return entry.second <= cut; });
        }
    }
    double& last = table[std::move(key)];
    // Callers may take the lock out of time order; an earlier `now` must not shorten a pair's
    // month.
    last = std::max(last, now);
}

bool KnownClients::known(Table const& table, std::string const& key, double now)
{
    auto const found = table.find(key);
    return found != table.end() && now - found->second <= kForgetAfterSeconds;
}

void KnownClients::signedIn(std::string const& emailKey, std::string const& addressKey, double now)
{
    std::lock_guard lock(mMutex);
    note(mPairs, pairKey(emailKey, addressKey), now);
}

bool KnownClients::knownFor(std::string const& emailKey, std::string const& addressKey, double now)
{
    std::lock_guard lock(mMutex);
    return known(mPairs, pairKey(emailKey, addressKey), now);
}

} // namespace quelm::service
