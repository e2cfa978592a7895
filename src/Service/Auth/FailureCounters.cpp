#include "Service/Auth/FailureCounters.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace quelm::service {

double FailureCounters::lockSeconds(unsigned int failures) const
{
    if (failures < mPolicy.freeFailures)
        return 0;
    // Doubling from the first lock; the exponent is bounded before it can overflow.
    unsigned int const doublings = std::min(failures - mPolicy.freeFailures, 30u);
    return std::min(mPolicy.longestLockSeconds, mPolicy.firstLockSeconds * std::ldexp(1.0, static_cast<int>(doublings)));
}

double FailureCounters::lockedForLocked(std::string const& key, double now) const
{
    auto const found = mEntries.find(key);
    if (found == mEntries.end())
        return 0;
    // `now` may be earlier than the last failure: a check that read the clock just before one
    // made at once from the same address, or a clock set back. Below the free failures that is
    // no lock, and a lock never lasts longer than its own length.
    double const lock = lockSeconds(found->second.failures);
    if (lock <= 0)
        return 0;
    return std::clamp(found->second.last + lock - now, 0.0, lock);
}

double FailureCounters::lockedFor(std::string const& key, double now)
{
    std::lock_guard lock(mMutex);
    return lockedForLocked(key, now);
}

FailureCounters::Attempt FailureCounters::countAttempt(std::string const& key, double now)
{
    std::lock_guard lock(mMutex);
    if (double const locked = lockedForLocked(key, now); locked > 0)
        return {locked};
    if (mEntries.size() >= kMostKeys && !mEntries.count(key))
        forgetOld(now);
    Entry& entry = mEntries[key];
    if (now - entry.last > mPolicy.forgetAfterSeconds)
        entry.failures = 0;
    Attempt const attempt{0, entry.failures, entry.last};
    ++entry.failures;
    entry.last = std::max(entry.last, now);
    return attempt;
}

void FailureCounters::withdrawAttempt(std::string const& key, Attempt const& attempt)
{
    std::lock_guard lock(mMutex);
    auto const found = mEntries.find(key);
    if (found == mEntries.end() || found->second.failures == 0)
        return;
    if (--found->second.failures == attempt.failuresBefore)
        found->second.last = attempt.lastBefore;
    // An entry only this attempt made (one answered busy, say) holds nothing: a flood of such
    // keys must not fill the table.
    if (found->second.failures == 0 && attempt.failuresBefore == 0)
        mEntries.erase(found);
}

void FailureCounters::forgetOld(double now)
{
    std::erase_if(mEntries, [&](auto const& item) { return now - item.second.last > mPolicy.forgetAfterSeconds; });
    if (mEntries.size() < kMostKeys)
        return;
    // Still full: a flood of keys. The half with the fewest failures goes, so that a flood of
    // fresh keys bounds the memory without erasing the locks of a key guessed at heavily.
    std::vector<unsigned int> failures;
    failures.reserve(mEntries.size());
    for (auto const& item : mEntries)
        failures.push_back(item.second.failures);
    auto const middle = failures.begin() + static_cast<std::ptrdiff_t>(failures.size() / 2);
    std::nth_element(failures.begin(), middle, failures.end());
    unsigned int const cut = *middle;
    std::erase_if(mEntries, [cut](auto const& item) { return item.second.failures <= cut; });
}

} // namespace quelm::service
