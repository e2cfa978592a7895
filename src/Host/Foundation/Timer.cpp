#include "Host/Foundation/Timer.h"

#include "Host/Foundation/RunLoop.h"

#include <algorithm>

namespace ns {

namespace {

// Repeating at zero would spin the loop; the platform clamps the same way.
constexpr double kMinimumRepeatInterval = 0.0001;
// Far enough for "never" without overflowing the clock.
constexpr double kLongestInterval = 1e9;

double clampedInterval(double interval, Repeat repeat)
{
    double least = repeat == Repeat::Yes ? kMinimumRepeatInterval : 0.0;
    if (!(interval > least)) // NaN too
        return least;
    return std::min(interval, kLongestInterval);
}
} // namespace

Timer::Timer(double interval, Repeat repeat, Callback callback)
    : m_interval(clampedInterval(interval, repeat)), m_repeat(repeat), m_callback(std::move(callback))
{}

Ref<Timer> Timer::create(double interval, Repeat repeat, Callback callback)
{
    return Ref<Timer>::adopt(new Timer(interval, repeat, std::move(callback)));
}

Ref<Timer> Timer::scheduledTimer(double interval, Repeat repeat, Callback callback)
{
    Ref<Timer> timer = create(interval, repeat, std::move(callback));
    RunLoop::current().addTimer(timer);
    return timer;
}

void Timer::fire()
{
    Ref<Timer> self{this};
    Callback callback;
    {
        std::lock_guard lock(m_mutex);
        if (!isValid())
            return;
        // A copy, so invalidate() inside the callback can drop the stored one safely.
        callback = m_callback;
    }
    if (callback)
        callback(*this);
    if (m_repeat == Repeat::No)
        invalidate();
}

void Timer::invalidate()
{
    Callback dropped;
    {
        std::lock_guard lock(m_mutex);
        m_valid.store(false, std::memory_order_release);
        dropped = std::move(m_callback);
        m_callback = nullptr;
    }
}

} // namespace ns
