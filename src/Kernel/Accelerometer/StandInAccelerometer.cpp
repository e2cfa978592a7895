// STAND-IN: replaced by the host's accelerometer once the application installs it.
#include "Kernel/Accelerometer/StandInAccelerometer.h"

#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Timer.h"

StandInAccelerometer::StandInAccelerometer() = default;

StandInAccelerometer::~StandInAccelerometer()
{
    std::lock_guard lock(mMutex);
    if (mTimer)
        mTimer->invalidate();
}

double StandInAccelerometer::updateInterval() const
{
    std::lock_guard lock(mMutex);
    return mUpdateInterval;
}

void StandInAccelerometer::setUpdateInterval(double seconds)
{
    std::lock_guard lock(mMutex);
    mUpdateInterval = seconds;
    restartTimerLocked();
}

AccelerometerDelegate* StandInAccelerometer::delegate() const
{
    std::lock_guard lock(mMutex);
    return mDelegate;
}

void StandInAccelerometer::setDelegate(AccelerometerDelegate* delegate)
{
    std::lock_guard lock(mMutex);
    mDelegate = delegate;
    restartTimerLocked();
}

void StandInAccelerometer::resignDelegate(AccelerometerDelegate* delegate)
{
    std::lock_guard lock(mMutex);
    if (mDelegate != delegate)
        return;
    mDelegate = nullptr;
    restartTimerLocked();
}

std::string StandInAccelerometer::deviceModel() const
{
    std::lock_guard lock(mMutex);
    return mModel;
}

int StandInAccelerometer::deviceOrientation() const
{
    std::lock_guard lock(mMutex);
    return mOrientation;
}

bool StandInAccelerometer::setTilt(Acceleration const& sample)
{
    if (sample.x == 0.0 && sample.y == 0.0)
        return false;
    std::lock_guard lock(mMutex);
    mTilt = sample;
    return true;
}

Acceleration StandInAccelerometer::tilt() const
{
    std::lock_guard lock(mMutex);
    return mTilt;
}

void StandInAccelerometer::setDeviceModel(std::string model)
{
    std::lock_guard lock(mMutex);
    mModel = std::move(model);
}

void StandInAccelerometer::setDeviceOrientation(int orientation)
{
    std::lock_guard lock(mMutex);
    mOrientation = orientation;
}

void StandInAccelerometer::deliverSample()
{
    // Held across the call so that a delegate cleared on another thread is not called after
    // the clearing call has returned (recursive: the delegate may change itself here).
    std::lock_guard lock(mMutex);
    if (mDelegate)
        mDelegate->accelerometer(this, mTilt);
}

void StandInAccelerometer::restartTimerLocked()
{
    if (mTimer) {
        mTimer->invalidate();
        mTimer = nullptr;
    }
    if (!mDelegate || mUpdateInterval <= 0.0)
        return;
    mTimer = ns::Timer::create(mUpdateInterval, ns::Repeat::Yes, [this](ns::Timer& timer) {
        std::lock_guard lock(mMutex);
        // A timer replaced while this call waited for the lock sends nothing.
        if (timer.isValid())
            deliverSample();
    });
    ns::RunLoop::main().addTimer(mTimer);
}
