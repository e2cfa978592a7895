#include "Host/Foundation/RunLoop.h"

#include "Host/Foundation/Log.h"
#include "Host/Foundation/Object.h"
#include "Host/Foundation/Timer.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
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
    // Calls and timers run so far (owning thread only).
    uint64_t callsRun = 0;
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

    // Sources and the poll results of the last wait (owning thread only).
    std::vector<Source*> sources;
    std::vector<pollfd> polled;
    std::vector<size_t> polledCounts;
    Clock::time_point polledDue = Clock::time_point::max(); // the sources' own, at that wait
    bool havePolled = false;
    // While the owner waits in poll (guarded by the mutex), a change is signalled through this
    // counter as well as the condition variable. Made with the first source.
    bool polling = false;
    int wakeFd = -1;

    ~State()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    // After a change made under the lock: wakes a waiter in poll (`polling` as read then).
    void signal(bool wasPolling)
    {
        wake.notify_all();
        if (wasPolling) {
            uint64_t one = 1;
            // A full counter (never, in practice) is still readable: the wake-up is not lost.
            (void)!::write(wakeFd, &one, sizeof one);
        }
    }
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
    bool polling;
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->alive)
            return; // `call` is destroyed here, outside the loop's lock.
        m_state->calls.push_back(std::move(call));
        ++m_state->generation;
        polling = m_state->polling;
    }
    m_state->signal(polling);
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
    bool polling;
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->alive)
            return;
        const Clock::time_point due = loopNow(*m_state) + delayOf(seconds, m_state->manualClock);
        m_state->delayed.emplace(std::make_pair(due, m_state->nextSequence++), std::move(call));
        ++m_state->generation;
        polling = m_state->polling;
    }
    m_state->signal(polling);
}

void RunLoop::addTimer(const Ref<Timer>& timer)
{
    if (!timer)
        return;
    bool polling;
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->alive)
            return;
        const Clock::duration interval = delayOf(timer->interval(), m_state->manualClock);
        m_state->timers.push_back({timer, loopNow(*m_state) + interval, interval});
        ++m_state->generation;
        polling = m_state->polling;
    }
    m_state->signal(polling);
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

void RunLoop::wake()
{
    bool polling;
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->generation;
        polling = m_state->polling;
    }
    m_state->signal(polling);
}

void RunLoop::stop()
{
    bool polling;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopRequested = true;
        ++m_state->generation;
        polling = m_state->polling;
    }
    m_state->signal(polling);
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
    // Finish runs on the owning thread, which is therefore not waiting in poll.
    m_state->sources.clear();
    m_state->havePolled = false;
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
    // First, so what the sources post (a reply's delivery) runs in this same pass.
    serveSources();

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
            const bool suspended = it->timer->isSuspended();
            if (suspended && !it->timer->repeats()) {
                ++it; // fires once resumed
                continue;
            }
            if (!suspended)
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
    s.callsRun += uint64_t(ran);
    return ran;
}

uint64_t RunLoop::callsRun() const { return m_state->callsRun; }

int RunLoop::runPending()
{
    bool stopped = false;
    return runPass(stopped);
}

bool RunLoop::runUntil(Clock::time_point deadline, bool forever, bool untilWork, const std::function<bool()>* done)
{
    State& s = *m_state;
    for (;;) {
        bool stopped = false;
        const int ran = runPass(stopped);
        std::unique_lock lock(s.mutex);
        if (!s.alive)
            return false;
        // A wait for a state is not a run of the loop: a stop is left for the run it was meant for.
        if (s.stopRequested && !done) {
            s.stopRequested = false;
            return false;
        }
        // Under the lock: a wake() after the change it reads bumps the generation only once
        // this look is over, so the rest below sees it.
        if (done && (*done)())
            return true;
        if (untilWork && ran > 0)
            return false;
        Clock::time_point now = Clock::now();
        if (!forever && now >= deadline)
            return false;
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
                if (entry.timer->isValid() && !entry.timer->isSuspended())
                    consider(entry.due);
        }

        if (!s.sources.empty() && waitOnSources(lock, bounded, wakeAt))
            continue;
        uint64_t seen = s.generation;
        auto changed = [&] { return s.generation != seen; };
        if (bounded)
            s.wake.wait_until(lock, wakeAt, changed);
        else
            s.wake.wait(lock, changed);
    }
}

void RunLoop::addSource(Source* source)
{
    State& s = *m_state;
    if (!source || std::find(s.sources.begin(), s.sources.end(), source) != s.sources.end())
        return;
    {
        std::lock_guard lock(s.mutex);
        if (!s.alive)
            return;
    }
    if (s.wakeFd < 0) {
        s.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (s.wakeFd < 0) {
            ns::logError("run loop: no wake-up counter for a source (errno %d)", errno);
            return;
        }
    }
    s.sources.push_back(source);
    s.havePolled = false;
}

void RunLoop::removeSource(Source* source)
{
    State& s = *m_state;
    auto found = std::find(s.sources.begin(), s.sources.end(), source);
    if (found == s.sources.end())
        return;
    s.sources.erase(found);
    // Poll results are kept per source in order: drop them rather than hand them to the wrong one.
    s.havePolled = false;
}

namespace {

// Appends every source's descriptors; returns the earliest moment any of them must run.
Clock::time_point gatherDescriptors(const std::vector<RunLoop::Source*>& sources, std::vector<pollfd>& descriptors,
                                    std::vector<size_t>& counts)
{
    descriptors.clear();
    counts.clear();
    Clock::time_point due = Clock::time_point::max();
    for (RunLoop::Source* source : sources) {
        size_t before = descriptors.size();
        due = std::min(due, source->prepare(descriptors));
        counts.push_back(descriptors.size() - before);
    }
    return due;
}

// poll, waiting at most `limit` (for ever when none), retried after a signal.
void pollFor(std::vector<pollfd>& descriptors, std::optional<Clock::duration> limit)
{
    timespec timeout{};
    if (limit) {
        auto left = std::max(*limit, Clock::duration::zero());
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        timeout.tv_sec = static_cast<time_t>(seconds.count());
        timeout.tv_nsec = static_cast<long>(std::chrono::nanoseconds(left - seconds).count());
    }
    while (::ppoll(descriptors.data(), descriptors.size(), limit ? &timeout : nullptr, nullptr) < 0 && errno == EINTR) {
    }
}

} // namespace

void RunLoop::serveSources()
{
    State& s = *m_state;
    if (s.sources.empty())
        return;
    Clock::time_point due = s.polledDue;
    if (!s.havePolled) {
        due = gatherDescriptors(s.sources, s.polled, s.polledCounts);
        if (!s.polled.empty())
            pollFor(s.polled, Clock::duration::zero());
    }
    s.havePolled = false;
    // Nothing ready and nothing due (an idle loader, say): the pass goes on at no further cost.
    const bool ready =
        std::any_of(s.polled.begin(), s.polled.end(), [](const pollfd& descriptor) { return descriptor.revents != 0; });
    if (!ready && due > Clock::now())
        return;
    // Taken out, so a source that adds or removes sources while it runs changes nothing here.
    std::vector<Source*> sources = s.sources;
    std::vector<pollfd> polled = std::move(s.polled);
    std::vector<size_t> counts = std::move(s.polledCounts);
    size_t offset = 0;
    for (size_t i = 0; i < sources.size() && i < counts.size(); ++i) {
        std::span<const pollfd> mine(polled.data() + offset, counts[i]);
        offset += counts[i];
        // A source removed by an earlier one in this pass is gone.
        if (std::find(s.sources.begin(), s.sources.end(), sources[i]) != s.sources.end())
            sources[i]->perform(mine);
    }
    s.polled = std::move(polled);
    s.polledCounts = std::move(counts);
}

bool RunLoop::waitOnSources(std::unique_lock<std::mutex>& lock, bool bounded, Clock::time_point wakeAt)
{
    State& s = *m_state;
    // From here a change made by another thread also writes the counter, so a post made while
    // the descriptors are gathered still ends the poll below at once.
    s.polling = true;
    const uint64_t seen = s.generation;
    lock.unlock();
    Clock::time_point due = gatherDescriptors(s.sources, s.polled, s.polledCounts);
    if (s.polled.empty() && due == Clock::time_point::max()) {
        lock.lock();
        s.polling = false;
        // A change made while the sources were asked is looked at before any idle wait.
        return s.generation != seen;
    }
    s.polledDue = due;
    if (bounded)
        due = std::min(due, wakeAt);
    std::optional<Clock::duration> limit;
    if (due != Clock::time_point::max())
        limit = due - Clock::now();
    s.polled.push_back({s.wakeFd, POLLIN, 0});
    pollFor(s.polled, limit);
    if (s.polled.back().revents & POLLIN) {
        uint64_t count = 0;
        (void)!::read(s.wakeFd, &count, sizeof count);
    }
    s.polled.pop_back();
    s.havePolled = true;
    lock.lock();
    s.polling = false;
    return true;
}

void RunLoop::runFor(double seconds) { runUntil(dueAfter(seconds), false); }

void RunLoop::run() { runUntil(Clock::time_point::max(), true); }

void RunLoop::runUntilWork() { runUntil(Clock::time_point::max(), true, true); }

bool RunLoop::runUntilDone(const std::function<bool()>& done, double seconds)
{
    return runUntil(dueAfter(seconds), false, false, &done);
}

} // namespace ns
