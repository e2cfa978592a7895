#pragma once
// Wakes the mail sender when a request has put a message in the outbox, so that it need not
// poll often; it still looks now and then for messages other instances queued and for retries.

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

    // Returns after a ring since the last wait, when `done()` holds, or after `longest`.
    template <typename Done> void wait(std::chrono::milliseconds longest, Done done)
    {
        std::unique_lock lock(mMutex);
        mRung.wait_for(lock, longest, [&] { return mRings != mHeard || done(); });
        mHeard = mRings;
    }

private:
    std::mutex mMutex;
    std::condition_variable mRung;
    uint64_t mRings = 0;
    uint64_t mHeard = 0;
};

} // namespace quelm::service
