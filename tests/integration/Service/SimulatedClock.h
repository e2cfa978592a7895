#pragma once
// A WaitClock on which time moves only when every thread it drives is waiting on it: then it jumps
// to the earliest deadline among them. What a queue of timed waits serves is then the same on any
// machine, however loaded: no thread is ever late for lack of a core. Threads that wait on it
// are started with spawn() (counted before they start, so none runs ahead of the others); a
// wait on it from any other thread is a fault.

#include "Service/Auth/WaitClock.h"

#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace quelm::test {

class SimulatedClock final : public quelm::service::WaitClock
{
public:
    SimulatedClock();
    ~SimulatedClock() override;

    TimePoint now() override;
    std::unique_ptr<Condition> makeCondition() override;
    // Seconds since the clock's start.
    double seconds();

    // A thread that takes part: time stands still while it runs.
    void spawn(std::function<void()> work);
    // Waits for every spawned thread to end.
    void joinAll();
    // Called by a spawned thread: its work takes `duration` (a hash, a pause between requests).
    void sleepFor(Duration duration);
    void sleepUntil(TimePoint deadline);

private:
    class SimulatedCondition;
    struct Sleeper
    {
        std::optional<TimePoint> deadline;
        bool woken = false;
        // Its own, so that moving time on wakes only those whose time came.
        std::condition_variable wake;
        // Where it is found until woken: its condition's waiters, the deadlines.
        std::list<Sleeper*>* waiters = nullptr;
        std::list<Sleeper*>::iterator inWaiters;
        std::multimap<TimePoint, Sleeper*>::iterator inDeadlines;
    };
    // With mMutex held.
    void sleepUntil(std::unique_lock<std::mutex>& lock, TimePoint deadline);
    // With mMutex held: blocks the calling thread until woken, from `waiters` (a condition's, or
    // none) or at its deadline.
    void block(std::unique_lock<std::mutex>& lock, Sleeper& me, std::list<Sleeper*>* waiters);
    // With mMutex held: moves time on while nobody runs.
    void moveOnIfIdle();
    void wake(Sleeper& sleeper);

    std::mutex mMutex;
    TimePoint mNow;
    int mRunning = 0;
    // Sleepers not woken yet, and those of them with a deadline, earliest first.
    int mSleeping = 0;
    std::multimap<TimePoint, Sleeper*> mDeadlines;
    std::vector<std::thread> mThreads;
};

} // namespace quelm::test
