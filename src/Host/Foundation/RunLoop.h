#pragma once
// One run loop per thread: queued calls, delayed calls and timers, run by the owning thread.
// The main thread's loop is the host's event loop; other threads run theirs in slices
// (runUntil) or until stopped (run).

#include <chrono>
#include <functional>
#include <memory>

namespace ns {

class Timer;

class RunLoop {
public:
    using Call = std::function<void()>;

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

    // Runs due calls and timers until `seconds` have passed or stop() is called; waits idly
    // in between. Returns after at least one pass even for 0.
    void runFor(double seconds);
    // Runs until stop() is called.
    void run();
    void stop();
    // Runs everything that is due now, without waiting. Returns the number of calls run.
    int runPending();

    // True when called on the thread that owns this loop.
    bool isCurrent() const;

    struct State;
    explicit RunLoop(std::shared_ptr<State> state);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;
    const std::shared_ptr<State>& state() const { return m_state; }

private:
    std::shared_ptr<State> m_state;
};

// Marks the calling thread as the main thread (call once, first thing in main()).
void markMainThread();
bool isMainThread();

// Convenience: post to the main run loop, optionally waiting.
void performOnMainThread(RunLoop::Call call, bool waitUntilDone);

} // namespace ns
