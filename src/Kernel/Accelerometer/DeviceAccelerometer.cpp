/*
 * Turns accelerometer samples, or the device orientation on the simulator, into one tilt angle.
 * The constructor picks the path once from the model name. On a device, ensureDelegateIsActive
 * takes the delegate role and the samples then drive the filter; on the simulator each call to it
 * reports an angle directly. Both paths end in report.
 */
#include "Kernel/Accelerometer/DeviceAccelerometer.h"

#include "Host/Foundation/Log.h"
#include "Kernel/Accelerometer/IAccelerometerObserver.h"
#include "Math/onMath.h"

namespace {

constexpr char const* cgSimulatorModel = "iPhone Simulator";
// Single-precision factors, applied in double precision.
constexpr float cgKeep = 0.7f;
constexpr float cgTake = 0.3f;

} // namespace

ns::Ref<DeviceAccelerometer> DeviceAccelerometer::create(int frequencyInHz, IAccelerometerObserver* observer)
{
    ns::Ref<DeviceAccelerometer> accelerometer =
        ns::Ref<DeviceAccelerometer>::adopt(new DeviceAccelerometer(frequencyInHz, observer));
    // When faking, this can call the observer before create has returned the object to it.
    accelerometer->ensureDelegateIsActive();
    return accelerometer;
}

DeviceAccelerometer::DeviceAccelerometer(int frequencyInHz, IAccelerometerObserver* observer)
    : mObserver(observer), mFrequency(frequencyInHz)
{
    mShouldFakeAcceleration = AccelerometerSource::sharedAccelerometer().deviceModel() == cgSimulatorModel;
    if (mShouldFakeAcceleration)
        ns::logDebug("Faking acceleration with UIDevice.orientation");
}

DeviceAccelerometer::~DeviceAccelerometer() { AccelerometerSource::sharedAccelerometer().resignDelegate(this); }

void DeviceAccelerometer::ensureDelegateIsActive()
{
    if (mShouldFakeAcceleration) {
        _fakeAcceleration();
        return;
    }
    AccelerometerSource& source = AccelerometerSource::sharedAccelerometer();
    // Setting the delegate again restarts the settable source's timer, so doing that on every tick
    // could keep putting off the next sample.
    if (source.delegate() == this)
        return;
    // 50 Hz gives 0.02 s; a frequency of zero or less gives 0, at which the settable source runs
    // no timer.
    source.setUpdateInterval(mFrequency > 0 ? 1.0 / mFrequency : 0.0);
    source.setDelegate(this);
}

void DeviceAccelerometer::accelerometer(AccelerometerSource*, Acceleration const& sample)
{
    // Starting from 0, steady samples of 1 give 0.3, 0.51, 0.657 and so on towards 1.
    mOrientation.x = static_cast<float>(static_cast<double>(mOrientation.x) * cgKeep + sample.x * cgTake);
    mOrientation.y = static_cast<float>(static_cast<double>(mOrientation.y) * cgKeep + sample.y * cgTake);

    // A filtered direction of exactly zero has no angle (normalising it gives non-numbers):
    // the last angle is reported again.
    if (mOrientation.x == 0.0f && mOrientation.y == 0.0f) {
        report(getCurrentAngle());
        return;
    }
    onVector2 const direction = mOrientation.Normal();
    float angle = onMath::ACOS(direction.x);
    // The arc cosine covers only 0 to pi, so the sign of y picks the half: (0, -1) gives pi/2, (0,
    // 1) gives 3 pi/2.
    if (mOrientation.y > 0.0f)
        angle = 2.0f * onMath::PI - angle;
    report(angle);
}

void DeviceAccelerometer::report(float angle)
{
    // Stored before the call, so an observer that asks getCurrentAngle sees the new angle.
    mCurrentAngle.store(angle, std::memory_order_relaxed);
    if (mObserver)
        mObserver->onAngleChanged(angle);
}

void DeviceAccelerometer::_fakeAcceleration()
{
    switch (AccelerometerSource::sharedAccelerometer().deviceOrientation()) {
    case AccelerometerSource::OrientationUnknown:
    case AccelerometerSource::OrientationPortrait:
        report(onMath::HALF_PI);
        break;
    case AccelerometerSource::OrientationPortraitUpsideDown:
        report(onMath::PI * 3.0f * 0.5f);
        break;
    case AccelerometerSource::OrientationLandscapeLeft:
        report(onMath::PI);
        break;
    case AccelerometerSource::OrientationLandscapeRight:
        report(0.0f);
        break;
    default:
        // Face up, face down: nothing is stored or reported.
        break;
    }
}
