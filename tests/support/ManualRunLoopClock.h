#pragma once
// A run loop on its manual clock for the life of this object: delayed calls and timers fall due
// only as run() moves the clock, so timer-driven code is tested without real time.

#include "Host/Foundation/RunLoop.h"

namespace quelm::test {

class ManualRunLoopClock
{
public:
    explicit ManualRunLoopClock(ns::RunLoop& loop) : mLoop(loop) { mLoop.setManualClock(true); }
    ~ManualRunLoopClock() { mLoop.setManualClock(false); }
    ManualRunLoopClock(ManualRunLoopClock const&) = delete;
    ManualRunLoopClock& operator=(ManualRunLoopClock const&) = delete;

    // `steps` times: moves the clock by `step` seconds and runs what is due.
    void run(int steps, double step)
    {
        for (int i = 0; i < steps; ++i) {
            mLoop.advanceClock(step);
            mLoop.runPending();
        }
    }

private:
    ns::RunLoop& mLoop;
};

} // namespace quelm::test
