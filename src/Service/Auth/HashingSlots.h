#pragma once
// A password hash takes 64 MiB and a good part of a core for a tenth of a second or more, so only
// a few run at once, whatever the number of requests that ask: memory stays bounded. A request
// waits its turn for a bounded time, behind a bounded queue, and otherwise is turned away.
//
// Requests from clients the service has reason to trust (see PasswordChecks) wait in a lane of
// their own, which gets every slot given back before the other lane: a flood of guesses fills
// the other lane's queue and is turned away there, but never makes a known player wait behind it.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace quelm::service {

class HashingSlots
{
public:
    enum class Lane { Ordinary, Trusted };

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

    // A slot; none when the lane's queue is full or none came free in time.
    std::optional<Slot> acquire(Lane lane = Lane::Ordinary);
    // Requests waiting in the lane now.
    unsigned int waiting(Lane lane);

private:
    void release();
    bool mayTake(Lane lane) const { return mBusy < mSlots && (lane == Lane::Trusted || mWaitingTrusted == 0); }

    unsigned int const mSlots;
    unsigned int const mMostWaiting;
    std::chrono::milliseconds const mLongestWait;
    std::mutex mMutex;
    std::condition_variable mFreedForTrusted;
    std::condition_variable mFreedForOrdinary;
    unsigned int mBusy = 0;
    unsigned int mWaitingTrusted = 0;
    unsigned int mWaitingOrdinary = 0;
};

} // namespace quelm::service
