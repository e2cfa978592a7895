#include "Service/Auth/HashingSlots.h"

namespace quelm::service {

HashingSlots::HashingSlots(unsigned int slots, unsigned int mostWaiting, std::chrono::milliseconds longestWait)
    : mSlots(slots == 0 ? 1 : slots), mMostWaiting(mostWaiting), mLongestWait(longestWait)
{}

HashingSlots::Slot::~Slot()
{
    if (mOwner)
        mOwner->release();
}

std::optional<HashingSlots::Slot> HashingSlots::acquire(Lane lane)
{
    std::unique_lock lock(mMutex);
    if (!mayTake(lane)) {
        bool const trusted = lane == Lane::Trusted;
        unsigned int& waiting = trusted ? mWaitingTrusted : mWaitingOrdinary;
        if (waiting >= mMostWaiting)
            return std::nullopt;
        ++waiting;
        bool const freed = (trusted ? mFreedForTrusted : mFreedForOrdinary).wait_for(lock, mLongestWait, [this, lane] {
            return mayTake(lane);
        });
        --waiting;
        // The last trusted waiter gone without a slot: a slot it kept from the other lane may be free.
        bool const wakeOrdinary = trusted && mWaitingTrusted == 0 && mBusy + (freed ? 1 : 0) < mSlots;
        if (wakeOrdinary)
            mFreedForOrdinary.notify_one();
        if (!freed)
            return std::nullopt;
    }
    ++mBusy;
    return Slot(*this);
}

unsigned int HashingSlots::waiting(Lane lane)
{
    std::lock_guard lock(mMutex);
    return lane == Lane::Trusted ? mWaitingTrusted : mWaitingOrdinary;
}

void HashingSlots::release()
{
    bool trustedWaiting = false;
    {
        std::lock_guard lock(mMutex);
        --mBusy;
        trustedWaiting = mWaitingTrusted > 0;
    }
    (trustedWaiting ? mFreedForTrusted : mFreedForOrdinary).notify_one();
}

} // namespace quelm::service
