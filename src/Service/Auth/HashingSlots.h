#pragma once
// A password hash takes 64 MiB and a good part of a core for a tenth of a second or more, so only
// a few run at once, whatever the number of requests that ask: memory stays bounded. A request
// waits its turn for a bounded time, behind a bounded queue, and otherwise is turned away.
//
// Requests from clients the service has reason to trust (see PasswordChecks) wait in a lane of
// their own, which gets every slot given back before the other lane: a flood of guesses fills
// the other lane's queue and is turned away there, but never makes a known player wait behind it.
// Within a lane, requests from client addresses with fewer failed sign-ins go first, and a full
// queue takes a request with fewer than its worst waiter has, turning that one away instead: a
// spray's requests, each from an address with failures, neither keep a new player out of the
// queue nor go ahead of one in it.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace quelm::service {

class HashingSlots
{
public:
    // In the order they are served.
    enum class Lane { Trusted, Ordinary };

    // `mostWaiting`: in each lane.
    HashingSlots(unsigned int slots, unsigned int mostWaiting, std::chrono::milliseconds longestWait);

    // Held while one hash runs.
    class Slot
    {
    public:
        explicit Slot(HashingSlots& owner) : mOwner(&owner) {}
        Slot(Slot&& other) noexcept : mOwner(other.mOwner) { other.mOwner = nullptr; }
        Slot& operator=(Slot&&) = delete;
        ~Slot();

    private:
        HashingSlots* mOwner;
    };

    // A slot; none when the lane's queue is full of waiters with as few failures or fewer, when
    // none came free in time, or when a waiter with fewer failures took this one's place.
    // `failures`: those of the client's address so far.
    std::optional<Slot> acquire(Lane lane = Lane::Ordinary, unsigned int failures = 0);
    // Requests waiting in the lane now.
    unsigned int waiting(Lane lane);

private:
    static constexpr size_t kLanes = 2;
    struct Waiter
    {
        unsigned int failures = 0;
        uint64_t ticket = 0;
        bool turnedAway = false;
        // Served before `other`: fewer failures, then the one that came first.
        bool before(Waiter const& other) const
        {
            return failures != other.failures ? failures < other.failures : ticket < other.ticket;
        }
    };
    void release();
    // A slot is free and nobody waits in a lane served before `lane`.
    bool laneMayTake(size_t lane) const;
    Waiter* first(size_t lane) const;
    // Wakes the lane whose turn it is, when a slot is free.
    void wakeNext();

    unsigned int const mSlots;
    unsigned int const mMostWaiting;
    std::chrono::milliseconds const mLongestWait;
    std::mutex mMutex;
    std::condition_variable mFreed[kLanes];
    std::vector<Waiter*> mWaiting[kLanes];
    unsigned int mBusy = 0;
    uint64_t mTickets = 0;
};

} // namespace quelm::service
