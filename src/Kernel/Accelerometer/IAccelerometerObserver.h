#pragma once
// Told the device's tilt angle (radians, 0 to 2 pi) by DeviceAccelerometer.

class IAccelerometerObserver
{
public:
    virtual ~IAccelerometerObserver() = default;
    virtual void onAngleChanged(float angle) = 0;
};
