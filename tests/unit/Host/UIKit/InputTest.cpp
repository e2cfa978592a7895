#include "UITestSupport.h"

#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/Accelerometer.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Device.h"
#include "Host/UIKit/Input.h"
#include "Host/UIKit/NotificationCenter.h"
#include "Host/UIKit/TextField.h"
#include "support/ManualRunLoopClock.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace ui;

namespace {

class UIInput : public uitest::UITest
{
protected:
    void TearDown() override
    {
        Accelerometer::sharedAccelerometer().setDelegate(nullptr);
        Accelerometer::sharedAccelerometer().setTiltAngle(0);
        Device::currentDevice().setOrientation(DeviceOrientation::Portrait);
        UITest::TearDown();
    }
};

struct Samples final : AccelerometerDelegate
{
    std::vector<Acceleration> got;
    void accelerometer(Accelerometer&, const Acceleration& a) override { got.push_back(a); }
};

} // namespace

TEST_F(UIInput, KeysTurnAndTiltTheDevice)
{
    std::vector<int> orientations;
    int owner = 0;
    NotificationCenter::defaultCenter().addObserver(
        &owner, kDeviceOrientationDidChangeNotification,
        [&](const Notification&) { orientations.push_back(static_cast<int>(Device::currentDevice().orientation())); });
    Input input;
    input.keyDown(Key::Left);
    input.keyUp(Key::Left);
    input.keyDown(Key::Left, true); // repeats and the same orientation post nothing more
    input.keyDown(Key::Right);
    input.keyDown(Key::Down);
    input.keyDown(Key::Up);
    EXPECT_EQ(orientations, (std::vector<int>{3, 4, 2, 1}));
    NotificationCenter::defaultCenter().removeObserver(&owner);

    Accelerometer& acc = Accelerometer::sharedAccelerometer();
    Acceleration rest = acc.currentSample();
    EXPECT_NEAR(rest.x, 0, 1e-9);
    EXPECT_NEAR(rest.y, -1, 1e-9);
    input.keyDown(Key::D);
    input.update(0.5); // 45 degrees to the right
    input.keyUp(Key::D);
    input.update(1);
    EXPECT_NEAR(acc.tiltAngle(), std::numbers::pi / 4, 1e-9);
    input.wheel(-9);
    EXPECT_NEAR(acc.tiltAngle(), 0, 1e-9);
    // A full turn and beyond never yields a zero vector.
    for (int i = 0; i < 100; ++i) {
        input.wheel(7);
        Acceleration a = acc.currentSample();
        EXPECT_NEAR(std::hypot(a.x, a.y, a.z), 1, 1e-9);
    }
}

TEST_F(UIInput, SamplesReachTheDelegateOnTheMainRunLoop)
{
    // The main loop's clock moves only in the steps below.
    quelm::test::ManualRunLoopClock clock(ns::RunLoop::main());
    auto runSteps = [&clock](int steps) { clock.run(steps, 0.02); };
    Samples samples;
    Accelerometer& acc = Accelerometer::sharedAccelerometer();
    acc.setUpdateInterval(0.02);
    acc.setTiltAngle(-std::numbers::pi / 2);
    acc.setDelegate(&samples);
    runSteps(5);
    acc.setDelegate(nullptr);
    EXPECT_EQ(samples.got.size(), 5u); // one per interval
    ASSERT_GE(samples.got.size(), 2u);
    EXPECT_NEAR(samples.got[0].x, -1, 1e-9);
    EXPECT_NEAR(samples.got[0].y, 0, 1e-9);
    size_t n = samples.got.size();
    runSteps(3);
    EXPECT_EQ(samples.got.size(), n); // no delegate, no samples
}

TEST_F(UIInput, TypingGoesToTheFocusedFieldAndEscapeLetsGo)
{
    auto window = Window::create({0, 0, 320, 480});
    auto field = ns::make<TextField>(Rect{0, 0, 100, 30});
    window->addSubview(field.get());
    Input input;
    input.text("ignored"); // nothing focused
    field->becomeFirstResponder();
    input.text("ad");
    input.keyDown(Key::A); // a letter while typing is text, not tilt
    input.update(1);
    EXPECT_EQ(Accelerometer::sharedAccelerometer().tiltAngle(), 0);
    input.keyDown(Key::Backspace);
    EXPECT_EQ(field->text(), "a");
    input.keyDown(Key::Escape);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST(UIApplicationLifecycle, NoticesOnlyOnChangesAndTerminateOnce)
{
    struct App final : Application, ApplicationDelegate
    {
        std::vector<std::string> log;
        void applicationDidFinishLaunching(Application&) override { log.push_back("launch"); }
        void applicationWillResignActive(Application&) override { log.push_back("resign"); }
        void applicationDidBecomeActive(Application&) override { log.push_back("active"); }
        void applicationWillTerminate(Application&) override { log.push_back("terminate"); }
        void applicationDidReceiveMemoryWarning(Application&) override { log.push_back("memory"); }
    };
    auto app = ns::make<App>();
    app->finishLaunching();
    app->resignActive();
    app->resignActive();
    app->becomeActive();
    app->becomeActive();
    app->receiveMemoryWarning();
    app->terminate();
    app->terminate();
    app->resignActive();
    EXPECT_EQ(app->log, (std::vector<std::string>{"launch", "active", "resign", "active", "memory", "terminate"}));
    EXPECT_EQ(Application::sharedApplication(), app.get());
}
