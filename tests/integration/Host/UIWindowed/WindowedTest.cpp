// The windowed backend on a real X server (run through xvfb-run by CTest): the SDL2 window
// opens, scripted input reaches the views, and the frame shown is the composited one.

#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Host.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/Window.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace ui;

namespace {

class WindowedApp final : public Application, public ApplicationDelegate
{
public:
    ns::Ref<Window> window;
    int taps = 0;
    bool becameActive = false;
    void applicationDidFinishLaunching(Application&) override
    {
        window = Window::create(Screen::mainScreen().bounds());
        window->setBackgroundColor(Color::blueColor());
        auto button = ns::make<Button>(ButtonType::RoundedRect, Rect{60, 200, 200, 44});
        button->setTitle("Tap me", ControlStateNormal);
        button->addTarget(
            this, [this](Control*) { ++taps; }, ControlEventTouchUpInside);
        window->addSubview(button.get());
        window->makeKeyAndVisible();
    }
    void applicationDidBecomeActive(Application&) override { becameActive = true; }
};

} // namespace

TEST(UIWindowed, ScriptedTapInARealWindow)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (CTest runs this through xvfb-run)";
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "ui-windowed";
    std::filesystem::create_directories(dir);
    HostOptions options;
    options.fixedStep = true;
    options.screenshotDirectory = dir.string();
    options.script = HeadlessScript::parse("frames 3\ntap 160 222\nwait 0.2\nscreenshot shown\n");
    ASSERT_TRUE(options.script);
    auto app = ns::make<WindowedApp>();
    Host host(*app, options);
    EXPECT_EQ(host.run(), 0);
    EXPECT_EQ(app->taps, 1);
    EXPECT_TRUE(app->becameActive);
    EXPECT_TRUE(std::filesystem::exists(dir / "shown.png"));
    EXPECT_NEAR(host.compositor().colorAt(5, 5).blue, 1, 0.01);
    app->window = nullptr;
    ca::AnimationEngine::shared().setFixedStep(false);
}
