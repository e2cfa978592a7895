#pragma once
// The device's accelerometer and the few device facts tilt input needs (model and
// orientation), as the game reaches them: one shared source with an update interval and one
// delegate that receives samples on the main thread.
//
// The shared source is a settable one (SettableAccelerometer) until the application installs the
// host's accelerometer. Every member is safe from any thread; a delegate that is
// cleared (setDelegate or resignDelegate) is never called after the call returns.

#include <string>

class AccelerometerSource;

// One sample in units of g, device axes (x right, y up, z out of the screen).
struct Acceleration
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class AccelerometerDelegate
{
public:
    virtual ~AccelerometerDelegate() = default;
    // accelerometer:didAccelerate:
    virtual void accelerometer(AccelerometerSource* source, Acceleration const& sample) = 0;
};

class AccelerometerSource
{
public:
    // The platform's device orientation codes.
    enum Orientation : int {
        OrientationUnknown = 0,
        OrientationPortrait = 1,
        OrientationPortraitUpsideDown = 2,
        OrientationLandscapeLeft = 3,
        OrientationLandscapeRight = 4,
        OrientationFaceUp = 5,
        OrientationFaceDown = 6,
    };

    virtual ~AccelerometerSource() = default;

    virtual double updateInterval() const = 0;
    virtual void setUpdateInterval(double seconds) = 0;
    virtual AccelerometerDelegate* delegate() const = 0;
    virtual void setDelegate(AccelerometerDelegate* delegate) = 0;
    // Clears the delegate only when it is `delegate` (waits for a sample being delivered to it).
    virtual void resignDelegate(AccelerometerDelegate* delegate) = 0;

    // The device's model name ("iPhone Simulator" takes the simulated-tilt path).
    virtual std::string deviceModel() const = 0;
    virtual int deviceOrientation() const = 0;

    // The shared source: the installed one, else the process's settable source.
    static AccelerometerSource& sharedAccelerometer();
    // Installs `source` (not owned; null restores the settable source).
    static void setShared(AccelerometerSource* source);
};
