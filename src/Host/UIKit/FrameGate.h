#pragma once
// The hand-over between the display tick (main thread) and the thread that draws the game, for
// fixed-step runs. In lockstep every display frame moves the gate's clock by one step and, when
// a drawing thread has joined, lets that thread run exactly one pass (its "turn": tick, draw,
// present) and waits for the pass to end, so the frame composited next holds the game frame of
// the same step. Outside lockstep the drawing thread runs freely.
//
// - The main thread joins and leaves the drawing thread (before starting it, after joining
//   it), so whether a frame waits never depends on thread start-up timing.
// - While waiting for its turn the drawing thread keeps serving its run loop, so calls the
//   main thread posts to it and waits for still run.
// - A turn that does not end within the timeout is logged and not waited for again; frames go
//   on without the drawing thread until it ends that turn.
// - Outside lockstep every display frame wakes the member's run loop (RunLoop::stop), so a
//   drawing thread resting while its picture is still sees what the frame's input changed.

#include "Host/Foundation/RunLoop.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace ui {

class FrameGate
{
public:
    static constexpr double kDefaultTimeout = 5.0;

    explicit FrameGate(double timeout = kDefaultTimeout) : m_timeout(timeout) {}
    FrameGate(const FrameGate&) = delete;
    FrameGate& operator=(const FrameGate&) = delete;

    // Main thread.
    void setLockstep(bool on);
    bool isLockstep() const { return m_lockstep.load(std::memory_order_acquire); }
    // Seconds on the lockstep clock: the sum of the steps so far.
    double now() const { return m_now.load(std::memory_order_acquire); }

    // Main thread: the drawing thread whose run loop is `loop` takes turns from now on / no
    // longer. Leaving also lets go of a turn still in progress.
    void join(std::shared_ptr<ns::RunLoop::State> loop);
    void leave();
    bool hasMember() const;

    // Main thread, once per display frame: moves the clock by `seconds`; in lockstep with a
    // member, grants it one turn and waits for its end (up to the timeout); otherwise wakes it.
    // A turn granted with `draws` false is one whose picture nobody looks at (a test's long
    // stretch of play): the member ticks and leaves the drawing to a later turn.
    void step(double seconds, bool draws = true);

    // Drawing thread: waits for the next turn, serving its run loop meanwhile. False when
    // `cancelled` turns true first, or when the gate is not in lockstep. On true the caller
    // runs one pass, then calls endTurn().
    bool awaitTurn(ns::RunLoop& loop, const std::function<bool()>& cancelled);
    // The seconds the current turn stands for (the step that granted it).
    double turnSeconds() const;
    // Whether the current turn's picture is looked at (see step).
    bool turnDraws() const;
    void endTurn();

    // Turns ended so far (tests).
    uint64_t turnsEnded() const;
    // How long a frame waits for a turn to end from now on (tests: a short time-out to make a
    // pass late, then a long one for passes that must be waited for however loaded the machine).
    void setTimeout(double seconds) { m_timeout.store(seconds, std::memory_order_release); }

private:
    std::atomic<double> m_timeout;
    std::atomic<bool> m_lockstep{false};
    std::atomic<double> m_now{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_endedCondition;
    std::shared_ptr<ns::RunLoop::State> m_member;
    uint64_t m_granted = 0;
    uint64_t m_taken = 0;
    uint64_t m_ended = 0;
    uint64_t m_endedTotal = 0;
    double m_turnSeconds = 0;
    bool m_turnDraws = true;
    // A turn outlived the timeout: frames do not wait until it ends.
    bool m_late = false;
};

} // namespace ui
