#pragma once
// The desktop accelerometer: samples of the gravity vector, in units of g, delivered to the
// delegate on the main run loop every update interval. The desktop tilts the device in the
// screen plane (keys and mouse wheel, see the README): the sample is (sin a, -cos a, 0) for
// the tilt angle a, so resting portrait gives (0, -1, 0) and no sample is ever zero.
//
// A still desktop gives the same sample over and over, so the sampling timer rests once the
// tilt has stayed unchanged for kSettlingSamples samples (enough for a smoothing filter of the
// samples to settle on the last one) and wakes on the next change of tilt, on the same
// schedule it would have kept had it run on: a still screen is not woken 45 times a second, and
// a fixed-step run's filtered tilt moves on the same steps as when the timer never rested.

#include "Host/Foundation/Object.h"

namespace ui {

struct Acceleration
{
    double timestamp = 0;
    double x = 0;
    double y = -1;
    double z = 0;
};

class Accelerometer;

class AccelerometerDelegate
{
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void accelerometer(Accelerometer& accelerometer, const Acceleration& acceleration) = 0;
};

class Accelerometer
{
public:
    static Accelerometer& sharedAccelerometer();

    // Seconds between samples, kept within 0.01 .. 1.
    double updateInterval() const { return m_interval; }
    void setUpdateInterval(double seconds);
    AccelerometerDelegate* delegate() const { return m_delegate; }
    // Not owned. Samples flow while a delegate is set.
    void setDelegate(AccelerometerDelegate* delegate);

    // Host use: the tilt angle in radians (0 = upright), and the sample it gives.
    double tiltAngle() const { return m_angle; }
    void setTiltAngle(double radians);
    Acceleration currentSample() const;
    // Delivers one sample now (the timer does this; tests may too).
    void deliverSample();
    // Samples again for a settling period without changing the schedule (a new listener
    // behind the delegate needs samples to settle on).
    void wake();
    // True while the timer samples (a delegate is set and the tilt has not settled).
    bool isSampling() const;

    static constexpr int kSettlingSamples = 64;

private:
    Accelerometer() = default;
    void reschedule();

    double m_interval = 0.1;
    AccelerometerDelegate* m_delegate = nullptr;
    double m_angle = 0;
    // Samples delivered since the tilt last changed.
    int m_unchangedSamples = 0;
    ns::Ref<ns::Object> m_timer;
};

} // namespace ui
