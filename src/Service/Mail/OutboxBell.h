#pragma once
// Wakes the mail sender's threads when there is work: a recorded request, a queued message. They
// need not poll often; they still look now and then for work other instances recorded and for
// retries. Each waiter keeps its own count of the rings it heard, so that one ring wakes them all.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace quelm::service {

class OutboxBell
{
public:
    void ring()
    {
        {
            std::lock_guard lock(mMutex);
            ++mRings;
        }
        mRung.notify_all();
    }

    // Returns after a ring since this waiter's last wait (`heard`, 0 at first), when `done()`
    // holds, or after `longest`.
    template <typename Done> void wait(uint64_t& heard, std::chrono::milliseconds longest, Done done)
    {
        std::unique_lock lock(mMutex);
        mRung.wait_for(lock, longest, [&] { return mRings != heard || done(); });
        heard = mRings;
    }

private:
    std::mutex mMutex;
    std::condition_variable mRung;
    uint64_t mRings = 0;
};

} // namespace quelm::service
