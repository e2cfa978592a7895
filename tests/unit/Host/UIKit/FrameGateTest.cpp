// The frame gate of fixed-step runs: a joined drawing thread runs exactly one pass per display
// frame and the frame waits for it; nothing waits without lockstep or a member; a late pass is
// given up on after the timeout; calls posted to the waiting thread still run. Outside lockstep
// a frame wakes a member resting on a still picture.

#include "Host/UIKit/FrameGate.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using ui::FrameGate;

namespace {

// A drawing thread in the shape of the game thread's lockstep loop; each pass counts and stays
// in the pass while `hold` is set (waiting on it, not on time). `passes` counts before the turn
// ends (what a waiting frame sees), `ended` after it (what the gate has been told).
struct Drawer
{
    FrameGate& gate;
    std::atomic<int> passes{0};
    std::atomic<int> ended{0};
    std::atomic<bool> hold{false};
    std::atomic<double> lastTurn{0};
    ns::Ref<ns::Thread> thread;

    explicit Drawer(FrameGate& g) : gate(g)
    {
        thread = ns::Thread::create("drawer", [this](ns::Thread& t) {
            ns::RunLoop& loop = ns::RunLoop::current();
            while (!t.isCancelled()) {
                if (!gate.awaitTurn(loop, [&t] { return t.isCancelled(); }))
                    continue;
                lastTurn.store(gate.turnSeconds());
                hold.wait(true);
                passes.fetch_add(1);
                passes.notify_all();
                gate.endTurn();
                ended.fetch_add(1);
                ended.notify_all();
            }
        });
        gate.join(thread->runLoop().state());
        thread->start();
    }
    ~Drawer()
    {
        thread->cancel();
        thread->join();
        gate.leave();
    }
};

// A time-out no pass reaches however loaded the machine: it only ends a test that is failing.
constexpr double kNeverLate = 60.0;

} // namespace

TEST(FrameGate, EachStepRunsExactlyOnePassAndWaitsForIt)
{
    FrameGate gate(kNeverLate);
    gate.setLockstep(true);
    Drawer drawer(gate);
    // Each step returns only after its pass.
    for (int i = 1; i <= 20; ++i) {
        gate.step(1.0 / 60.0);
        ASSERT_EQ(drawer.passes.load(), i);
    }
    EXPECT_EQ(gate.turnsEnded(), 20u);
    EXPECT_DOUBLE_EQ(drawer.lastTurn.load(), 1.0 / 60.0);
    EXPECT_NEAR(gate.now(), 20.0 / 60.0, 1e-12);
    // Without further steps the member stays parked: it serves a call, and makes no pass.
    bool served = false;
    drawer.thread->perform([&] { served = true; }, true);
    EXPECT_TRUE(served);
    EXPECT_EQ(drawer.passes.load(), 20);
}

TEST(FrameGate, StepsOnlyMoveTheClockWithoutLockstepOrMember)
{
    FrameGate gate;
    gate.step(0.5); // not in lockstep
    gate.setLockstep(true);
    gate.step(0.5); // no member
    EXPECT_FALSE(gate.hasMember());
    EXPECT_DOUBLE_EQ(gate.now(), 1.0);
    EXPECT_EQ(gate.turnsEnded(), 0u);
}

TEST(FrameGate, ALatePassIsGivenUpOnAndNotWaitedForUntilItEnds)
{
    // The pass is held on a flag, so it is late whatever the time-out; a short one keeps the
    // test short.
    FrameGate gate(0.05);
    gate.setLockstep(true);
    Drawer drawer(gate);
    drawer.hold = true;
    gate.step(1.0 / 60.0); // returns at the timeout
    EXPECT_EQ(drawer.passes.load(), 0);
    // While the late pass runs, frames go on without granting or waiting.
    gate.step(1.0 / 60.0);
    EXPECT_EQ(drawer.passes.load(), 0);
    drawer.hold = false;
    drawer.hold.notify_all();
    // Until the late turn has ended at the gate (not merely counted its pass), a frame would
    // still go on without it.
    for (int ended = drawer.ended.load(); ended < 1; ended = drawer.ended.load())
        drawer.ended.wait(ended);
    gate.setTimeout(kNeverLate);
    gate.step(1.0 / 60.0);
    EXPECT_EQ(drawer.passes.load(), 2); // back in lockstep: that frame waited for its pass
}

TEST(FrameGate, TheWaitingThreadServesCallsAndCancelEndsTheWait)
{
    FrameGate gate(kNeverLate);
    gate.setLockstep(true);
    auto drawer = std::make_unique<Drawer>(gate);
    int served = 0;
    drawer->thread->perform([&] { ++served; }, true);
    EXPECT_EQ(served, 1);
    EXPECT_EQ(drawer->passes.load(), 0);
    drawer.reset(); // cancelling ends the wait for a turn
    EXPECT_FALSE(gate.hasMember());
    gate.step(1.0 / 60.0);
    EXPECT_EQ(gate.turnsEnded(), 0u);
}

TEST(FrameGate, OutsideLockstepEachStepWakesAMemberRestingOnAStillPicture)
{
    FrameGate gate(kNeverLate);
    // The real-time game loop's shape: a pass, then rest until there is work or a wake-up.
    std::atomic<int> passes{0};
    auto thread = ns::Thread::create("resting", [&](ns::Thread& t) {
        while (!t.isCancelled()) {
            passes.fetch_add(1);
            passes.notify_all();
            ns::RunLoop::current().runUntilWork();
        }
    });
    gate.join(thread->runLoop().state());
    thread->start();
    passes.wait(0);
    // Resting: a call finds the pass count where the thread left it, and the call's own pass
    // follows it.
    int seen = -1;
    thread->perform([&] { seen = passes.load(); }, true);
    EXPECT_EQ(seen, 1);
    passes.wait(1);
    thread->perform([&] { seen = passes.load(); }, true);
    EXPECT_EQ(seen, 2);
    passes.wait(2);
    // A display frame wakes it for exactly one pass, without waiting for it.
    gate.step(1.0 / 60.0);
    passes.wait(3);
    thread->perform([&] { seen = passes.load(); }, true);
    EXPECT_EQ(seen, 4); // the step's pass, then resting again
    EXPECT_EQ(gate.turnsEnded(), 0u);
    thread->cancel();
    gate.step(1.0 / 60.0);
    thread->join();
    gate.leave();
}
