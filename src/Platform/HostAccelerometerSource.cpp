#include "Platform/HostAccelerometerSource.h"

#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/Device.h"

HostAccelerometerSource& HostAccelerometerSource::shared()
{
    // Lives for the process: calls posted to the main thread may still name it.
    static HostAccelerometerSource* source = new HostAccelerometerSource();
    return *source;
}

void HostAccelerometerSource::install() { AccelerometerSource::setShared(&shared()); }

void HostAccelerometerSource::uninstall()
{
    AccelerometerSource::setShared(nullptr);
    HostAccelerometerSource& source = shared();
    {
        std::lock_guard lock(source.mMutex);
        source.mDelegate = nullptr;
    }
    ui::Accelerometer& host = ui::Accelerometer::sharedAccelerometer();
    if (host.delegate() == &source)
        host.setDelegate(nullptr);
}

double HostAccelerometerSource::updateInterval() const
{
    std::lock_guard lock(mMutex);
    return mUpdateInterval;
}

void HostAccelerometerSource::setUpdateInterval(double seconds)
{
    {
        std::lock_guard lock(mMutex);
        mUpdateInterval = seconds;
    }
    ns::performOnMainThread([seconds] { ui::Accelerometer::sharedAccelerometer().setUpdateInterval(seconds); }, false);
}

::AccelerometerDelegate* HostAccelerometerSource::delegate() const
{
    std::lock_guard lock(mMutex);
    return mDelegate;
}

void HostAccelerometerSource::setDelegate(::AccelerometerDelegate* delegate)
{
    bool newListener = false;
    {
        std::lock_guard lock(mMutex);
        newListener = delegate && delegate != mDelegate;
        mDelegate = delegate;
    }
    // A new listener is a new game: it starts upright, whatever tilt the last one was left at.
    listen(delegate != nullptr, newListener);
}

void HostAccelerometerSource::resignDelegate(::AccelerometerDelegate* delegate)
{
    {
        // Taken while a sample is delivered: the delegate is not called after this returns.
        std::lock_guard lock(mMutex);
        if (mDelegate != delegate)
            return;
        mDelegate = nullptr;
    }
    listen(false, false);
}

void HostAccelerometerSource::listen(bool on, bool upright)
{
    // The host's accelerometer and its timer belong to the main thread.
    ns::performOnMainThread(
        [this, on, upright] {
            std::lock_guard lock(mMutex);
            bool const wanted = on && mDelegate != nullptr;
            ui::Accelerometer& host = ui::Accelerometer::sharedAccelerometer();
            // Before the listener's first sample.
            if (upright)
                host.setTiltAngle(0);
            if (wanted && host.delegate() != this)
                host.setDelegate(this);
            else if (wanted)
                host.wake(); // a new listener behind this source: the tilt may have settled
            else if (!wanted && host.delegate() == this)
                host.setDelegate(nullptr);
        },
        false);
}

std::string HostAccelerometerSource::deviceModel() const { return ui::Device::currentDevice().model(); }

int HostAccelerometerSource::deviceOrientation() const
{
    return static_cast<int>(ui::Device::currentDevice().orientation());
}

void HostAccelerometerSource::accelerometer(ui::Accelerometer&, ui::Acceleration const& acceleration)
{
    std::lock_guard lock(mMutex);
    if (mDelegate)
        mDelegate->accelerometer(this, Acceleration{acceleration.x, acceleration.y, acceleration.z});
}
