#include "Service/Auth/HashingSlots.h"

#include <algorithm>

namespace quelm::service {

HashingSlots::HashingSlots(unsigned int slots, unsigned int mostWaiting, std::chrono::milliseconds longestWait)
    : mSlots(slots == 0 ? 1 : slots), mMostWaiting(mostWaiting), mLongestWait(longestWait)
{}

HashingSlots::Slot::~Slot()
{
    if (mOwner)
        mOwner->release();
}

bool HashingSlots::laneMayTake(size_t lane) const
{
    if (mBusy >= mSlots)
        return false;
    for (size_t before = 0; before < lane; ++before)
        if (!mWaiting[before].empty())
            return false;
    return true;
}

HashingSlots::Waiter* HashingSlots::first(size_t lane) const
{
    auto const& waiting = mWaiting[lane];
    if (waiting.empty())
        return nullptr;
    return *std::min_element(waiting.begin(), waiting.end(), [](Waiter* a, Waiter* b) { return a->before(*b); });
}

void HashingSlots::wakeNext()
{
    if (mBusy >= mSlots)
        return;
    for (size_t lane = 0; lane < kLanes; ++lane)
        if (!mWaiting[lane].empty()) {
            // Each waiter checks whether it is the lane's first.
            mFreed[lane].notify_all();
            return;
        }
}

std::optional<HashingSlots::Slot> HashingSlots::acquire(Lane lane, unsigned int failures)
{
    size_t const index = static_cast<size_t>(lane);
    std::unique_lock lock(mMutex);
    std::vector<Waiter*>& waiting = mWaiting[index];
    if (!laneMayTake(index) || !waiting.empty()) {
        Waiter me{failures, ++mTickets};
        if (waiting.size() >= mMostWaiting) {
            if (waiting.empty())
                return std::nullopt;
            // The last to be served gives its place to a request with fewer failures.
            auto const last =
                std::max_element(waiting.begin(), waiting.end(), [](Waiter* a, Waiter* b) { return a->before(*b); });
            if (!me.before(**last))
                return std::nullopt;
            (*last)->turnedAway = true;
            waiting.erase(last);
            mFreed[index].notify_all();
        }
        waiting.push_back(&me);
        bool const served = mFreed[index].wait_for(
            lock, mLongestWait, [&] { return me.turnedAway || (laneMayTake(index) && first(index) == &me); });
        if (me.turnedAway)
            return std::nullopt;
        waiting.erase(std::find(waiting.begin(), waiting.end(), &me));
        if (!served) {
            // Gone without a slot: a slot it kept from the others may be free.
            wakeNext();
            return std::nullopt;
        }
    }
    ++mBusy;
    // Several slots given back at once: the next waiter may take one too.
    wakeNext();
    return Slot(*this);
}

unsigned int HashingSlots::waiting(Lane lane)
{
    std::lock_guard lock(mMutex);
    return static_cast<unsigned int>(mWaiting[static_cast<size_t>(lane)].size());
}

void HashingSlots::release()
{
    std::lock_guard lock(mMutex);
    --mBusy;
    wakeNext();
}

} // namespace quelm::service
