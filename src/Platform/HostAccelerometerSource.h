#pragma once
// The game's accelerometer source on the host's accelerometer and device: the tilt the window
// (keys, mouse wheel) or a script sets reaches the board's gravity through this source, which
// the application installs at launch and removes at its clean-up. A new delegate (a new game)
// starts with the device upright. Samples arrive on the main thread; the delegate may be set or
// resigned from any thread, and a resigned delegate is never called after resignDelegate
// returns.

#include "Host/UIKit/Accelerometer.h"
#include "Kernel/Accelerometer/AccelerometerSource.h"

#include <mutex>

class HostAccelerometerSource final : public AccelerometerSource, public ui::AccelerometerDelegate
{
public:
    // The process's source; install and uninstall run on the main thread.
    static HostAccelerometerSource& shared();
    static void install();
    static void uninstall();

    double updateInterval() const override;
    void setUpdateInterval(double seconds) override;
    ::AccelerometerDelegate* delegate() const override;
    void setDelegate(::AccelerometerDelegate* delegate) override;
    void resignDelegate(::AccelerometerDelegate* delegate) override;
    std::string deviceModel() const override;
    int deviceOrientation() const override;

    void accelerometer(ui::Accelerometer& accelerometer, ui::Acceleration const& acceleration) override;

private:
    HostAccelerometerSource() = default;
    // Main thread, in order: with `upright`, first puts the device upright.
    void listen(bool on, bool upright);

    mutable std::recursive_mutex mMutex;
    ::AccelerometerDelegate* mDelegate = nullptr;
    double mUpdateInterval = 0.1;
};
