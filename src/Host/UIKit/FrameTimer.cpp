/*
 * Runs a repeating timer on a run loop only for as long as frames are wanted. A request marks
 * `wanted` and posts a start; that start runs the first frame itself and creates the timer only if
 * more frames are due, and each firing then goes through the same tick until one stops the timer.
 * The atomic flags carry requests across threads, while the posted call and the timer hold the
 * state weakly.
 */
#include "Host/UIKit/FrameTimer.h"

#include "Host/Foundation/Time.h"
#include "Host/Foundation/Timer.h"

#include <atomic>

namespace ui {

struct FrameTimer::State : std::enable_shared_from_this<State>
{
    std::shared_ptr<ns::RunLoop::State> loop;
    double interval = 0;
    Frame frame;
    Clock clock;
    // A frame was asked for since the current frame began.
    std::atomic<bool> wanted{false};
    std::atomic<bool> running{false};
    std::atomic<bool> startPosted{false};
    // Loop thread only.
    ns::Ref<ns::Timer> timer;
    double last = 0;
    uint64_t frames = 0;
    bool ended = false;

    void request()
    {
        // Set before `running` is read, while tick() clears `running` before it reads `wanted`
        // again: a request racing with the last frame either posts a start or is seen by tick(),
        // so it is not lost. `startPosted` folds a burst of requests into one post.
        wanted.store(true);
        if (running.load() || startPosted.exchange(true))
            return;
        std::weak_ptr<State> weak = weak_from_this();
        ns::RunLoop(loop).post([weak] {
            if (auto self = weak.lock())
                self->start();
        });
    }

    void start()
    {
        startPosted.store(false);
        if (ended || running.load())
            return;
        running.store(true);
        // With an interval of 0.02 and the clock at 5.00, `last` becomes 4.98 and the first frame
        // gets 0.02 seconds.
        last = clock() - interval;
        if (!tick())
            return;
        std::weak_ptr<State> weak = weak_from_this();
        timer = ns::Timer::create(interval, ns::Repeat::Yes, [weak](ns::Timer&) {
            if (auto self = weak.lock())
                self->tick();
        });
        ns::RunLoop(loop).addTimer(timer);
    }

    // One frame; false when frames have ended with it.
    bool tick()
    {
        wanted.store(false);
        const double now = clock();
        const double seconds = now - last;
        last = now;
        ++frames;
        if (frame(seconds) || wanted.load())
            return true;
        running.store(false);
        // A request that still saw frames running posted no start: frames go on for it.
        if (wanted.load()) {
            running.store(true);
            return true;
        }
        stopTimer();
        return false;
    }

    void stopTimer()
    {
        if (timer) {
            timer->invalidate();
            timer = nullptr;
        }
    }
};

FrameTimer::FrameTimer(ns::RunLoop& loop, double interval, Frame frame, Clock clock)
    : m_state(std::make_shared<State>())
{
    m_state->loop = loop.state();
    m_state->interval = interval;
    m_state->frame = std::move(frame);
    m_state->clock = clock ? std::move(clock) : Clock(&ns::monotonicTime);
}

FrameTimer::~FrameTimer()
{
    // A requester on another thread can keep the state alive a little longer, so a posted start
    // may still lock it; `ended` makes that start return.
    m_state->ended = true;
    m_state->stopTimer();
}

void FrameTimer::request() { m_state->request(); }

std::function<void()> FrameTimer::requester() const
{
    std::weak_ptr<State> weak = m_state;
    return [weak] {
        if (auto state = weak.lock())
            state->request();
    };
}

bool FrameTimer::isRunning() const { return m_state->running.load(); }

uint64_t FrameTimer::frameCount() const { return m_state->frames; }

} // namespace ui
