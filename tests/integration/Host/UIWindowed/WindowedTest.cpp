// The windowed backend on a real X server (run through xvfb-run by CTest): the SDL2 window
// opens, scripted input reaches the views, and the frame shown is the composited one; the
// desktop keys (F11, Alt+Enter, Ctrl+Q) and the minimum window size.

#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Host.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/Window.h"
#include "support/TempHome.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

using namespace ui;

namespace {

// The window's place is kept in the user defaults: every test here uses one temporary home.
quelm::test::TempHome gHome;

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

namespace {

void pushKey(SDL_Keycode key, Uint16 mods)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mods;
    SDL_PushEvent(&e);
}

SDL_Window* theWindow()
{
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id))
            return window;
    return nullptr;
}

} // namespace

TEST(UIWindowed, DesktopKeysMinimumSizeAndRememberedPlace)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (CTest runs this through xvfb-run)";
    HostOptions options;
    options.fixedStep = true;
    // Long enough that only Ctrl+Q ends the run before the script does.
    options.script = HeadlessScript::parse("frames 2\nwait 30\n");
    ASSERT_TRUE(options.script);
    auto app = ns::make<WindowedApp>();
    auto host = std::make_unique<Host>(*app, options);
    int minW = 0, minH = 0;
    bool fullscreenAfterF11 = false, windowedAfterAltEnter = true;
    // Each key goes in after some frames, once the window is there; the run loop follows the
    // fixed step, so these are frames, not wall time.
    ns::RunLoop::main().postAfter(0.1, [&] {
        SDL_Window* window = theWindow();
        ASSERT_NE(window, nullptr);
        SDL_GetWindowMinimumSize(window, &minW, &minH);
        pushKey(SDLK_F11, KMOD_NONE);
    });
    ns::RunLoop::main().postAfter(0.3, [&] {
        fullscreenAfterF11 = (SDL_GetWindowFlags(theWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        pushKey(SDLK_RETURN, KMOD_LALT);
    });
    ns::RunLoop::main().postAfter(0.5, [&] {
        windowedAfterAltEnter = (SDL_GetWindowFlags(theWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        pushKey(SDLK_q, KMOD_LCTRL);
    });
    EXPECT_EQ(host->run(), 0);
    EXPECT_EQ(minW, 320);
    EXPECT_EQ(minH, 480);
    EXPECT_TRUE(fullscreenAfterF11);
    EXPECT_FALSE(windowedAfterAltEnter);
    // Ctrl+Q quit as closing does: the script had not ended.
    EXPECT_TRUE(app->isTerminating());
    EXPECT_FALSE(host->scriptFinished());
    // The window's size and place are kept for the next run when it closes.
    host.reset();
    int x = 0, y = 0, w = 0, h = 0;
    std::string const place = ns::UserDefaults::standard().stringForKey("QuelmWindowGeometry");
    EXPECT_EQ(std::sscanf(place.c_str(), "%d %d %d %d", &x, &y, &w, &h), 4) << place;
    EXPECT_GE(w, 320);
    EXPECT_GE(h, 480);
    app->window = nullptr;
    ca::AnimationEngine::shared().setFixedStep(false);
}

TEST(UIWindowed, TheWindowOpensWhereItWasLastClosed)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (CTest runs this through xvfb-run)";
    struct Case
    {
        const char* remembered;
        bool kept;
    };
    // A place that no longer fits a display, or a size below one phone screen, is not used.
    for (const Case& c : {Case{"40 30 400 600", true}, Case{"40 30 200 300", false}, Case{"9000 9000 400 600", false},
                          Case{"nonsense", false}}) {
        SCOPED_TRACE(c.remembered);
        ns::UserDefaults::standard().setString(c.remembered, "QuelmWindowGeometry");
        HostOptions options;
        options.fixedStep = true;
        options.script = HeadlessScript::parse("frames 2\nquit\n");
        ASSERT_TRUE(options.script);
        auto app = ns::make<WindowedApp>();
        auto host = std::make_unique<Host>(*app, options);
        int x = -1, y = -1, w = 0, h = 0;
        ns::RunLoop::main().postAfter(0.01, [&] {
            SDL_Window* window = theWindow();
            ASSERT_NE(window, nullptr);
            SDL_GetWindowPosition(window, &x, &y);
            SDL_GetWindowSize(window, &w, &h);
        });
        EXPECT_EQ(host->run(), 0);
        host.reset();
        if (c.kept) {
            EXPECT_EQ(x, 40);
            EXPECT_EQ(y, 30);
            EXPECT_EQ(w, 400);
            EXPECT_EQ(h, 600);
        } else {
            EXPECT_GE(w, 320);
            EXPECT_GE(h, 480);
            EXPECT_FALSE(x == 9000 && y == 9000);
        }
        app->window = nullptr;
        ca::AnimationEngine::shared().setFixedStep(false);
    }
}
