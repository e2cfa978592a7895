#pragma once
// Timers fired by a run loop. Promises:
// - A timer fires on the thread of the loop it is scheduled on, never before its time.
// - A repeating timer keeps its original schedule (start + k * interval): lateness does not
//   accumulate, and ticks missed while the loop was busy are skipped (it fires once, late).
// - invalidate() stops it for good, also from inside its own callback, and drops the callback
//   (and whatever it captured) as soon as it is not running. One-shot timers invalidate
//   themselves after firing.
// - The loop holds the timer while it is valid; the caller need not keep a Ref.
// - A suspended timer does not fire and does not wake its loop; its schedule runs on unseen, so
//   once resumed it fires on the same ticks as a timer that was never suspended. Resume it on
//   its loop's thread (a loop asleep elsewhere looks at it on its next pass).

#include "Host/Foundation/Object.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace ns {

class RunLoop;

enum class Repeat : bool { No, Yes };

class Timer final : public Object
{
public:
    using Callback = std::function<void(Timer&)>;

    // An unscheduled timer; hand it to RunLoop::addTimer.
    static Ref<Timer> create(double interval, Repeat repeat, Callback callback);
    // A timer scheduled on the calling thread's run loop.
    static Ref<Timer> scheduledTimer(double interval, Repeat repeat, Callback callback);
    static Ref<Timer> singleShot(double interval, Callback callback)
    {
        return scheduledTimer(interval, Repeat::No, std::move(callback));
    }
    static Ref<Timer> repeating(double interval, Callback callback)
    {
        return scheduledTimer(interval, Repeat::Yes, std::move(callback));
    }

    // Seconds between ticks (at least 0.1 ms for repeating timers).
    double interval() const { return m_interval; }
    bool repeats() const { return m_repeat == Repeat::Yes; }
    // Runs the callback now, on the caller's thread; the schedule is unchanged for a
    // repeating timer, a one-shot timer is invalidated.
    void fire();
    void invalidate();
    bool isValid() const { return m_valid.load(std::memory_order_acquire); }
    void setSuspended(bool suspended) { m_suspended.store(suspended, std::memory_order_release); }
    bool isSuspended() const { return m_suspended.load(std::memory_order_acquire); }

private:
    Timer(double interval, Repeat repeat, Callback callback);

    double m_interval;
    Repeat m_repeat;
    std::mutex m_mutex;
    Callback m_callback;
    std::atomic<bool> m_valid{true};
    std::atomic<bool> m_suspended{false};
};

} // namespace ns
