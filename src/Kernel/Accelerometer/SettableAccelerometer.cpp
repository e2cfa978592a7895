/*
 * Simulates an accelerometer with stored values and a repeating timer. One recursive mutex guards
 * all the state. Each change of interval or delegate goes through restartTimerLocked, so a timer
 * exists only while there is a delegate and a positive interval. The timer's callback and direct
 * callers both send through deliverSample.
 */
#include "Kernel/Accelerometer/SettableAccelerometer.h"

#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Timer.h"

SettableAccelerometer::SettableAccelerometer() = default;

SettableAccelerometer::~SettableAccelerometer()
{
    std::lock_guard lock(mMutex);
    // The timer's callback holds a bare pointer to this object, so the timer must not fire after
    // it is gone.
    if (mTimer)
        mTimer->invalidate();
}

double SettableAccelerometer::updateInterval() const
{
    std::lock_guard lock(mMutex);
    return mUpdateInterval;
}

void SettableAccelerometer::setUpdateInterval(double seconds)
{
    std::lock_guard lock(mMutex);
    mUpdateInterval = seconds;
    restartTimerLocked();
}

AccelerometerDelegate* SettableAccelerometer::delegate() const
{
    std::lock_guard lock(mMutex);
    return mDelegate;
}

void SettableAccelerometer::setDelegate(AccelerometerDelegate* delegate)
{
    std::lock_guard lock(mMutex);
    mDelegate = delegate;
    restartTimerLocked();
}

void SettableAccelerometer::resignDelegate(AccelerometerDelegate* delegate)
{
    std::lock_guard lock(mMutex);
    // A former delegate that resigns late must not clear its successor.
    if (mDelegate != delegate)
        return;
    mDelegate = nullptr;
    restartTimerLocked();
}

std::string SettableAccelerometer::deviceModel() const
{
    std::lock_guard lock(mMutex);
    return mModel;
}

int SettableAccelerometer::deviceOrientation() const
{
    std::lock_guard lock(mMutex);
    return mOrientation;
}

bool SettableAccelerometer::setTilt(Acceleration const& sample)
{
    // z does not count: a device lying flat, (0, 0, -1), is refused too, because the angle is
    // taken from x and y alone.
    if (sample.x == 0.0 && sample.y == 0.0)
        return false;
    std::lock_guard lock(mMutex);
    mTilt = sample;
    return true;
}

Acceleration SettableAccelerometer::tilt() const
{
    std::lock_guard lock(mMutex);
    return mTilt;
}

void SettableAccelerometer::setDeviceModel(std::string model)
{
    std::lock_guard lock(mMutex);
    mModel = std::move(model);
}

void SettableAccelerometer::setDeviceOrientation(int orientation)
{
    std::lock_guard lock(mMutex);
    mOrientation = orientation;
}

void SettableAccelerometer::deliverSample()
{
    // Held across the call so that a delegate cleared on another thread is not called after
    // the clearing call has returned (recursive: the delegate may change itself here).
    std::lock_guard lock(mMutex);
    if (mDelegate)
        mDelegate->accelerometer(this, mTilt);
}

void SettableAccelerometer::restartTimerLocked()
{
    if (mTimer) {
        // Invalidated as well as dropped, because the callback tests isValid to recognise a
        // replaced timer.
        mTimer->invalidate();
        mTimer = nullptr;
    }
    if (!mDelegate || mUpdateInterval <= 0.0)
        return;
    mTimer = ns::Timer::create(mUpdateInterval, ns::Repeat::Yes, [this](ns::Timer& timer) {
        // Validity is tested and the sample sent under one hold of the lock, so no restart on
        // another thread fits between them; deliverSample locks again, which the recursive mutex
        // allows.
        std::lock_guard lock(mMutex);
        // A timer replaced while this call waited for the lock sends nothing.
        if (timer.isValid())
            deliverSample();
    });
    ns::RunLoop::main().addTimer(mTimer);
}
