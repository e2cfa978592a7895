#include "UITestSupport.h"

#include "Host/Foundation/RunLoop.h"
#include "Host/QuartzCore/EAGLLayer.h"
#include "Host/UIKit/Accelerometer.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Device.h"
#include "Host/UIKit/Input.h"
#include "Host/UIKit/NotificationCenter.h"
#include "Host/UIKit/ScrollView.h"
#include "Host/UIKit/TextField.h"
#include "support/ManualRunLoopClock.h"

#include <cmath>
#include <functional>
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

TEST_F(UIInput, SamplingRestsWhileTheTiltIsStillAndWakesOnTiltInput)
{
    quelm::test::ManualRunLoopClock clock(ns::RunLoop::main());
    Samples samples;
    Accelerometer& acc = Accelerometer::sharedAccelerometer();
    Input input;
    acc.setUpdateInterval(0.02);
    acc.setDelegate(&samples);
    // Run until the timer rests, stepping as the fixed-step game does (1/60 s).
    auto runUntilRest = [&] {
        int steps = 0;
        while (acc.isSampling() && steps < 1000) {
            clock.run(1, 1.0 / 60.0);
            ++steps;
        }
        return steps;
    };
    auto samplesSince = [&](size_t n) { return std::vector<Acceleration>(samples.got.begin() + n, samples.got.end()); };
    runUntilRest();
    ASSERT_FALSE(acc.isSampling());
    ASSERT_EQ(samples.got.size(), static_cast<size_t>(Accelerometer::kSettlingSamples));
    clock.run(120, 1.0 / 60.0); // two still seconds: no sample, no wake-up
    EXPECT_EQ(samples.got.size(), static_cast<size_t>(Accelerometer::kSettlingSamples));

    // Each kind of tilt input wakes it; the samples then show the new tilt, never a zero
    // vector, until it has settled on it again.
    struct Case
    {
        const char* input;
        std::function<void()> tilt;
    };
    const Case cases[] = {
        {"wheel notch", [&] { input.wheel(1); }},
        {"key held",
         [&] {
             input.keyDown(Key::A);
             input.update(1.0 / 60.0);
             input.keyUp(Key::A);
         }},
        {"script tilt step", [&] { acc.setTiltAngle(std::numbers::pi / 2); }},
        {"new listener", [&] { acc.wake(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const size_t before = samples.got.size();
        c.tilt();
        EXPECT_TRUE(acc.isSampling());
        clock.run(2, 1.0 / 60.0);
        ASSERT_GT(samples.got.size(), before);
        for (const Acceleration& a : samplesSince(before))
            EXPECT_NEAR(std::hypot(a.x, a.y), 1, 1e-9);
        EXPECT_NEAR(samples.got.back().x, acc.currentSample().x, 1e-12);
        runUntilRest();
        EXPECT_FALSE(acc.isSampling());
        EXPECT_EQ(samples.got.size() - before, static_cast<size_t>(Accelerometer::kSettlingSamples));
    }
    // The same tilt set again is no input.
    acc.setTiltAngle(acc.tiltAngle());
    EXPECT_FALSE(acc.isSampling());
    acc.setDelegate(nullptr);
    EXPECT_FALSE(acc.isSampling());
}

TEST_F(UIInput, ARestingTimerWakesOnTheScheduleItWouldHaveKept)
{
    // Fixed-step runs must see their samples on the same steps whether or not the timer rested.
    auto sampleSteps = [](bool letItRest) {
        quelm::test::ManualRunLoopClock clock(ns::RunLoop::main());
        Samples samples;
        Accelerometer& acc = Accelerometer::sharedAccelerometer();
        acc.setTiltAngle(0);
        acc.setUpdateInterval(1.0 / 45.0);
        acc.setDelegate(&samples);
        std::vector<int> steps;
        for (int step = 0; step < 400; ++step) {
            if (step == 250)
                acc.setTiltAngle(0.5);
            if (!letItRest && step < 250)
                acc.wake(); // kept awake throughout
            const size_t before = samples.got.size();
            clock.run(1, 1.0 / 60.0);
            if (samples.got.size() != before && step >= 250)
                steps.push_back(step);
        }
        acc.setDelegate(nullptr);
        return steps;
    };
    const std::vector<int> rested = sampleSteps(true);
    EXPECT_FALSE(rested.empty());
    EXPECT_EQ(rested, sampleSteps(false));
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
    // Screens hear of it after the delegate, from the application.
    int const observer = 0;
    NotificationCenter::defaultCenter().addObserver(
        &observer, kApplicationDidBecomeActiveNotification, [&](Notification const& notice) {
            app->log.push_back(notice.object == app.get() ? "active notice" : "another's notice");
        });
    app->finishLaunching();
    app->resignActive();
    app->resignActive();
    app->becomeActive();
    app->becomeActive();
    app->receiveMemoryWarning();
    app->terminate();
    app->terminate();
    app->resignActive();
    app->becomeActive();
    NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_EQ(app->log, (std::vector<std::string>{"launch", "active", "active notice", "resign", "active",
                                                  "active notice", "memory", "terminate"}));
    EXPECT_EQ(Application::sharedApplication(), app.get());
}

namespace {

// Records each touch event as "phase count/all" and where its touches were.
class PairRecorder : public View
{
public:
    explicit PairRecorder(const Rect& frame) : View(frame) { setMultipleTouchEnabled(true); }
    void touchesBegan(const TouchSet& t, const Event& e) override { note("began", t, e); }
    void touchesMoved(const TouchSet& t, const Event& e) override { note("moved", t, e); }
    void touchesEnded(const TouchSet& t, const Event& e) override { note("ended", t, e); }
    std::vector<std::string> log;
    std::vector<Point> last;

private:
    void note(const char* phase, const TouchSet& touches, const Event& event)
    {
        log.push_back(std::string(phase) + " " + std::to_string(touches.size()) + "/" +
                      std::to_string(event.allTouches().size()));
        last.clear();
        for (const Touch* t : touches)
            last.push_back(t->locationInView(this));
    }
};

} // namespace

TEST_F(UIInput, TheRightButtonPutsTwoFingersDownThatMoveAndLiftTogether)
{
    auto window = Window::create({0, 0, 320, 480});
    window->makeKeyAndVisible();
    auto board = ns::make<PairRecorder>(Rect{0, 0, 320, 480});
    window->addSubview(board.get());
    Input input;
    // Left of the middle the second finger lies to the right, right of it to the left: both on the screen.
    struct Case
    {
        Point at;
        float secondX;
    };
    for (const Case& c : {Case{{100, 400}, 130}, Case{{310, 400}, 280}}) {
        board->log.clear();
        input.pairDown(c.at);
        ASSERT_EQ(board->last.size(), 2u);
        EXPECT_FLOAT_EQ(board->last[1].x, c.secondX);
        input.pairMove({c.at.x, 300});
        ASSERT_EQ(board->last.size(), 2u);
        EXPECT_FLOAT_EQ(board->last[0].y, 300);
        EXPECT_FLOAT_EQ(board->last[1].y, 300);
        EXPECT_FLOAT_EQ(board->last[1].x, c.secondX);
        input.pairUp({c.at.x, 200});
        EXPECT_EQ(board->log, (std::vector<std::string>{"began 2/2", "moved 2/2", "ended 2/2"}));
        EXPECT_EQ(window->activeTouchCount(), 0u);
    }
}

TEST_F(UIInput, TheWheelScrollsWhatScrollsUnderThePointerAndTiltsOnlyAGameInPlay)
{
    auto window = Window::create({0, 0, 320, 480});
    window->makeKeyAndVisible();
    auto list = ns::make<ScrollView>(Rect{0, 0, 320, 200});
    list->setContentSize({320, 500});
    auto row = View::create({0, 0, 320, 40}); // a row inside: the wheel over it scrolls the list
    list->addSubview(row.get());
    auto shortList = ns::make<ScrollView>(Rect{0, 200, 320, 100});
    shortList->setContentSize({320, 100}); // nothing to scroll: the wheel tilts
    window->addSubview(list.get());
    window->addSubview(shortList.get());
    Accelerometer& acc = Accelerometer::sharedAccelerometer();
    Input input;

    input.wheel(-2, {160, 20});
    EXPECT_FLOAT_EQ(list->contentOffset().y, 2 * Input::kWheelScroll);
    EXPECT_NEAR(acc.tiltAngle(), 0, 1e-9);
    input.wheel(-100, {160, 20}); // kept within the content
    EXPECT_FLOAT_EQ(list->contentOffset().y, 300);
    input.wheel(100, {160, 20});
    EXPECT_FLOAT_EQ(list->contentOffset().y, 0);
    EXPECT_NEAR(acc.tiltAngle(), 0, 1e-9);

    // Where nothing scrolls, the wheel tilts only a game board in play: a surface the game draws
    // (a view of an OpenGL layer, or one inside it) while a game listens to the tilt.
    auto board = ns::make<View>(Rect{0, 300, 320, 180}, ca::EAGLLayer::create(320, 180));
    auto onBoard = View::create({0, 0, 100, 40}); // a button of the game's, say
    board->addSubview(onBoard.get());
    window->addSubview(board.get());
    Samples game;
    struct Case
    {
        const char* where;
        Point at;
        bool inPlay;
        bool tilts;
    } const cases[] = {
        {"a list with nothing to scroll", {160, 250}, false, false},
        {"a list with nothing to scroll, a game in play", {160, 250}, true, false},
        {"the board, no game in play", {160, 400}, false, false},
        {"the board in play", {160, 400}, true, true},
        {"a view on the board in play", {20, 310}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        acc.setDelegate(c.inPlay ? &game : nullptr);
        acc.setTiltAngle(0);
        input.wheel(1, c.at);
        EXPECT_NEAR(acc.tiltAngle(), c.tilts ? Input::kWheelStep : 0, 1e-9);
    }
    // The Up arrow straightens the board.
    input.keyDown(Key::Up);
    input.keyUp(Key::Up);
    EXPECT_NEAR(acc.tiltAngle(), 0, 1e-9);
    acc.setDelegate(nullptr);
    board->removeFromSuperview();

    // Covered bands: the list scrolls its end clear of the lower band and takes no touch there.
    list->setCoveredBands(40, 50);
    input.wheel(-100, {160, 100});
    EXPECT_FLOAT_EQ(list->contentOffset().y, 350);
    EXPECT_EQ(window->hitTest({160, 20}, nullptr), window.get());
    EXPECT_EQ(window->hitTest({160, 170}, nullptr), window.get());
    EXPECT_NE(window->hitTest({160, 100}, nullptr), window.get());
    list->setCoveredBands(40, 0); // the end comes back within the content
    EXPECT_FLOAT_EQ(list->contentOffset().y, 300);
}
