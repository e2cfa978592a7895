#pragma once
// Failed sign-ins counted per key (an e-mail address, a client address), kept in memory. A few
// failures are free; after them each further one locks the key for twice as long as the one
// before, up to a ceiling; a key whose last failure is older than the window is forgotten. A
// success does not clear the count: a player who signs in now and then would otherwise reset
// the count of whoever is guessing that player's password.

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quelm::service {

struct FailurePolicy
{
    unsigned int freeFailures = 5;
    double firstLockSeconds = 1;
    double longestLockSeconds = 15 * 60;
    double forgetAfterSeconds = 60 * 60;
};

class FailureCounters
{
public:
    explicit FailureCounters(FailurePolicy const& policy) : mPolicy(policy) {}

    FailurePolicy const& policy() const { return mPolicy; }

    // Seconds the key is still locked for at `now`; 0 when it may try.
    double lockedFor(std::string const& key, double now);
    // An attempt counted as failed ahead of its check.
    struct Attempt
    {
        // Seconds the key is locked for: the attempt was not counted.
        double lockedFor = 0;
        unsigned int failuresBefore = 0;
        double lastBefore = 0;
    };
    // Counts an attempt as failed, in one step with the lock check, unless the key is locked.
    Attempt countAttempt(std::string const& key, double now);
    // Takes back an attempt whose check then succeeded: the count, and the time of the last
    // failure where no attempt was counted since.
    void withdrawAttempt(std::string const& key, Attempt const& attempt);

private:
    struct Entry
    {
        unsigned int failures = 0;
        double last = 0;
    };
    double lockSeconds(unsigned int failures) const;
    double lockedForLocked(std::string const& key, double now) const;
    void forgetOld(double now);

public:
    // Keys remembered at most: past it, those whose failures are older than the window go, then
    // the half with the fewest failures.
    static constexpr size_t kMostKeys = 100000;

private:
    FailurePolicy const mPolicy;
    std::mutex mMutex;
    std::unordered_map<std::string, Entry> mEntries;
};

} // namespace quelm::service
