#include "Host/Foundation/RunLoop.h"

#include "Host/Foundation/Log.h"
#include "Host/Foundation/Object.h"
#include "Host/Foundation/Timer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ns {

using Clock = std::chrono::steady_clock;

struct RunLoop::State
{
    struct ScheduledTimer
    {
        Ref<Timer> timer;
        Clock::time_point due;
        Clock::duration interval;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Call> calls;
    // Keyed by (due, sequence) so equal times keep posting order.
    std::map<std::pair<Clock::time_point, uint64_t>, Call> delayed;
    std::vector<ScheduledTimer> timers;
    uint64_t nextSequence = 0;
    // Bumped on every change a waiting loop must look at.
    uint64_t generation = 0;
    bool stopRequested = false;
    bool alive = true;
    // The manual clock (fixed-step runs): the loop's time when it is on.
    bool manualClock = false;
    Clock::time_point manualStart{};
    double manualSeconds = 0; // summed as given, rounded once, so steps do not drift
    // Loops that were ever the main loop are never freed (others keep references to them).
    bool immortal = false;
};

namespace {

thread_local RunLoop* t_current = nullptr;
thread_local RunLoop::State* t_currentState = nullptr;
std::atomic<std::thread::id> g_mainThread{};
std::atomic<RunLoop*> g_main{nullptr};
std::mutex g_mainMutex;
// Loops that were the main loop before markMainThread moved it; still reachable, never freed.
std::vector<RunLoop*>* g_formerMains = nullptr;

// Owns the loop of a thread not made by ns::Thread; ends it when the thread ends.
struct OwnedLoop
{
    std::unique_ptr<RunLoop> loop;
    ~OwnedLoop()
    {
        if (!loop)
            return;
        bool immortal;
        {
            std::lock_guard lock(loop->state()->mutex);
            immortal = loop->state()->immortal;
        }
        if (immortal) {
            (void)loop.release();
            return;
        }
        loop->finish();
        loop.reset();
    }
};

void markMainThreadLocked();

// The loop's own time (the caller holds the loop's mutex).
Clock::time_point loopNow(const RunLoop::State& s)
{
    if (!s.manualClock)
        return Clock::now();
    return s.manualStart + std::chrono::round<Clock::duration>(std::chrono::duration<double>(s.manualSeconds));
}

// A delay as a clock duration: rounded up on the real clock so a delayed call never runs
// early; to the nearest tick on the manual clock, whose time is rounded the same way, so that a
// delay of k steps falls due on exactly the k-th step.
Clock::duration delayOf(double seconds, bool manual)
{
    if (!(seconds > 0))
        return Clock::duration::zero();
    // Far enough for "never" without overflowing the clock.
    constexpr double kLongestDelay = 1e9;
    if (seconds > kLongestDelay)
        seconds = kLongestDelay;
    const std::chrono::duration<double> delay(seconds);
    return manual ? std::chrono::round<Clock::duration>(delay) : std::chrono::ceil<Clock::duration>(delay);
}

Clock::time_point dueAfter(double seconds) { return Clock::now() + delayOf(seconds, false); }

} // namespace

RunLoop::RunLoop(std::shared_ptr<State> state) : m_state(std::move(state)) {}

RunLoop::~RunLoop() = default;

std::unique_ptr<RunLoop> RunLoop::createUnbound() { return std::make_unique<RunLoop>(std::make_shared<State>()); }

void RunLoop::bindToCurrentThread()
{
    t_current = this;
    t_currentState = m_state.get();
}

RunLoop& RunLoop::current()
{
    if (t_current)
        return *t_current;
    thread_local OwnedLoop owned;
    owned.loop = createUnbound();
    owned.loop->bindToCurrentThread();
    return *owned.loop;
}

RunLoop& RunLoop::main()
{
    if (RunLoop* loop = g_main.load(std::memory_order_acquire))
        return *loop;
    std::lock_guard mainLock(g_mainMutex);
    if (RunLoop* loop = g_main.load(std::memory_order_acquire))
        return *loop;
    markMainThreadLocked();
    return *g_main.load(std::memory_order_acquire);
}

namespace {
void markMainThreadLocked()
{
    g_mainThread.store(std::this_thread::get_id());
    RunLoop& loop = RunLoop::current();
    {
        std::lock_guard lock(loop.state()->mutex);
        loop.state()->immortal = true;
    }
    RunLoop* previous = g_main.exchange(&loop, std::memory_order_acq_rel);
    if (previous && previous != &loop) {
        if (!g_formerMains)
            g_formerMains = new std::vector<RunLoop*>;
        g_formerMains->push_back(previous);
    }
}
} // namespace

void markMainThread()
{
    std::lock_guard mainLock(g_mainMutex);
    markMainThreadLocked();
}

bool isMainThread() { return g_mainThread.load() == std::this_thread::get_id(); }

void performOnMainThread(RunLoop::Call call, bool waitUntilDone)
{
    if (waitUntilDone)
        RunLoop::main().postAndWait(std::move(call));
    else
        RunLoop::main().post(std::move(call));
}

bool RunLoop::isCurrent() const { return t_currentState == m_state.get(); }

bool RunLoop::isAlive() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->alive;
}

void RunLoop::post(Call call)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->alive)
            return; // `call` is destroyed here, outside the loop's lock.
        m_state->calls.push_back(std::move(call));
        ++m_state->generation;
    }
    m_state->wake.notify_all();
}

void RunLoop::postAndWait(Call call)
{
    if (isCurrent()) {
        call();
        return;
    }
    // A task dropped unrun (dead loop) breaks its promise, so the wait always ends.
    auto task = std::make_shared<std::packaged_task<void()>>(std::move(call));
    std::future<void> done = task->get_future();
    post([task] { (*task)(); });
    task.reset();
    try {
        done.get();
    } catch (const std::future_error&) {
        ns::logDebug("call to a run loop whose thread has ended was dropped");
    }
}

void RunLoop::postAfter(double seconds, Call call)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->alive)
            return;
        const Clock::time_point due = loopNow(*m_state) + delayOf(seconds, m_state->manualClock);
        m_state->delayed.emplace(std::make_pair(due, m_state->nextSequence++), std::move(call));
        ++m_state->generation;
    }
    m_state->wake.notify_all();
}

void RunLoop::addTimer(const Ref<Timer>& timer)
{
    if (!timer)
        return;
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->alive)
            return;
        const Clock::duration interval = delayOf(timer->interval(), m_state->manualClock);
        m_state->timers.push_back({timer, loopNow(*m_state) + interval, interval});
        ++m_state->generation;
    }
    m_state->wake.notify_all();
}

void RunLoop::setManualClock(bool on)
{
    std::lock_guard lock(m_state->mutex);
    if (on && !m_state->manualClock) {
        m_state->manualStart = Clock::now();
        m_state->manualSeconds = 0;
    }
    m_state->manualClock = on;
    ++m_state->generation;
}

bool RunLoop::hasManualClock() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->manualClock;
}

void RunLoop::advanceClock(double seconds)
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->manualClock && seconds > 0)
        m_state->manualSeconds += seconds;
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopRequested = true;
        ++m_state->generation;
    }
    m_state->wake.notify_all();
}

void RunLoop::finish()
{
    std::deque<Call> calls;
    std::map<std::pair<Clock::time_point, uint64_t>, Call> delayed;
    std::vector<State::ScheduledTimer> timers;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->alive = false;
        calls.swap(m_state->calls);
        delayed.swap(m_state->delayed);
        timers.swap(m_state->timers);
        ++m_state->generation;
    }
    m_state->wake.notify_all();
    if (t_currentState == m_state.get()) {
        t_current = nullptr;
        t_currentState = nullptr;
    }
    // Dropped calls are destroyed here, outside the lock (their captures may post).
}

int RunLoop::runPass(bool& stopped)
{
    AutoreleasePool pool;
    int ran = 0;
    State& s = *m_state;

    // Only what was queued when the pass began; later posts wait for the next pass.
    size_t queued;
    uint64_t sequenceLimit;
    {
        std::lock_guard lock(s.mutex);
        queued = s.calls.size();
        sequenceLimit = s.nextSequence;
    }
    for (size_t i = 0; i < queued; ++i) {
        Call call;
        {
            std::lock_guard lock(s.mutex);
            if (s.calls.empty())
                break;
            call = std::move(s.calls.front());
            s.calls.pop_front();
        }
        call();
        ++ran;
    }

    Clock::time_point now;
    {
        std::lock_guard lock(s.mutex);
        now = loopNow(s);
    }
    for (;;) {
        Call call;
        {
            std::lock_guard lock(s.mutex);
            auto it = s.delayed.begin();
            while (it != s.delayed.end() && it->first.second >= sequenceLimit)
                ++it;
            if (it == s.delayed.end() || it->first.first > now)
                break;
            call = std::move(it->second);
            s.delayed.erase(it);
        }
        call();
        ++ran;
    }

    std::vector<Ref<Timer>> due;
    std::vector<Ref<Timer>> dropped;
    {
        std::lock_guard lock(s.mutex);
        now = loopNow(s);
        for (auto it = s.timers.begin(); it != s.timers.end();) {
            if (!it->timer->isValid()) {
                dropped.push_back(std::move(it->timer));
                it = s.timers.erase(it);
                continue;
            }
            if (it->due > now) {
                ++it;
                continue;
            }
            due.push_back(it->timer);
            if (it->timer->repeats()) {
                // Next tick on the original schedule, strictly after now.
                auto behind = (now - it->due) / it->interval;
                it->due += it->interval * (behind + 1);
                ++it;
            } else {
                it = s.timers.erase(it);
            }
        }
    }
    dropped.clear();
    for (const Ref<Timer>& timer : due) {
        if (!timer->isValid())
            continue;
        timer->fire();
        ++ran;
    }
    due.clear();

    {
        std::lock_guard lock(s.mutex);
        stopped = s.stopRequested;
    }
    return ran;
}

int RunLoop::runPending()
{
    bool stopped = false;
    return runPass(stopped);
}

void RunLoop::runUntil(Clock::time_point deadline, bool forever)
{
    State& s = *m_state;
    for (;;) {
        bool stopped = false;
        runPass(stopped);
        std::unique_lock lock(s.mutex);
        if (s.stopRequested || !s.alive) {
            s.stopRequested = false;
            return;
        }
        Clock::time_point now = Clock::now();
        if (!forever && now >= deadline)
            return;
        if (!s.calls.empty())
            continue;

        bool bounded = !forever;
        Clock::time_point wakeAt = deadline;
        auto consider = [&](Clock::time_point t) {
            if (!bounded || t < wakeAt)
                wakeAt = t;
            bounded = true;
        };
        // Due times on the manual clock are not moments of the real clock.
        if (!s.manualClock) {
            if (!s.delayed.empty())
                consider(s.delayed.begin()->first.first);
            for (const auto& entry : s.timers)
                if (entry.timer->isValid())
                    consider(entry.due);
        }

        uint64_t seen = s.generation;
        auto changed = [&] { return s.generation != seen; };
        if (bounded)
            s.wake.wait_until(lock, wakeAt, changed);
        else
            s.wake.wait(lock, changed);
    }
}

void RunLoop::runFor(double seconds) { runUntil(dueAfter(seconds), false); }

void RunLoop::run() { runUntil(Clock::time_point::max(), true); }

} // namespace ns
