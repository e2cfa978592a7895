#include "Service/Auth/FailureCounters.h"

#include <algorithm>
#include <cmath>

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
}

void FailureCounters::forgetOld(double now)
{
    std::erase_if(mEntries, [&](auto const& item) { return now - item.second.last > mPolicy.forgetAfterSeconds; });
    // Still full: a flood of keys, each of which cost a full hash. Forgetting them all bounds the
    // memory; the hashing slots still bound the rate.
    if (mEntries.size() >= kMostKeys)
        mEntries.clear();
}

} // namespace quelm::service
