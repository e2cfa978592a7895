// The real-time display tick: frames every interval while they are wanted, none once a frame
// wants no more, and frames again on a request (from the loop's thread or another), the first
// standing for one interval however long the rest was. Driven on a run loop's manual clock.

#include "Host/UIKit/FrameTimer.h"

#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Thread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using ui::FrameTimer;

namespace {

// A whole number of the clock's nanoseconds, so the manual clock's sum of steps and the timer's
// schedule never round apart.
constexpr double kStep = 1.0 / 64.0;

template <typename F> void onWorker(F body)
{
    auto thread = ns::Thread::create("frame-timer", [&](ns::Thread&) {
        ns::RunLoop& loop = ns::RunLoop::current();
        loop.setManualClock(true);
        body(loop);
    });
    thread->start();
    thread->join();
}

} // namespace

TEST(FrameTimer, FramesStopWhenNothingIsWantedAndRestartOnARequest)
{
    onWorker([](ns::RunLoop& loop) {
        double now = 0;
        bool animating = true;
        std::vector<double> frames;
        FrameTimer timer(
            loop, kStep,
            [&](double seconds) {
                frames.push_back(seconds);
                return animating;
            },
            [&] { return now; });
        auto pass = [&](int steps) {
            for (int i = 0; i < steps; ++i) {
                now += kStep;
                loop.advanceClock(kStep);
                loop.runPending();
            }
        };

        pass(5);
        EXPECT_TRUE(frames.empty()) << "no frame before the first request";

        timer.request();
        loop.runPending(); // the first frame comes on the next pass, not an interval later
        ASSERT_EQ(frames.size(), 1u);
        pass(3);
        EXPECT_EQ(frames.size(), 4u);
        EXPECT_TRUE(timer.isRunning());

        // The animation ends: the frame that sees it is the last.
        animating = false;
        pass(1);
        EXPECT_EQ(frames.size(), 5u);
        EXPECT_FALSE(timer.isRunning());
        pass(120);
        EXPECT_EQ(frames.size(), 5u) << "a still screen runs no frames";

        // Input after a long rest (a request from another thread): one frame, standing for one
        // interval rather than the whole rest.
        now += 30;
        std::thread([request = timer.requester()] { request(); }).join();
        loop.runPending();
        ASSERT_EQ(frames.size(), 6u);
        EXPECT_DOUBLE_EQ(frames.back(), kStep);
        pass(10);
        EXPECT_EQ(frames.size(), 6u);

        // An animation starting: frames run until it ends.
        animating = true;
        timer.request();
        loop.runPending();
        pass(4);
        EXPECT_EQ(frames.size(), 11u);
        for (size_t i = 7; i < frames.size(); ++i)
            EXPECT_NEAR(frames[i], kStep, 1e-9);
        animating = false;
        pass(10);
        EXPECT_EQ(frames.size(), 12u);
    });
}

TEST(FrameTimer, ARequestDuringAFrameBuysOneMoreFrame)
{
    onWorker([](ns::RunLoop& loop) {
        int frames = 0;
        int changesLeft = 2;
        FrameTimer* self = nullptr;
        FrameTimer timer(loop, kStep, [&](double) {
            ++frames;
            // Something the frame did changed the screen (as a layer change does): one more
            // frame shows it.
            if (changesLeft-- > 0)
                self->request();
            return false;
        });
        self = &timer;
        timer.request();
        timer.request(); // requests before the frame fold into it
        loop.runPending();
        for (int i = 0; i < 10; ++i) {
            loop.advanceClock(kStep);
            loop.runPending();
        }
        EXPECT_EQ(frames, 3);
        EXPECT_FALSE(timer.isRunning());
    });
}

TEST(FrameTimer, RequestsAfterTheTimerIsGoneDoNothing)
{
    onWorker([](ns::RunLoop& loop) {
        int frames = 0;
        std::function<void()> request;
        {
            FrameTimer timer(loop, kStep, [&](double) {
                ++frames;
                return true;
            });
            request = timer.requester();
            request(); // posted, then the timer goes before the loop runs it
        }
        request();
        for (int i = 0; i < 5; ++i) {
            loop.advanceClock(kStep);
            loop.runPending();
        }
        EXPECT_EQ(frames, 0);
    });
}
