// The movie player on a clock the test moves: the bundle's trailer shown frame by frame,
// unscaled and centred on black, skipped by a click or Escape, files it cannot play, and the
// still screen it leaves behind.

#include "Host/MediaPlayer/MoviePlayer.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/MediaPlayer/MovieView.h"
#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/QuartzCore/Compositor.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Host.h"
#include "Host/UIKit/Input.h"
#include "Host/UIKit/Window.h"
#include "support/TempHome.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string playerTrailerPath() { return std::string(QUELM_RESOURCES_DIR) + "/opening_trailer.m4v"; }

int countLines(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class MoviePlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Sound goes to the built-in silent output: no sound card needed.
        setenv("QUELM_AUDIO_DRIVER", "dummy", 1);
        ca::AnimationEngine::shared().reset();
        ca::AnimationEngine::shared().setFixedStep(true, 0);
    }
    void TearDown() override
    {
        ns::RunLoop::main().runPending();
        ca::AnimationEngine::shared().reset();
        ca::AnimationEngine::shared().setFixedStep(false);
    }

    ns::Ref<media::MoviePlayer> makePlayer(const std::string& path, ui::Rect screen = {0, 0, 320, 480})
    {
        window = ui::Window::create(screen);
        window->makeKeyAndVisible();
        auto player = media::MoviePlayer::create(path, [this] { return now; });
        player->view()->setFrame(screen);
        window->addSubview(player->view());
        player->setFinishedHandler([this] { ++finishedCalls; });
        return player;
    }
    // Moves the clock one display frame and waits until the player has shown what is due.
    void step(media::MoviePlayer& player)
    {
        now += 1.0 / 60;
        ASSERT_TRUE(quelm::test::waitUntil([&] {
            player.update();
            return player.isCaughtUp();
        }));
        player.update();
    }
    void playThrough(media::MoviePlayer& player, int maxFrames = 60 * 30)
    {
        for (int i = 0; i < maxFrames && player.isPlaying(); ++i)
            step(player);
        ns::RunLoop::main().runPending();
    }

    double now = 0;
    int finishedCalls = 0;
    ns::Ref<ui::Window> window;
};

TEST_F(MoviePlayerTest, TheTrailerPlaysEveryFrameAtItsTimeThenFinishesOnce)
{
    auto player = makePlayer(playerTrailerPath());
    player->play();
    EXPECT_TRUE(player->view()->isFirstResponder());
    double lastShown = -1;
    double startedAt = -1; // the clock's time when the first picture showed: the movie's 0
    while (player->isPlaying()) {
        step(*player);
        if (!player->isPlaying())
            break;
        if (player->framesShown() == 0)
            continue;
        if (startedAt < 0)
            startedAt = now;
        // The picture on screen is the latest one due, never one from the future.
        const double movieTime = now - startedAt;
        EXPECT_LE(player->shownFrameTime(), movieTime + 1e-9);
        EXPECT_GT(player->shownFrameTime(), movieTime - 1.0 / 30 - 1e-9);
        EXPECT_GE(player->shownFrameTime(), lastShown);
        lastShown = player->shownFrameTime();
        ASSERT_LT(movieTime, 10.0) << "the trailer does not end";
    }
    ns::RunLoop::main().runPending();
    EXPECT_EQ(player->framesShown(), 210);
    // The last frame stays for its own thirtieth of a second.
    EXPECT_NEAR(now - startedAt, 7.0, 2.0 / 60);
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_FALSE(player->view()->isFirstResponder());
    player->skip(); // after the end nothing more happens
    ns::RunLoop::main().runPending();
    EXPECT_EQ(finishedCalls, 1);
}

TEST_F(MoviePlayerTest, FramesAreUnscaledAndCentredOnBlack)
{
    // A screen larger than the movie by 80 x 120 points: 40 and 60 of black on each side.
    auto player = makePlayer(playerTrailerPath(), {0, 0, 400, 600});
    player->play();
    while (player->framesShown() < 30)
        step(*player);
    ca::Compositor compositor(400, 600);
    compositor.composite(window->layer());
    auto& shown = static_cast<media::MovieView*>(player->view())->movieLayer().shown();
    ASSERT_EQ(shown.width, 320);
    for (auto [x, y] : {std::pair{0, 0}, {39, 300}, {360, 300}, {200, 59}, {200, 540}, {399, 599}}) {
        ui::Color c = compositor.colorAt(x, y);
        EXPECT_TRUE(c.red < 0.01 && c.green < 0.01 && c.blue < 0.01) << "not black at " << x << "," << y;
    }
    for (auto [x, y] : {std::pair{0, 0}, {319, 479}, {160, 240}, {100, 400}}) {
        uint32_t p = shown.pixels[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)];
        ui::Color c = compositor.colorAt(40 + x, 60 + y);
        EXPECT_NEAR(c.red * 255, (p >> 16) & 255, 1) << x << "," << y;
        EXPECT_NEAR(c.green * 255, (p >> 8) & 255, 1) << x << "," << y;
        EXPECT_NEAR(c.blue * 255, p & 255, 1) << x << "," << y;
    }
    player->stop();
    ns::RunLoop::main().runPending();
    EXPECT_EQ(finishedCalls, 0) << "stopping is not finishing";
}

TEST_F(MoviePlayerTest, AClickOrEscapeSkipsTheTrailer)
{
    struct Case
    {
        const char* name;
        void (*act)(ui::Input&);
    };
    const Case cases[] = {
        {"escape", [](ui::Input& input) { input.keyDown(ui::Key::Escape); }},
        {"click",
         [](ui::Input& input) {
             input.pointerDown(ui::Input::kMouseId, {160, 240});
             input.pointerUp(ui::Input::kMouseId, {160, 240});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishedCalls = 0;
        now = 0;
        auto player = makePlayer(playerTrailerPath());
        player->play();
        while (player->framesShown() < 10)
            step(*player);
        ui::Input input;
        c.act(input);
        EXPECT_FALSE(player->isPlaying());
        ns::RunLoop::main().runPending();
        EXPECT_EQ(finishedCalls, 1);
        // Nothing more shows or finishes once skipped.
        int shown = player->framesShown();
        now += 1;
        player->update();
        ns::RunLoop::main().runPending();
        EXPECT_EQ(player->framesShown(), shown);
        EXPECT_EQ(finishedCalls, 1);
    }
}

TEST_F(MoviePlayerTest, AFileItCannotPlayIsOneLogLineAndCountsAsFinished)
{
    quelm::test::TempHome home;
    std::string trailer;
    {
        std::ifstream in(playerTrailerPath(), std::ios::binary);
        trailer.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(trailer.size(), 1000u);
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::string path = home.path().string() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    struct Case
    {
        std::string name, path;
        bool cannotOpen;
    };
    const Case cases[] = {
        {"missing", home.path().string() + "/no_such_trailer.m4v", true},
        {"empty", write("empty.m4v", ""), true},
        {"not a movie", write("noise.m4v", std::string(4096, '\x5a')), true},
        {"first half", write("half.m4v", trailer.substr(0, trailer.size() / 2)), false},
        {"middle bytes replaced",
         write("hole.m4v", trailer.substr(0, trailer.size() / 3) + std::string(trailer.size() / 3, '\0') +
                               trailer.substr(2 * trailer.size() / 3)),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishedCalls = 0;
        now = 0;
        auto player = makePlayer(c.path);
        testing::internal::CaptureStderr();
        player->play();
        playThrough(*player);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(finishedCalls, 1);
        EXPECT_LE(countLines(log, c.path), 1) << log;
        if (c.cannotOpen) {
            EXPECT_EQ(player->framesShown(), 0);
            EXPECT_EQ(countLines(log, "cannot play the movie " + c.path), 1) << log;
        }
    }
}

// A first launch in a window shows the start-up screen only after the trailer: every picture of
// the trailer is composited, and once it is over and its view gone the screen under it is still,
// so the frames after it composite nothing and the display tick asks for none.
TEST_F(MoviePlayerTest, TheScreenTheTrailerLeavesIsStill)
{
    ui::HostOptions options;
    options.headless = true;
    auto application = ns::make<ui::Application>();
    ui::Host host(*application, options);
    auto player = makePlayer(playerTrailerPath());
    auto frame = [&] {
        ca::AnimationEngine::shared().advance(1.0 / 60);
        host.frame(1.0 / 60);
    };
    player->play();
    const unsigned long long before = ca::Compositor::lastFrameNumber();
    while (player->isPlaying()) {
        step(*player);
        frame();
        ASSERT_LT(now, 10.0) << "the trailer does not end";
    }
    EXPECT_GE(ca::Compositor::lastFrameNumber() - before, static_cast<unsigned long long>(player->framesShown()))
        << "a composite for every picture of the trailer";
    ns::RunLoop::main().runPending();
    EXPECT_EQ(finishedCalls, 1);
    player->stop();
    player->view()->removeFromSuperview();
    frame();
    EXPECT_FALSE(host.wantsFrames());
    const unsigned long long still = ca::Compositor::lastFrameNumber();
    for (int i = 0; i < 120; ++i) {
        now += 1.0 / 60;
        player->update();
        frame();
        EXPECT_FALSE(host.wantsFrames());
    }
    ns::RunLoop::main().runPending();
    EXPECT_EQ(ca::Compositor::lastFrameNumber(), still) << "nothing composited on the still screen";
    EXPECT_EQ(finishedCalls, 1);
    window = nullptr;
}

} // namespace
