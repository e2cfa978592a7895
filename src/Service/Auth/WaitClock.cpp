/*
 * Supplies the wait clock on std::chrono::steady_clock and std::condition_variable, so changes to
 * the system time don't move a deadline.
 */
#include "Service/Auth/WaitClock.h"

#include <condition_variable>

namespace quelm::service {

namespace {

class SteadyCondition final : public WaitClock::Condition
{
public:
    void waitUntil(std::unique_lock<std::mutex>& lock, std::optional<WaitClock::TimePoint> deadline) override
    {
        // Either wait may wake without a notification; WaitClock::waitUntil therefore tests its
        // condition again.
        if (deadline)
            mCondition.wait_until(lock, *deadline);
        else
            mCondition.wait(lock);
    }
    void notifyAll() override { mCondition.notify_all(); }

private:
    std::condition_variable mCondition;
};

class SteadyClock final : public WaitClock
{
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    std::unique_ptr<Condition> makeCondition() override { return std::make_unique<SteadyCondition>(); }
};

} // namespace

WaitClock& WaitClock::steady()
{
    // Built on first use, then shared by all callers.
    static SteadyClock clock;
    return clock;
}

} // namespace quelm::service
