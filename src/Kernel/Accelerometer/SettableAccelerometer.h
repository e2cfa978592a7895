#pragma once
// The shared accelerometer of programs that install no host accelerometer (the engine's tests
// and tools; the game installs the host's at launch): it holds a settable tilt and a settable
// device model and orientation, and while it has a delegate it sends the current
// tilt to it on the main run loop at the update interval.
//
// It never reports a zero vector: it starts upright (gravity 0, -1, 0) and a tilt of (0, 0)
// is refused, since the tilt filter cannot find a direction in it.

#include "Kernel/Accelerometer/AccelerometerSource.h"

#include "Host/Foundation/Object.h"

#include <mutex>

namespace ns {
class Timer;
}

class SettableAccelerometer final : public AccelerometerSource
{
public:
    static constexpr char const* kDefaultModel = "Quelm Desktop";

    SettableAccelerometer();
    ~SettableAccelerometer() override;

    double updateInterval() const override;
    void setUpdateInterval(double seconds) override;
    AccelerometerDelegate* delegate() const override;
    void setDelegate(AccelerometerDelegate* delegate) override;
    void resignDelegate(AccelerometerDelegate* delegate) override;
    std::string deviceModel() const override;
    int deviceOrientation() const override;

    // Sets the tilt sent from now on; answers false (and keeps the old one) for x = y = 0.
    bool setTilt(Acceleration const& sample);
    Acceleration tilt() const;
    void setDeviceModel(std::string model);
    void setDeviceOrientation(int orientation);
    // Sends the current tilt to the delegate now, on the calling thread.
    void deliverSample();

private:
    void restartTimerLocked();

    mutable std::recursive_mutex mMutex;
    double mUpdateInterval = 0.0;
    AccelerometerDelegate* mDelegate = nullptr;
    Acceleration mTilt{0.0, -1.0, 0.0};
    std::string mModel = kDefaultModel;
    int mOrientation = OrientationPortrait;
    ns::Ref<ns::Timer> mTimer;
};
