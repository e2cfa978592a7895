#pragma once
// The clock that bounds the waits for a hashing slot, and the wake-ups of those waits. The service
// runs on the steady clock; tests give their own, on which time moves only when every thread they
// drive is waiting, so that what a queue serves within its bounds is the same on any machine.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

namespace quelm::service {

class WaitClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;

    // A condition variable whose timed waits end on this clock.
    class Condition
    {
    public:
        virtual ~Condition() = default;
        // Releases `lock` until notified or, with a deadline, until it passes; may wake early.
        virtual void waitUntil(std::unique_lock<std::mutex>& lock, std::optional<TimePoint> deadline) = 0;
        virtual void notifyAll() = 0;
    };

    virtual ~WaitClock() = default;
    virtual TimePoint now() = 0;
    virtual std::unique_ptr<Condition> makeCondition() = 0;

    // Waits until `ready` holds (true) or the deadline passes first (false).
    template <class Ready>
    bool waitUntil(Condition& condition, std::unique_lock<std::mutex>& lock, std::optional<TimePoint> deadline,
                   Ready ready)
    {
        while (!ready()) {
            if (deadline && now() >= *deadline)
                return ready();
            condition.waitUntil(lock, deadline);
        }
        return true;
    }

    // The steady clock, for the service.
    static WaitClock& steady();
};

} // namespace quelm::service
