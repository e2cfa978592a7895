// The desktop's tilt as the games meet it: a new game starts upright whatever tilt the last one
// was left at, and a game that takes the tilt again (resumed) keeps it.

#include "Platform/HostAccelerometerSource.h"

#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/Accelerometer.h"

#include <gtest/gtest.h>

namespace {

struct Listener final : AccelerometerDelegate
{
    void accelerometer(AccelerometerSource*, Acceleration const&) override {}
};

} // namespace

TEST(HostTilt, ANewGameStartsUprightAndAResumedOneKeepsItsTilt)
{
    ui::Accelerometer& device = ui::Accelerometer::sharedAccelerometer();
    HostAccelerometerSource& source = HostAccelerometerSource::shared();
    // The source's calls land on the main thread's run loop.
    auto settle = [] { ns::RunLoop::main().runPending(); };
    Listener first, second;
    source.setDelegate(&first);
    settle();
    device.setTiltAngle(1.5); // the wheel or a tilt key, in the first game

    struct Step
    {
        const char* what;
        void (*change)(HostAccelerometerSource&, Listener&, Listener&);
        double tilt;
    } const steps[] = {
        {"the same game takes the tilt again", [](auto& s, auto& a, auto&) { s.setDelegate(&a); }, 1.5},
        {"the game ends", [](auto& s, auto& a, auto&) { s.resignDelegate(&a); }, 1.5},
        {"a new game starts", [](auto& s, auto&, auto& b) { s.setDelegate(&b); }, 0},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(source, first, second);
        settle();
        EXPECT_DOUBLE_EQ(device.tiltAngle(), step.tilt);
    }
    // A new game that takes over before the last one has let go starts upright too.
    device.setTiltAngle(-1.0);
    source.setDelegate(&first);
    settle();
    EXPECT_DOUBLE_EQ(device.tiltAngle(), 0);
    source.resignDelegate(&first);
    settle();
    device.setTiltAngle(0);
}
