#pragma once
// Device tilt to orientation: four sectors of twice the half-width around 0 (landscape right),
// pi/2 (portrait), pi (landscape left) and 3pi/2 (upside down), dead zones between them, and a
// 0.15 s confirmation before a new sector's orientation is adopted (the first one at once).
// The accelerometer reports angles on the main thread; the tick copies the latest one.

#include "Game/BlockGame/Policies/IOrientationPolicy.h"
#include "Kernel/Accelerometer/IAccelerometerObserver.h"

#include "Host/Foundation/Object.h"

#include <atomic>
#include <vector>

class DeviceAccelerometer;

struct OrientationSector
{
    float mUpperBound;
    float mLowerBound;
    UIDeviceOrientation mOrientation;
};

class WithWorldGravityOrientationPolicy : public IOrientationPolicy, public IAccelerometerObserver
{
public:
    explicit WithWorldGravityOrientationPolicy(float halfWidthDegrees);
    ~WithWorldGravityOrientationPolicy() override;

    void startGame(onPointer<BlockGameData> data) override;
    void tick(float dt, onPointer<BlockGameData> data) override;
    bool didOrientationChangeThisTick() const override { return mCurrent != mPrevious; }
    UIDeviceOrientation getCurrentOrientation() const override { return mCurrent; }
    float getDeviceAngleInRadians() const override { return mTickAngle; }
    void onAngleChanged(float angle) override { mLatestAngle.store(angle, std::memory_order_relaxed); }

    UIDeviceOrientation getPendingOrientation() const { return mPending; }
    std::vector<OrientationSector> const& getSectors() const { return mSectors; }
    // Whether the tests and the desktop build start the shared accelerometer (on by default).
    static void setUsesDeviceAccelerometer(bool uses) { sUsesDevice = uses; }

private:
    void runSectorTest();

    ns::Ref<DeviceAccelerometer> mAccelerometer;
    float mTickAngle = 0.0f;
    std::atomic<float> mLatestAngle{0.0f};
    UIDeviceOrientation mCurrent = 0;
    UIDeviceOrientation mPrevious = 0;
    UIDeviceOrientation mPending = 0;
    float mPendingCountdown = 0.0f;
    std::vector<OrientationSector> mSectors;
    float mHalfWidth;
    static inline bool sUsesDevice = true;
};
