#include "Service/Auth/HashingSlots.h"

namespace quelm::service {

HashingSlots::HashingSlots(unsigned int slots, unsigned int mostWaiting, std::chrono::milliseconds longestWait)
    : mSlots(slots), mMostWaiting(mostWaiting), mLongestWait(longestWait)
{}

HashingSlots::Slot::~Slot()
{
    if (mOwner)
        mOwner->release();
}

std::optional<HashingSlots::Slot> HashingSlots::acquire()
{
    std::unique_lock lock(mMutex);
    if (mBusy >= mSlots) {
        if (mWaiting >= mMostWaiting)
            return std::nullopt;
        ++mWaiting;
        bool const freed = mFreed.wait_for(lock, mLongestWait, [this] { return mBusy < mSlots; });
        --mWaiting;
        if (!freed)
            return std::nullopt;
    }
    ++mBusy;
    return Slot(*this);
}

void HashingSlots::release()
{
    {
        std::lock_guard lock(mMutex);
        --mBusy;
    }
    mFreed.notify_one();
}

} // namespace quelm::service
