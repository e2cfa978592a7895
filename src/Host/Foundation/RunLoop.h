#pragma once
// One run loop per thread: queued calls, delayed calls and timers, run by the owning thread.
// The main thread's loop is the host's event loop; other threads run theirs in slices
// (runFor) or until stopped (run).
//
// Promises:
// - post() is safe from any thread and wakes the loop if it is waiting.
// - Posted calls run in FIFO order; a call posted while a call runs waits for a later pass.
// - A delayed call never runs before its time (monotonic clock); timers are not exact but
//   repeat on their original schedule, so lateness never accumulates; missed ticks are
//   skipped, not bunched.
// - Each pass runs inside an AutoreleasePool.
// - When the owning thread has ended, the loop is dead: pending and newly posted calls are
//   destroyed without running (postAndWait returns at once). Keep a RunLoop alive across
//   threads by holding state() (RunLoop(state) makes a handle) or the ns::Thread.
// - The main thread's loop lives as long as the process.
// - Sources (file descriptors to watch, with a moment to run by) are served on the owning
//   thread in the pass where one is ready or due, and a loop with active sources waits in poll
//   rather than idly, so a descriptor turning ready wakes it at once (the URL loader drives its
//   sockets this way).

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace ns {

class Timer;
template <typename T> class Ref;

class RunLoop
{
public:
    using Call = std::function<void()>;

    // Something besides calls and timers that the loop waits on. Used on the owning thread only.
    class Source
    {
    public:
        virtual ~Source() = default;
        // Before each wait: appends the descriptors to watch and returns the latest moment of
        // the real clock at which perform() must run (time_point::max() for none). A source with
        // neither is idle and the loop waits as if it had none.
        virtual std::chrono::steady_clock::time_point prepare(std::vector<pollfd>& descriptors) = 0;
        // In a pass where a descriptor of any source is ready or the earliest due time has come:
        // the descriptors of the last prepare() with their poll results (revents 0 when not
        // ready). Which of its own work is due is the source's to check against the clock.
        virtual void perform(std::span<const pollfd> descriptors) = 0;
    };

    // The calling thread's loop, created on first use.
    static RunLoop& current();
    // The main thread's loop (the thread that called ns::markMainThread, else the first
    // thread that asked for RunLoop::main()).
    static RunLoop& main();

    // Queues a call; never waits. Safe from any thread.
    void post(Call call);
    // Runs `call` on this loop's thread and waits for it to finish. Runs it inline when the
    // caller is that thread (so waiting on yourself never deadlocks).
    void postAndWait(Call call);
    // Queues a call to run after `seconds` (not before).
    void postAfter(double seconds, Call call);
    // Schedules a timer on this loop; the loop keeps it until it is invalidated (one-shot
    // timers invalidate themselves after firing). Safe from any thread.
    void addTimer(const Ref<Timer>& timer);

    // Runs due calls and timers until `seconds` have passed or stop() is called; waits idly
    // in between. Returns after at least one pass even for 0.
    void runFor(double seconds);
    // Runs until stop() is called.
    void run();
    // Sleeps until there is work (a posted call or a due delayed call or timer; sources are
    // served meanwhile) or stop() is called, runs that pass and returns: a thread whose own loop
    // decides its next step rests here until something happens.
    void runUntilWork();
    // Runs passes, resting between them as run() does, until `done` holds after a pass (true) or
    // `seconds` of real time have passed (false); a stop() is left for the run it was meant for.
    // `done` is asked under the loop's lock: a cheap read of state other threads change, never a
    // use of this loop. A thread that changes what `done` reads calls wake() afterwards, so the
    // rest ends at once.
    bool runUntilDone(const std::function<bool()>& done, double seconds);
    // Makes a resting loop look at its state again (runUntilDone asks `done`) without queueing
    // anything. Safe from any thread.
    void wake();
    // Makes the running run()/runFor() return after its current pass. A stop requested while
    // the loop is not running ends the next run after its first pass (so a stop sent just
    // before a worker enters run() is not lost).
    void stop();
    // Runs everything that is due now, without waiting. Returns the number of calls run.
    int runPending();
    // Calls and timers this loop has run so far (owning thread only): a thread tells by it
    // whether anything ran between two of its own steps.
    uint64_t callsRun() const;

    // Fixed-step runs: with the manual clock on, delayed calls and timers fall due only as
    // advanceClock() moves the loop's time (it starts at the moment of switching on), so they
    // fire on the same pass in every run. The real-time length of runFor() is unaffected, and
    // a loop waiting in run()/runFor() is not woken by advanceClock(): the owner advances the
    // clock, then runs a pass. Switching off returns to the monotonic clock.
    void setManualClock(bool on);
    bool hasManualClock() const;
    void advanceClock(double seconds);

    // Adds or removes a source; owning thread only. A finished loop drops its sources.
    void addSource(Source* source);
    void removeSource(Source* source);

    // True when called on the thread that owns this loop.
    bool isCurrent() const;
    // False once the owning thread has ended.
    bool isAlive() const;

    struct State;
    explicit RunLoop(std::shared_ptr<State> state);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    const std::shared_ptr<State>& state() const { return m_state; }

    // Host use: a fresh loop not yet bound to a thread (ns::Thread makes its own this way),
    // binding it to the calling thread, and ending it when its thread ends.
    static std::unique_ptr<RunLoop> createUnbound();
    void bindToCurrentThread();
    void finish();

private:
    // Returns the number of calls and timers run; `stopped` tells whether stop() was seen.
    int runPass(bool& stopped);
    // Serves the sources with the results of the wait's poll, or of a poll made now.
    void serveSources();
    // Waits in poll on the sources' descriptors and the wake-up counter (the lock is held on
    // entry and on return). False when no source has anything to wait on and nothing changed
    // meanwhile: the caller then waits idly.
    bool waitOnSources(std::unique_lock<std::mutex>& lock, bool bounded, std::chrono::steady_clock::time_point wakeAt);
    // Returns true when `done` held after a pass.
    bool runUntil(std::chrono::steady_clock::time_point deadline, bool forever, bool untilWork = false,
                  const std::function<bool()>* done = nullptr);

    std::shared_ptr<State> m_state;
};

// Marks the calling thread as the main thread (call once, first thing in main()).
void markMainThread();
bool isMainThread();

// Convenience: post to the main run loop, optionally waiting.
void performOnMainThread(RunLoop::Call call, bool waitUntilDone);

} // namespace ns
