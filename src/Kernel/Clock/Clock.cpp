#include "Kernel/Clock/Clock.h"

#include "Host/Foundation/Time.h"

Clock* Clock::s_UniqueInstance = nullptr;

Clock::Clock(TimeSource now) : mNow(now ? std::move(now) : TimeSource(&ns::monotonicTime)), mPreviousTime(mNow()) {}

void Clock::Initialize(TimeSource now)
{
    Clock* fresh = new Clock(std::move(now));
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void Clock::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

void Clock::tick()
{
    double const now = mNow();
    mFrameTime = now - mPreviousTime;
    mPreviousTime = now;
    if (mFrameTime > kMaxFrameTime)
        mFrameTime = kMaxFrameTime;
    // A source that steps back (only an injected one can) must not run time backwards.
    if (mFrameTime < 0.0)
        mFrameTime = 0.0;
}
