#include "Host/UIKit/FrameGate.h"

#include "Host/Foundation/Log.h"

#include <chrono>

namespace ui {

namespace {
// How long a waiting drawing thread sleeps in its run loop before it looks at its cancel flag
// again (a granted turn wakes it at once).
constexpr double kCancelPoll = 0.01;
} // namespace

void FrameGate::setLockstep(bool on)
{
    m_lockstep.store(on, std::memory_order_release);
    std::shared_ptr<ns::RunLoop::State> member;
    {
        std::lock_guard lock(m_mutex);
        member = m_member;
    }
    // A member waiting for a turn that will not come looks at the gate again.
    if (member && !on)
        ns::RunLoop(member).stop();
}

void FrameGate::join(std::shared_ptr<ns::RunLoop::State> loop)
{
    std::lock_guard lock(m_mutex);
    m_member = std::move(loop);
    m_granted = m_taken = m_ended = 0;
    m_late = false;
}

void FrameGate::leave()
{
    {
        std::lock_guard lock(m_mutex);
        m_member = nullptr;
        m_granted = m_taken = m_ended = 0;
        m_late = false;
    }
    m_endedCondition.notify_all();
}

bool FrameGate::hasMember() const
{
    std::lock_guard lock(m_mutex);
    return m_member != nullptr;
}

void FrameGate::step(double seconds, bool draws)
{
    if (seconds > 0)
        m_now.store(m_now.load(std::memory_order_relaxed) + seconds, std::memory_order_release);
    std::unique_lock lock(m_mutex);
    if (!m_member)
        return;
    if (!isLockstep()) {
        // Something happened on screen (the display tick rests otherwise): a member resting
        // because its game was still takes a pass.
        std::shared_ptr<ns::RunLoop::State> member = m_member;
        lock.unlock();
        ns::RunLoop(member).stop();
        return;
    }
    if (m_late) {
        if (m_ended < m_granted)
            return;
        m_late = false;
        ns::logInfo("frame gate: the game thread ended its late frame; frames wait for it again");
    }
    const uint64_t turn = ++m_granted;
    m_turnSeconds = seconds;
    m_turnDraws = draws;
    std::shared_ptr<ns::RunLoop::State> member = m_member;
    lock.unlock();
    ns::RunLoop(member).stop(); // wakes the member from its run loop
    lock.lock();
    const double timeout = m_timeout.load(std::memory_order_acquire);
    const bool ended = m_endedCondition.wait_for(lock, std::chrono::duration<double>(timeout),
                                                 [&] { return m_ended >= turn || m_member != member; });
    if (!ended) {
        m_late = true;
        ns::logInfo("frame gate: the game thread did not end its frame within %g s; frames go on without it", timeout);
    }
}

bool FrameGate::awaitTurn(ns::RunLoop& loop, const std::function<bool()>& cancelled)
{
    for (;;) {
        if (!isLockstep() || cancelled())
            return false;
        {
            std::lock_guard lock(m_mutex);
            if (m_member == loop.state() && m_granted > m_taken) {
                ++m_taken;
                return true;
            }
        }
        loop.runFor(kCancelPoll);
    }
}

double FrameGate::turnSeconds() const
{
    std::lock_guard lock(m_mutex);
    return m_turnSeconds;
}

bool FrameGate::turnDraws() const
{
    std::lock_guard lock(m_mutex);
    return m_turnDraws;
}

void FrameGate::endTurn()
{
    {
        std::lock_guard lock(m_mutex);
        m_ended = m_taken;
        ++m_endedTotal;
    }
    m_endedCondition.notify_all();
}

uint64_t FrameGate::turnsEnded() const
{
    std::lock_guard lock(m_mutex);
    return m_endedTotal;
}

} // namespace ui
