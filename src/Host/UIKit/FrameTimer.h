#pragma once
// The display tick of real-time runs: frames every interval while they are wanted, none while
// the screen is still, so a still screen costs no wake-ups.
//
// - request() (any thread, through requester()) starts frames when they have stopped: the first
//   runs on the loop's next pass, the next ones every interval on the loop's clock.
// - A frame answers whether it wants another (something animates, input is pending); the first
//   frame that wants none, with no request made since it began, ends them.
// - The seconds a frame stands for are measured on `clock` since the frame before; the first
//   frame after a rest stands for one interval, so a long rest is never one long step.
// - Frames run on the loop's thread only. Requests that arrive after the timer is gone do
//   nothing.

#include "Host/Foundation/RunLoop.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {

class FrameTimer
{
public:
    using Frame = std::function<bool(double seconds)>;
    using Clock = std::function<double()>;

    // `clock` defaults to the monotonic clock. Frames start with the first request.
    FrameTimer(ns::RunLoop& loop, double interval, Frame frame, Clock clock = {});
    // Ends the frames (on the loop's thread).
    ~FrameTimer();
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    void request();
    // A call that requests frames from any thread, safe to keep after the timer is gone.
    std::function<void()> requester() const;

    // Loop thread: whether frames run now, and how many have run.
    bool isRunning() const;
    uint64_t frameCount() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace ui
