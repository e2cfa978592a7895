#include "SimulatedClock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace quelm::test {

class SimulatedClock::SimulatedCondition final : public Condition
{
public:
    explicit SimulatedCondition(SimulatedClock& clock) : mClock(clock) {}

    void waitUntil(std::unique_lock<std::mutex>& lock, std::optional<TimePoint> deadline) override
    {
        {
            // Registered before the caller's lock is let go: a notification after that wakes it.
            std::unique_lock own(mClock.mMutex);
            Sleeper me{this, deadline, false, {}};
            mClock.mSleepers.push_back(&me);
            lock.unlock();
            mClock.block(own, me);
        }
        lock.lock();
    }

    void notifyAll() override
    {
        std::lock_guard own(mClock.mMutex);
        for (Sleeper* sleeper : mClock.mSleepers)
            if (sleeper->condition == this && !sleeper->woken)
                mClock.wake(*sleeper);
    }

private:
    SimulatedClock& mClock;
};

SimulatedClock::SimulatedClock() : mNow(std::chrono::hours(24)) {}

SimulatedClock::~SimulatedClock() { joinAll(); }

SimulatedClock::TimePoint SimulatedClock::now()
{
    std::lock_guard lock(mMutex);
    return mNow;
}

double SimulatedClock::seconds()
{
    return std::chrono::duration<double>(now() - TimePoint(std::chrono::hours(24))).count();
}

std::unique_ptr<SimulatedClock::Condition> SimulatedClock::makeCondition()
{
    return std::make_unique<SimulatedCondition>(*this);
}

void SimulatedClock::spawn(std::function<void()> work)
{
    {
        std::lock_guard lock(mMutex);
        ++mRunning;
    }
    mThreads.emplace_back([this, work = std::move(work)] {
        work();
        std::lock_guard lock(mMutex);
        --mRunning;
        moveOnIfIdle();
    });
}

void SimulatedClock::joinAll()
{
    for (std::thread& thread : mThreads)
        if (thread.joinable())
            thread.join();
    mThreads.clear();
}

void SimulatedClock::sleepFor(Duration duration)
{
    std::unique_lock lock(mMutex);
    sleepUntil(lock, mNow + duration);
}

void SimulatedClock::sleepUntil(TimePoint deadline)
{
    std::unique_lock lock(mMutex);
    sleepUntil(lock, deadline);
}

void SimulatedClock::sleepUntil(std::unique_lock<std::mutex>& lock, TimePoint deadline)
{
    Sleeper me{nullptr, deadline, false, {}};
    mSleepers.push_back(&me);
    block(lock, me);
}

void SimulatedClock::wake(Sleeper& sleeper)
{
    sleeper.woken = true;
    ++mRunning;
    sleeper.wake.notify_one();
}

void SimulatedClock::block(std::unique_lock<std::mutex>& lock, Sleeper& me)
{
    if (me.deadline && *me.deadline <= mNow)
        wake(me);
    --mRunning;
    moveOnIfIdle();
    me.wake.wait(lock, [&me] { return me.woken; });
    // Whoever woke it counted it as running again.
    mSleepers.remove(&me);
}

void SimulatedClock::moveOnIfIdle()
{
    if (mRunning > 0)
        return;
    std::optional<TimePoint> next;
    for (Sleeper const* sleeper : mSleepers)
        if (!sleeper->woken && sleeper->deadline && (!next || *sleeper->deadline < *next))
            next = sleeper->deadline;
    if (!next) {
        if (std::any_of(mSleepers.begin(), mSleepers.end(), [](Sleeper const* s) { return !s->woken; })) {
            std::fprintf(stderr, "SimulatedClock: every thread waits without a deadline\n");
            std::abort();
        }
        return;
    }
    mNow = std::max(mNow, *next);
    for (Sleeper* sleeper : mSleepers)
        if (!sleeper->woken && sleeper->deadline && *sleeper->deadline <= mNow)
            wake(*sleeper);
}

} // namespace quelm::test
