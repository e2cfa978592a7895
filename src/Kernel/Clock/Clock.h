#pragma once
// The frame clock: the game thread advances it once per pass, and every tick of the world and
// of the game uses its frame time. The frame time is measured on a monotonic clock and kept
// within [0, 1/30 s], so a long pause (or a wall-clock step) yields at most one 1/30 s frame
// and never a negative one.

#include <functional>

class Clock
{
public:
    // Seconds on a clock that never goes backwards.
    using TimeSource = std::function<double()>;

    // Single-precision 1/30, widened: the largest frame time.
    static constexpr double kMaxFrameTime = static_cast<double>(1.0f / 30.0f);

    // Installs a new clock (previous time now, frame time 0), deleting any earlier one.
    // `now` defaults to the host's monotonic clock; tests pass their own.
    static void Initialize(TimeSource now = {});
    static Clock* Instance() { return s_UniqueInstance; }
    static void Shutdown();

    // Measures the time since the previous tick.
    void tick();
    float getDeltaTimeInSeconds() const { return static_cast<float>(mFrameTime); }
    // The moment of the last tick, and the moment now, on the clock's time source.
    double getTickTime() const { return mPreviousTime; }
    double now() const { return mNow(); }

private:
    explicit Clock(TimeSource now);

    TimeSource mNow;
    double mPreviousTime = 0.0;
    double mFrameTime = 0.0;

    static Clock* s_UniqueInstance;
};
