#pragma once
// Tilt input: the delegate of the shared accelerometer at a given rate. It low-pass filters
// the gravity direction and reports the tilt angle (radians, 0 to 2 pi) to its observer, on
// the main thread where the samples arrive. On the simulator ("iPhone Simulator") it derives
// the angle from the device orientation instead.
//
// Created by the observer when a tilt-driven game starts, which calls ensureDelegateIsActive
// on its ticks to take the delegate role back if something else took it.

#include "Kernel/Accelerometer/AccelerometerSource.h"
#include "Math/onVector2.h"

#include "Host/Foundation/Object.h"

#include <atomic>

class IAccelerometerObserver;

class DeviceAccelerometer final : public ns::Object, public AccelerometerDelegate
{
public:
    // initWithFrequencyInHz:andObserver: (the observer is not owned).
    static ns::Ref<DeviceAccelerometer> create(int frequencyInHz, IAccelerometerObserver* observer);
    ~DeviceAccelerometer() override;

    void ensureDelegateIsActive();
    // accelerometer:didAccelerate:
    void accelerometer(AccelerometerSource* source, Acceleration const& sample) override;

    float getCurrentAngle() const { return mCurrentAngle.load(std::memory_order_relaxed); }
    onVector2 getOrientation() const { return mOrientation; }
    bool isFakingAcceleration() const { return mShouldFakeAcceleration; }

private:
    DeviceAccelerometer(int frequencyInHz, IAccelerometerObserver* observer);
    void report(float angle);
    void _fakeAcceleration();

    onVector2 mOrientation;
    std::atomic<float> mCurrentAngle{0.0f};
    IAccelerometerObserver* mObserver = nullptr;
    int mFrequency = 0;
    bool mShouldFakeAcceleration = false;
};
