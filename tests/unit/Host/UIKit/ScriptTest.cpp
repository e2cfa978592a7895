#include "UITestSupport.h"

#include "Host/Foundation/Thread.h"
#include "Host/QuartzCore/Animation.h"
#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/QuartzCore/Layer.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Host.h"
#include "Host/UIKit/Screen.h"

#include <filesystem>

using namespace ui;

namespace {

class UIScript : public uitest::UITest
{
};

class TapApp final : public Application, public ApplicationDelegate
{
public:
    ns::Ref<Window> window;
    ns::Ref<Button> button;
    int taps = 0;
    std::vector<std::string> lifecycle;
    void applicationDidFinishLaunching(Application&) override
    {
        lifecycle.push_back("launched");
        window = Window::create(Screen::mainScreen().bounds());
        window->setBackgroundColor(Color::blueColor());
        button = ns::make<Button>(ButtonType::Custom, Rect{0, 0, 100, 100});
        button->setBackgroundColor(Color::redColor());
        button->addTarget(
            this,
            [this](Control* b) {
                ++taps;
                b->setBackgroundColor(Color::greenColor());
            },
            ControlEventTouchUpInside);
        window->addSubview(button.get());
        window->makeKeyAndVisible();
    }
    void applicationWillTerminate(Application&) override { lifecycle.push_back("terminate"); }
};

} // namespace

TEST_F(UIScript, ParsesStepsAndNamesBadLines)
{
    std::string error;
    auto script = HeadlessScript::parse("# comment\n\ntap 10 20\ndrag 0 0 100 100 0.5\nkey Left\ntext hello world\n"
                                        "wait 0.5\nframes 3\nscreenshot menu-1\ntilt -30\norientation 3\nquit\n",
                                        &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->steps().size(), 10u);
    EXPECT_EQ(script->steps()[3].text, "hello world");
    EXPECT_EQ(script->steps()[1].number, 0.5);
    // Modifiers go before the key's name, in any order; the step keeps the whole name.
    auto keys = HeadlessScript::parse("key shift+tab\nkey CTRL+Shift+Left\nkey ctrl+v\n", &error);
    ASSERT_TRUE(keys) << error;
    EXPECT_EQ(keys->steps()[1].text, "ctrl+shift+left");
    // The right button's drag and the wheel over a point.
    auto mouse = HeadlessScript::parse("rdrag 150 440 150 200 0.4\nwheel 160 240 -3\n", &error);
    ASSERT_TRUE(mouse) << error;
    EXPECT_EQ(mouse->steps()[0].kind, ScriptStep::Kind::RightDrag);
    EXPECT_EQ(mouse->steps()[0].number, 0.4);
    EXPECT_EQ(mouse->steps()[1].kind, ScriptStep::Kind::Wheel);
    EXPECT_EQ(mouse->steps()[1].number, -3);
    EXPECT_FLOAT_EQ(mouse->steps()[1].a.y, 240);
    const char* bad[] = {"tap 10",         "tap x 1",       "jump 1 2",   "key f13",     "screenshot ../etc/x",
                         "screenshot a/b", "orientation 9", "wait -1",    "frames 1.5",  "tap 1 2 3",
                         "wait nan",       "key ctrl+q",    "key shift+", "rdrag 1 2 3", "wheel 1 2",
                         "wheel 1 2 nan",  "wheel 1 2 1e9", "play -1",    "play"};
    for (const char* line : bad) {
        EXPECT_FALSE(HeadlessScript::parse(std::string("wait 1\n") + line, &error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

TEST_F(UIScript, HeadlessRunTapsAndSavesScreenshots)
{
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "ui-script";
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / "before.png");
    std::filesystem::remove(dir / "after.png");
    HostOptions options;
    options.headless = true;
    options.fixedStep = true;
    options.screenshotDirectory = dir.string();
    std::string error;
    options.script = HeadlessScript::parse("screenshot before\ntap 50 50\nwait 0.1\nscreenshot after\n", &error);
    ASSERT_TRUE(options.script) << error;
    auto app = ns::make<TapApp>();
    Host host(*app, options);
    EXPECT_EQ(host.run(), 0);
    EXPECT_EQ(app->taps, 1);
    EXPECT_EQ(app->lifecycle, (std::vector<std::string>{"launched", "terminate"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "before.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "after.png"));
    Color c = host.compositor().colorAt(50, 50);
    EXPECT_NEAR(c.green, 1, 0.01);
    EXPECT_NEAR(host.compositor().colorAt(200, 200).blue, 1, 0.01);
    app->window = nullptr;
}

TEST_F(UIScript, RealTimeFramesAreWantedOnlyWhileSomethingMovesOrChanges)
{
    HostOptions options;
    options.headless = true; // real time: frames rest while the screen is still
    auto app = ns::make<TapApp>();
    Host host(*app, options);
    app->finishLaunching();
    int requests = 0;
    ca::setNeedsCompositeObserver([&] { ++requests; });
    const double step = 1.0 / 60;
    host.frame(step);
    EXPECT_FALSE(host.wantsFrames());

    // A change on screen asks for a frame once, however many changes come before the frame.
    app->button->setBackgroundColor(Color::greenColor());
    app->button->setBackgroundColor(Color::redColor());
    EXPECT_EQ(requests, 1);
    host.frame(step);
    EXPECT_FALSE(host.wantsFrames());
    EXPECT_NEAR(host.compositor().colorAt(50, 50).red, 1, 0.01);
    app->button->setBackgroundColor(Color::greenColor());
    EXPECT_EQ(requests, 2);
    host.frame(step);

    // A held tilt key moves the tilt every frame.
    host.input().keyDown(Key::D);
    EXPECT_TRUE(host.wantsFrames());
    host.input().keyUp(Key::D);
    EXPECT_FALSE(host.wantsFrames());

    // An animation asks for frames when it starts and wants them until it ends.
    auto fade = ca::BasicAnimation::create("opacity");
    fade->toValue = 0.5f;
    fade->setDuration(0.1);
    app->button->layer().addAnimation(fade, "fade");
    EXPECT_EQ(requests, 3);
    int frames = 0;
    do {
        ca::AnimationEngine::shared().advance(step);
        host.frame(step);
        ++frames;
    } while (host.wantsFrames() && frames < 100);
    EXPECT_GE(frames, 6);
    EXPECT_LT(frames, 100);
    ca::setNeedsCompositeObserver(nullptr);
    app->window = nullptr;
}

// A page that leaves the window but stays alive (a map zone keeps the pages it opened) with a
// pulse repeated a hundred thousand times: the display tick has nothing to do until the page is
// back, then the pulse is drawn again.
TEST_F(UIScript, RealTimeFramesRestWhileOnlyAPageOutOfTheWindowAnimates)
{
    HostOptions options;
    options.headless = true;
    auto app = ns::make<TapApp>();
    Host host(*app, options);
    app->finishLaunching();
    auto page = View::create({0, 0, 320, 480});
    auto pulse = ca::BasicAnimation::create("opacity");
    pulse->fromValue = 0.0f;
    pulse->toValue = 1.0f;
    pulse->setDuration(1.0);
    pulse->setAutoreverses(true);
    pulse->setRepeatCount(100000);
    page->layer().addAnimation(pulse, "pulse");
    app->window->addSubview(page.get());
    const double step = 1.0 / 60;
    auto frame = [&] {
        ca::AnimationEngine::shared().advance(step);
        host.frame(step);
    };
    for (int i = 0; i < 10; ++i) {
        frame();
        EXPECT_TRUE(host.wantsFrames());
    }
    page->removeFromSuperview();
    frame();
    EXPECT_FALSE(host.wantsFrames());
    const unsigned long long composited = ca::Compositor::lastFrameNumber();
    for (int i = 0; i < 120; ++i) {
        frame();
        EXPECT_FALSE(host.wantsFrames());
    }
    EXPECT_EQ(ca::Compositor::lastFrameNumber(), composited) << "nothing was composited";
    app->window->addSubview(page.get());
    frame();
    EXPECT_TRUE(host.wantsFrames());
    frame();
    EXPECT_GT(ca::Compositor::lastFrameNumber(), composited + 1) << "the pulse is drawn again";
    app->window = nullptr;
}

TEST(UIApplication, OpensOnlyWebAddresses)
{
    EXPECT_TRUE(Application::isOpenableURL("https://example.org/a?b=c"));
    EXPECT_TRUE(Application::isOpenableURL("HTTP://example.org"));
    EXPECT_FALSE(Application::isOpenableURL("file:///etc/passwd"));
    EXPECT_FALSE(Application::isOpenableURL("javascript:alert(1)"));
    EXPECT_FALSE(Application::isOpenableURL("https://"));
    EXPECT_FALSE(Application::isOpenableURL("https://a\nb"));
    EXPECT_FALSE(Application::isOpenableURL("--help"));
}

// A play step lets its time pass like wait, but the game's drawing thread is asked to draw only
// every eighth frame and the stretch's last (the one the next steps see); other steps' frames all
// draw.
TEST_F(UIScript, APlayStepAsksForEveryEighthPictureAndItsLast)
{
    HostOptions options;
    options.headless = true;
    options.fixedStep = true;
    options.screenshotDirectory = ::testing::TempDir();
    std::string error;
    options.script = HeadlessScript::parse("wait 0.05\nplay 0.5\ntap 50 50\nquit\n", &error);
    ASSERT_TRUE(options.script) << error;
    EXPECT_EQ(options.script->steps()[1].kind, ScriptStep::Kind::Play);
    EXPECT_EQ(options.script->steps()[1].number, 0.5);
    auto app = ns::make<TapApp>();
    Host host(*app, options);
    // A drawing thread taking its turns as the game's does, noting which ones draw.
    FrameGate& gate = app->frameGate();
    std::vector<bool> draws;
    ns::Ref<ns::Thread> drawer = ns::Thread::create("drawer", [&](ns::Thread& thread) {
        while (!thread.isCancelled())
            if (gate.awaitTurn(ns::RunLoop::current(), [&thread] { return thread.isCancelled(); })) {
                draws.push_back(gate.turnDraws());
                gate.endTurn();
            }
    });
    gate.join(drawer->runLoop().state());
    drawer->start();
    EXPECT_EQ(host.run(), 0);
    drawer->cancel();
    drawer->join();
    gate.leave();
    EXPECT_EQ(app->taps, 1);

    // The wait's three frames; the play step's thirty (its eighth, sixteenth and twenty-fourth
    // draw, and its last, whose picture the tap sees); the frame that ends the play and puts the
    // tap down, and the one that lifts it and quits.
    std::string seen;
    for (bool d : draws)
        seen += d ? 'D' : '.';
    EXPECT_EQ(seen, "DDD"
                    ".......D.......D.......D.....D"
                    "DD");
    app->window = nullptr;
}
