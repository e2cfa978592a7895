/*
 * Turns a tilt angle into gravity samples and hands them to a delegate from a repeating timer on
 * the main run loop. A new interval or delegate replaces the timer, while a new angle only resumes
 * the existing one. The timer suspends itself once enough samples have passed without a change.
 */
#include "Host/UIKit/Accelerometer.h"

#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Timer.h"
#include "Host/QuartzCore/AnimationEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

Accelerometer& Accelerometer::sharedAccelerometer()
{
    static Accelerometer accelerometer;
    return accelerometer;
}

void Accelerometer::setUpdateInterval(double seconds)
{
    m_interval = std::clamp(seconds, 0.01, 1.0);
    reschedule();
}

void Accelerometer::setDelegate(AccelerometerDelegate* delegate)
{
    m_delegate = delegate;
    reschedule();
}

void Accelerometer::setTiltAngle(double radians)
{
    // Kept in (-pi, pi] so that long turns do not lose precision.
    double a = std::remainder(radians, 2 * std::numbers::pi);
    // Compared after wrapping: 7.0 is kept as about 0.717, so setting 7.0 again does not wake a
    // resting timer.
    if (a == m_angle)
        return;
    m_angle = a;
    wake();
}

void Accelerometer::wake()
{
    m_unchangedSamples = 0;
    if (m_timer)
        static_cast<ns::Timer*>(m_timer.get())->setSuspended(false);
}

Acceleration Accelerometer::currentSample() const
{
    Acceleration s;
    s.timestamp = ca::AnimationEngine::shared().now();
    s.x = std::sin(m_angle);
    s.y = -std::cos(m_angle);
    s.z = 0;
    return s;
}

void Accelerometer::deliverSample()
{
    if (m_delegate)
        m_delegate->accelerometer(*this, currentSample());
}

bool Accelerometer::isSampling() const { return m_timer && !static_cast<ns::Timer*>(m_timer.get())->isSuspended(); }

// Ends the old timer before making another, so that two never sample side by side.
void Accelerometer::reschedule()
{
    if (m_timer)
        static_cast<ns::Timer*>(m_timer.get())->invalidate();
    m_timer = nullptr;
    if (!m_delegate)
        return;
    m_unchangedSamples = 0;
    ns::Ref<ns::Timer> timer = ns::Timer::create(m_interval, ns::Repeat::Yes, [this](ns::Timer& self) {
        deliverSample();
        // Counted after delivery: the 64th sample still goes out, and a delegate that changes the
        // tilt during the call restarts the count at 1.
        if (++m_unchangedSamples >= kSettlingSamples)
            self.setSuspended(true);
    });
    ns::RunLoop::main().addTimer(timer);
    m_timer = timer;
}

} // namespace ui
