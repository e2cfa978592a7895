#include "Host/Foundation/RunLoop.h"

#include "Host/Foundation/Thread.h"
#include "Host/Foundation/Time.h"
#include "Host/Foundation/Timer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each test runs its loop on a fresh ns::Thread so state never leaks between tests.
template <typename F> void onWorker(F body)
{
    auto thread = ns::Thread::create("test-loop", [&](ns::Thread&) { body(ns::RunLoop::current()); });
    thread->start();
    thread->join();
}

// Runs `loop` in slices until `done`; real time only ends a wait that is failing anyway.
bool runUntil(ns::RunLoop& loop, const std::function<bool()>& done)
{
    const double giveUp = ns::monotonicTime() + 30;
    while (!done() && ns::monotonicTime() < giveUp)
        loop.runFor(0.005);
    return done();
}

// The loop's manual clock moved to absolute times, running what falls due at each.
struct ManualTime
{
    explicit ManualTime(ns::RunLoop& loop) : loop(loop) { loop.setManualClock(true); }
    void advanceTo(double t)
    {
        loop.advanceClock(t - now);
        now = t;
        loop.runPending();
    }
    ns::RunLoop& loop;
    double now = 0;
};

TEST(RunLoop, PostedCallsRunInOrderAndLaterPostsWaitForNextPass)
{
    onWorker([](ns::RunLoop& loop) {
        std::string trace;
        loop.post([&] {
            trace += 'a';
            loop.post([&] { trace += 'c'; });
        });
        loop.post([&] { trace += 'b'; });
        EXPECT_EQ(loop.runPending(), 2);
        EXPECT_EQ(trace, "ab");
        EXPECT_EQ(loop.runPending(), 1);
        EXPECT_EQ(trace, "abc");
    });
}

TEST(RunLoop, DelayedCallsNeverRunEarlyAndKeepOrder)
{
    onWorker([](ns::RunLoop& loop) {
        std::vector<int> order;
        double start = ns::monotonicTime();
        double ranAt = 0;
        loop.postAfter(0.03, [&] {
            order.push_back(2);
            ranAt = ns::monotonicTime();
        });
        loop.postAfter(0.01, [&] { order.push_back(1); });
        loop.postAfter(0.03, [&] { order.push_back(3); });
        int ranAtOnce = loop.runPending();
        // Only a pass that surely came before the first due time must have run nothing: a loaded
        // machine may take longer than that to get here.
        if (ns::monotonicTime() - start < 0.01) {
            EXPECT_EQ(ranAtOnce, 0);
        }
        ASSERT_TRUE(runUntil(loop, [&] { return order.size() == 3; }));
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
        EXPECT_GE(ranAt - start, 0.03); // a lower bound: no load makes it fail
    });
}

TEST(RunLoop, RunForReturnsWhenIdleAndAfterAPassForZero)
{
    onWorker([](ns::RunLoop& loop) {
        bool ran = false;
        loop.post([&] { ran = true; });
        loop.runFor(0);
        EXPECT_TRUE(ran);
        // The real-time length under test; a lower bound, which no load makes fail.
        double start = ns::monotonicTime();
        loop.runFor(0.02);
        EXPECT_GE(ns::monotonicTime() - start, 0.02);
    });
}

TEST(RunLoop, StopEndsRunEvenWhenSentBeforeRun)
{
    onWorker([](ns::RunLoop& loop) {
        loop.stop();
        loop.run(); // returns after one pass
        int calls = 0;
        loop.post([&] { ++calls; });
        loop.post([&] {
            ++calls;
            loop.stop();
        });
        loop.run();
        EXPECT_EQ(calls, 2);
    });
}

TEST(RunLoop, RunUntilWorkReturnsAfterThePassThatDidSomething)
{
    onWorker([](ns::RunLoop& loop) {
        loop.setManualClock(true);
        std::string trace;
        // A call posted before: run in the first pass, which then returns.
        loop.post([&] { trace += 'p'; });
        loop.runUntilWork();
        EXPECT_EQ(trace, "p");
        // A timer due on the manual clock is work too.
        auto timer = ns::Timer::singleShot(0.5, [&](ns::Timer&) { trace += 't'; });
        loop.advanceClock(0.5);
        loop.runUntilWork();
        EXPECT_EQ(trace, "pt");
        // stop() ends the wait with nothing run, also when sent before.
        loop.stop();
        loop.runUntilWork();
        EXPECT_EQ(trace, "pt");
    });
    // A call posted from another thread wakes a loop sleeping in it (waiting on the call, not
    // on time: the post happens once the loop sleeps or is about to).
    std::atomic<bool> ran{false};
    auto sleeper = ns::Thread::create("sleeper", [&](ns::Thread&) { ns::RunLoop::current().runUntilWork(); });
    sleeper->start();
    sleeper->perform([&] { ran = true; }, false);
    sleeper->join();
    EXPECT_TRUE(ran.load());
}

// runUntilDone rests until another thread changes what `done` reads and wakes the loop, with no
// call queued; a state already done ends it after one pass, and its patience ends it otherwise.
TEST(RunLoop, RunUntilDoneRestsUntilWokenByTheThreadThatChangedItsState)
{
    onWorker([](ns::RunLoop& loop) {
        loop.setManualClock(true);
        int ran = 0;
        loop.post([&] { ++ran; });
        EXPECT_TRUE(loop.runUntilDone([] { return true; }, 0));
        EXPECT_EQ(ran, 1) << "one pass before `done` is asked";
        EXPECT_FALSE(loop.runUntilDone([] { return false; }, 0));
        // A stop is meant for a run: the wait neither ends on it nor takes it.
        loop.stop();
        loop.post([&] { ++ran; });
        EXPECT_TRUE(loop.runUntilDone([&] { return ran == 2; }, 60)) << "the stop ended the wait";
        loop.run(); // returns after one pass, on the stop kept for it
        // Due on the manual clock only: resting here moves no clock and fires no timer.
        auto timer = ns::Timer::singleShot(0.5, [&](ns::Timer&) { ++ran; });
        EXPECT_FALSE(loop.runUntilDone([] { return false; }, 0.05));
        EXPECT_EQ(ran, 2);
        timer->invalidate();
    });
    std::atomic<bool> changed{false};
    std::atomic<bool> resting{false};
    bool done = false;
    double rested = 0;
    auto waiter = ns::Thread::create("waiter", [&](ns::Thread&) {
        ns::RunLoop& loop = ns::RunLoop::current();
        loop.post([&] { resting = true; });
        double const start = ns::monotonicTime();
        done = loop.runUntilDone([&] { return changed.load(); }, 120);
        rested = ns::monotonicTime() - start;
    });
    waiter->start();
    while (!resting.load())
        std::this_thread::yield();
    changed = true;
    waiter->runLoop().wake();
    waiter->join();
    EXPECT_TRUE(done);
    // Without the wake-up it would rest until its patience ran out (and then see the change).
    EXPECT_LT(rested, 60.0);
}

TEST(RunLoop, RepeatingTimerStopsWhenInvalidatedInItsCallback)
{
    onWorker([](ns::RunLoop& loop) {
        loop.setManualClock(true);
        int fired = 0;
        auto timer = ns::Timer::repeating(0.005, [&](ns::Timer& t) {
            if (++fired == 3)
                t.invalidate();
        });
        for (int step = 0; step < 10; ++step) {
            loop.advanceClock(0.005);
            loop.runPending();
        }
        EXPECT_EQ(fired, 3);
        EXPECT_FALSE(timer->isValid());
    });
}

TEST(RunLoop, RepeatingTimerKeepsItsScheduleAndSkipsMissedTicks)
{
    onWorker([](ns::RunLoop& loop) {
        ManualTime time(loop);
        std::vector<double> at;
        auto timer = ns::Timer::repeating(0.25, [&](ns::Timer&) { at.push_back(time.now); });
        // A busy loop: the ticks at 0.25 and 0.5 are missed, and only one fire catches up.
        time.advanceTo(0.625);
        EXPECT_EQ(at, (std::vector<double>{0.625}));
        // The next tick is on the original grid (0.75), not a whole interval after the late one
        // (0.875).
        time.advanceTo(0.75);
        time.advanceTo(0.875);
        timer->invalidate();
        EXPECT_EQ(at, (std::vector<double>{0.625, 0.75}));
    });
}

TEST(RunLoop, ASuspendedTimerSkipsItsTicksAndResumesOnItsSchedule)
{
    onWorker([](ns::RunLoop& loop) {
        ManualTime time(loop);
        std::vector<double> at;
        auto repeating = ns::Timer::repeating(0.25, [&](ns::Timer&) { at.push_back(time.now); });
        int oneShotFired = 0;
        auto oneShot = ns::Timer::singleShot(0.3, [&](ns::Timer&) { ++oneShotFired; });
        time.advanceTo(0.25);
        repeating->setSuspended(true);
        oneShot->setSuspended(true);
        time.advanceTo(0.5);
        time.advanceTo(0.625);
        EXPECT_EQ(at, (std::vector<double>{0.25}));
        EXPECT_EQ(oneShotFired, 0);
        EXPECT_TRUE(oneShot->isValid()); // kept, not dropped, while suspended
        // Resumed between ticks: the next fire is the grid's 0.75, not at once and not 0.875.
        repeating->setSuspended(false);
        oneShot->setSuspended(false);
        time.advanceTo(0.7);
        EXPECT_EQ(oneShotFired, 1); // overdue, so it fires on the first pass
        time.advanceTo(0.75);
        time.advanceTo(0.875);
        repeating->invalidate();
        EXPECT_EQ(at, (std::vector<double>{0.25, 0.75}));
    });
}

TEST(RunLoop, OneShotTimerFiresOnceAndInvalidates)
{
    onWorker([](ns::RunLoop& loop) {
        loop.setManualClock(true);
        int fired = 0;
        auto timer = ns::Timer::singleShot(0.001, [&](ns::Timer&) { ++fired; });
        EXPECT_TRUE(timer->isValid());
        loop.runPending();
        EXPECT_EQ(fired, 0);
        for (int step = 0; step < 3; ++step) {
            loop.advanceClock(0.001);
            loop.runPending();
        }
        EXPECT_EQ(fired, 1);
        EXPECT_FALSE(timer->isValid());
        timer->fire();
        EXPECT_EQ(fired, 1);
    });
}

TEST(RunLoop, PostAndWaitCrossThreadAndInline)
{
    auto worker = ns::Thread::create("worker", [&](ns::Thread& self) { self.runLoop().run(); });
    worker->start();
    std::thread::id ranOn;
    worker->perform([&] { ranOn = std::this_thread::get_id(); }, true);
    EXPECT_NE(ranOn, std::this_thread::get_id());

    int inlineCalls = 0;
    worker->perform(
        [&] {
            // Waiting on your own loop runs inline instead of deadlocking.
            ns::RunLoop::current().postAndWait([&] { ++inlineCalls; });
            EXPECT_EQ(inlineCalls, 1);
            EXPECT_EQ(ns::Thread::current(), worker.get());
        },
        true);
    EXPECT_EQ(inlineCalls, 1);
    worker->perform([] { ns::RunLoop::current().stop(); }, true);
    worker->join();
}

TEST(RunLoop, PostToLoopOfEndedThreadIsDroppedSafely)
{
    auto witness = std::make_shared<int>(0);
    auto worker = ns::Thread::create("short", [](ns::Thread&) {});
    // Queued before the body ran and never run: freed when the thread ends.
    worker->runLoop().post([witness] { ++*witness; });
    worker->start();
    worker->join();
    EXPECT_FALSE(worker->isExecuting());
    EXPECT_TRUE(worker->isFinished());
    EXPECT_FALSE(worker->runLoop().isAlive());
    worker->runLoop().post([witness] { ++*witness; });
    worker->runLoop().postAfter(0.01, [witness] { ++*witness; });
    worker->perform([witness] { ++*witness; }, true); // returns instead of hanging
    EXPECT_EQ(*witness, 0);
    EXPECT_EQ(witness.use_count(), 1);

    // A poster holding only the state outlives the Thread object.
    auto state = worker->runLoop().state();
    worker = nullptr;
    ns::RunLoop(state).post([witness] { ++*witness; });
    EXPECT_EQ(witness.use_count(), 1);
}

TEST(RunLoop, PostWakesAWaitingLoopFromAnotherThread)
{
    std::atomic<int> calls{0};
    auto worker = ns::Thread::create("sleeper", [&](ns::Thread& self) { self.runLoop().run(); });
    worker->start();
    std::vector<std::thread> posters;
    for (int i = 0; i < 4; ++i)
        posters.emplace_back([&] {
            for (int j = 0; j < 50; ++j)
                worker->perform([&] { ++calls; }, false);
        });
    for (auto& poster : posters)
        poster.join();
    worker->perform([&] { ns::RunLoop::current().stop(); }, true);
    worker->join();
    EXPECT_EQ(calls.load(), 200);
}

} // namespace

TEST(RunLoop, OnTheManualClockDelayedCallsAndTimersFollowAdvanceClockOnly)
{
    onWorker([](ns::RunLoop& loop) {
        loop.setManualClock(true);
        std::vector<std::string> trace;
        loop.postAfter(0.05, [&] { trace.push_back("delayed"); });
        int ticks = 0;
        loop.addTimer(ns::Timer::create(1.0 / 30.0, ns::Repeat::Yes, [&](ns::Timer&) { ++ticks; }));
        // Real time alone moves nothing: the loop runs for longer than the delay (the outcome
        // holds however long the pass really takes).
        loop.runFor(0.08);
        EXPECT_TRUE(trace.empty());
        EXPECT_EQ(ticks, 0);
        // Steps of 1/60 s: the delay falls due on the third, the timer on every second.
        std::vector<int> ticksPerStep;
        for (int step = 1; step <= 6; ++step) {
            loop.advanceClock(1.0 / 60.0);
            loop.runPending();
            ticksPerStep.push_back(ticks);
            if (step == 2) {
                EXPECT_TRUE(trace.empty());
            }
            if (step == 3) {
                EXPECT_EQ(trace.size(), 1u);
            }
        }
        EXPECT_EQ(ticksPerStep, (std::vector<int>{0, 1, 1, 2, 2, 3}));
        loop.setManualClock(false);
        EXPECT_FALSE(loop.hasManualClock());
    });
}

namespace {

// A source watching the read end of a pipe; `due` is the moment it asks to run by.
class PipeSource : public ns::RunLoop::Source
{
public:
    explicit PipeSource(bool watch) : m_watch(watch)
    {
        if (::pipe(m_pipe) != 0)
            m_pipe[0] = m_pipe[1] = -1;
    }
    ~PipeSource() override
    {
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
    }
    std::chrono::steady_clock::time_point prepare(std::vector<pollfd>& descriptors) override
    {
        if (m_watch)
            descriptors.push_back({m_pipe[0], POLLIN, 0});
        return due;
    }
    void perform(std::span<const pollfd> descriptors) override
    {
        ++performed;
        for (const pollfd& descriptor : descriptors) {
            if (descriptor.revents & POLLIN) {
                char byte = 0;
                if (::read(m_pipe[0], &byte, 1) == 1)
                    ++bytesRead;
            }
        }
        if (onPerform)
            onPerform();
    }
    void write() { (void)!::write(m_pipe[1], "x", 1); }

    std::chrono::steady_clock::time_point due = std::chrono::steady_clock::time_point::max();
    std::atomic<int> bytesRead{0};
    int performed = 0;
    std::function<void()> onPerform;

private:
    bool m_watch;
    int m_pipe[2];
};

} // namespace

// A loop in run() with nothing else to do wakes for a descriptor that turns ready, and for a
// source's due time, each on the loop's own thread.
TEST(RunLoop, ASourceWakesARunningLoopForItsDescriptorAndItsDueTime)
{
    PipeSource* watched = nullptr;
    std::atomic<bool> ready{false};
    auto worker = ns::Thread::create("source", [&](ns::Thread& self) {
        PipeSource source(true);
        source.onPerform = [&] {
            if (source.bytesRead == 1)
                self.runLoop().stop();
        };
        self.runLoop().addSource(&source);
        watched = &source;
        ready = true;
        self.runLoop().run();
        EXPECT_EQ(source.bytesRead.load(), 1);

        PipeSource timed(false);
        timed.due = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
        timed.onPerform = [&] {
            if (std::chrono::steady_clock::now() >= timed.due)
                self.runLoop().stop();
        };
        self.runLoop().removeSource(&source);
        self.runLoop().addSource(&timed);
        self.runLoop().run();
        EXPECT_GE(std::chrono::steady_clock::now(), timed.due);
        self.runLoop().removeSource(&timed);
    });
    worker->start();
    while (!ready)
        std::this_thread::yield();
    watched->write();
    worker->join();
}

// Posts from other threads reach a loop waiting on a source, whether the source watches a
// descriptor (the loop waits in poll) or is idle (the loop waits as it would without it).
TEST(RunLoop, PostsWakeALoopWaitingOnASource)
{
    for (bool watch : {true, false}) {
        std::atomic<int> calls{0};
        std::atomic<bool> ready{false};
        auto worker = ns::Thread::create("sleeper", [&](ns::Thread& self) {
            PipeSource source(watch);
            self.runLoop().addSource(&source);
            ready = true;
            self.runLoop().run();
            self.runLoop().removeSource(&source);
        });
        worker->start();
        while (!ready)
            std::this_thread::yield();
        std::vector<std::thread> posters;
        for (int i = 0; i < 4; ++i)
            posters.emplace_back([&] {
                for (int j = 0; j < 50; ++j)
                    worker->perform([&] { ++calls; }, j % 10 == 0);
            });
        for (auto& poster : posters)
            poster.join();
        worker->perform([&] { ns::RunLoop::current().stop(); }, false);
        worker->join();
        EXPECT_EQ(calls.load(), 200) << (watch ? "watching" : "idle");
    }
}

// A source that another removes during a pass is not called, in that pass or later.
TEST(RunLoop, ASourceRemovedDuringAPassIsNotCalled)
{
    PipeSource first(true);
    PipeSource second(true);
    int secondAfterRemoval = 0;
    bool removed = false;
    onWorker([&](ns::RunLoop& loop) {
        first.onPerform = [&] {
            loop.removeSource(&second);
            removed = true;
        };
        second.onPerform = [&] {
            if (removed)
                ++secondAfterRemoval;
        };
        loop.addSource(&first);
        loop.addSource(&second);
        first.write();
        second.write();
        loop.runPending();
        loop.runPending();
    });
    EXPECT_TRUE(removed);
    EXPECT_EQ(first.bytesRead.load(), 1);
    EXPECT_EQ(secondAfterRemoval, 0);
}
