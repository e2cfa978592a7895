/*
 * Turns the device angle into one of four orientations and holds a change back until it is
 * confirmed. Reports land in mLatestAngle, and tick copies it once, so the sector test and the
 * readers share one angle for the whole tick. runSectorTest only proposes an orientation in
 * mPending; tick moves it to mCurrent. In both, 0 means none.
 */
#include "Game/BlockGame/Policies/WithWorldGravityOrientationPolicy.h"

#include "Kernel/Accelerometer/DeviceAccelerometer.h"

namespace {

constexpr float kGravityPi = 3.141592f;
constexpr float kTwoPi = 6.283185f;
constexpr float kConfirmation = 0.15f;
constexpr int kAccelerometerHz = 45;

} // namespace

// Degrees become radians: 40 gives about 0.698, so each sector is 80 degrees wide.
WithWorldGravityOrientationPolicy::WithWorldGravityOrientationPolicy(float halfWidthDegrees)
    : mHalfWidth(halfWidthDegrees * kGravityPi / 180.0f)
{}

WithWorldGravityOrientationPolicy::~WithWorldGravityOrientationPolicy() = default;

void WithWorldGravityOrientationPolicy::startGame(onPointer<BlockGameData>)
{
    mPendingCountdown = 0.0f;
    // Until a report arrives the angle is pi/2, the centre of the sector for orientation 1.
    mTickAngle = kGravityPi / 2.0f;
    mLatestAngle.store(kGravityPi / 2.0f, std::memory_order_relaxed);
    mSectors.clear();
    float const centres[] = {0.0f, kGravityPi / 2.0f, kGravityPi, kGravityPi * 3.0f / 2.0f};
    UIDeviceOrientation const orientations[] = {4, 1, 3, 2};
    for (int i = 0; i < 4; ++i)
        mSectors.push_back(OrientationSector{centres[i] + mHalfWidth, centres[i] - mHalfWidth, orientations[i]});
    mPrevious = 0;
    mCurrent = 0;
    mPending = 0;
    mAccelerometer = sUsesDevice ? DeviceAccelerometer::create(kAccelerometerHz, this) : ns::Ref<DeviceAccelerometer>();
}

void WithWorldGravityOrientationPolicy::runSectorTest()
{
    float const a = mTickAngle;
    for (OrientationSector const& sector : mSectors) {
        bool inside;
        // The sector around 0 wraps, so it is tested in two pieces: a half-width of 0.7 covers
        // about 5.583 to 2 pi and 0 to 0.7.
        if (sector.mLowerBound < 0.0f && sector.mUpperBound > 0.0f)
            inside = (sector.mLowerBound + kTwoPi <= a && a <= kTwoPi) || (0.0f <= a && a < sector.mUpperBound);
        else
            inside = sector.mLowerBound <= a && a <= sector.mUpperBound;
        if (!inside)
            continue;
        // A sector that is already pending must not restart the countdown, or short ticks would
        // keep it from running out.
        if (sector.mOrientation == mCurrent || sector.mOrientation == mPending)
            return;
        mPending = sector.mOrientation;
        mPendingCountdown = kConfirmation;
        return;
    }
}

void WithWorldGravityOrientationPolicy::tick(float dt, onPointer<BlockGameData>)
{
    if (mAccelerometer)
        mAccelerometer->ensureDelegateIsActive();
    // Copied before any change, so didOrientationChangeThisTick holds only for the tick that
    // adopts a new orientation.
    mPrevious = mCurrent;
    mTickAngle = mLatestAngle.load(std::memory_order_relaxed);
    runSectorTest();
    if (mCurrent == 0) {
        mCurrent = mPending;
        mPending = 0;
    } else if (mPending != 0) {
        mPendingCountdown -= dt;
        if (mPendingCountdown <= 0.0f) {
            mCurrent = mPending;
            mPending = 0;
        }
    }
}
