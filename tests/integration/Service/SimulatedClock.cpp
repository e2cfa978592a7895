/*
 * Keeps two counts under one mutex, of threads running and of threads asleep, and moves time by
 * them. Both kinds of wait, on a condition and plain sleeps, end up in block(), which records the
 * sleeper and gives up its place among the running. When that count reaches zero, moveOnIfIdle()
 * jumps to the earliest deadline and wakes whoever is due.
 */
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
            Sleeper me;
            me.deadline = deadline;
            lock.unlock();
            mClock.block(own, me, &mWaiters);
        }
        // Taken only after the clock's mutex is released: notifyAll() may be called with this lock
        // held, and the opposite order could deadlock.
        lock.lock();
    }

    void notifyAll() override
    {
        std::lock_guard own(mClock.mMutex);
        // wake() takes the sleeper off this list, which is what ends the loop.
        while (!mWaiters.empty())
            mClock.wake(*mWaiters.front());
    }

private:
    SimulatedClock& mClock;
    // Its sleepers not woken yet (under the clock's mutex).
    std::list<Sleeper*> mWaiters;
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
    // Joins without holding mMutex, since each ending thread needs it to count itself out.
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
    Sleeper me;
    me.deadline = deadline;
    block(lock, me, nullptr);
}

void SimulatedClock::wake(Sleeper& sleeper)
{
    // Leaves both lists at once, so a notification and a deadline cannot both count the same
    // sleeper.
    sleeper.woken = true;
    if (sleeper.waiters)
        sleeper.waiters->erase(sleeper.inWaiters);
    if (sleeper.deadline)
        mDeadlines.erase(sleeper.inDeadlines);
    --mSleeping;
    // Counted here, not by the woken thread, so time cannot move again before that thread gets a
    // core.
    ++mRunning;
    sleeper.wake.notify_one();
}

void SimulatedClock::block(std::unique_lock<std::mutex>& lock, Sleeper& me, std::list<Sleeper*>* waiters)
{
    ++mSleeping;
    if (waiters) {
        me.waiters = waiters;
        me.inWaiters = waiters->insert(waiters->end(), &me);
    }
    if (me.deadline)
        me.inDeadlines = mDeadlines.emplace(*me.deadline, &me);
    // A deadline already reached wakes the caller before it waits: with one running, the count
    // goes 1, 2, 1 and time stays put.
    if (me.deadline && *me.deadline <= mNow)
        wake(me);
    --mRunning;
    moveOnIfIdle();
    // Whoever woke it counted it as running again.
    me.wake.wait(lock, [&me] { return me.woken; });
}

void SimulatedClock::moveOnIfIdle()
{
    if (mRunning > 0)
        return;
    if (mDeadlines.empty()) {
        if (mSleeping > 0) {
            std::fprintf(stderr, "SimulatedClock: every thread waits without a deadline\n");
            std::abort();
        }
        return;
    }
    mNow = std::max(mNow, mDeadlines.begin()->first);
    // Equal deadlines wake together: from 3 with deadlines 5, 5 and 9, time becomes 5 and two
    // wake.
    while (!mDeadlines.empty() && mDeadlines.begin()->first <= mNow)
        wake(*mDeadlines.begin()->second);
}

} // namespace quelm::test
