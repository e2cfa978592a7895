#pragma once
// A password hash takes 64 MiB and a good part of a core for a tenth of a second or more, so only
// a few run at once, whatever the number of requests that ask: memory stays bounded. A request
// waits its turn for a bounded time, behind a bounded queue, and otherwise is turned away.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace quelm::service {

class HashingSlots
{
public:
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

    // A slot; none when the queue is full or none came free in time.
    std::optional<Slot> acquire();

private:
    void release();

    unsigned int const mSlots;
    unsigned int const mMostWaiting;
    std::chrono::milliseconds const mLongestWait;
    std::mutex mMutex;
    std::condition_variable mFreed;
    unsigned int mBusy = 0;
    unsigned int mWaiting = 0;
};

} // namespace quelm::service
