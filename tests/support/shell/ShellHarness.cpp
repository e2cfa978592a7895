#include "support/shell/ShellHarness.h"

#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/ProcessHeap.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/QuartzCore/Layer.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Input.h"
#include "Host/URLLoading/URLLoader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quelm::test {

namespace {

// The program's malloc settings, from before main as the program sets them: with glibc's
// defaults the software renderer's and the loaders' freed blocks go back to the system and come
// again with page faults every frame, a cost the program never pays.
struct ProgramHeap
{
    ProgramHeap() { ns::configureProcessHeap(); }
};
ProgramHeap const programHeap;

// Without the generated bundle (a suite built before the tree's bundle, or a sanitizer tree whose
// borrowed one was never generated) every picture of the game composites black: said once per
// run, so such screenshots are not taken for the game's own drawing.
void noteMissingArt()
{
    static bool const noted = [] {
        ns::Bundle const& bundle = ns::Bundle::main();
        std::vector<std::string> const missing = bundle.missingResources();
        if (!missing.empty())
            std::fprintf(stderr,
                         "ShellHarness: the game's bundle in \"%s\" lacks %zu file(s), the first %s: screenshots show "
                         "black where its art goes (build the quelm target)\n",
                         bundle.resourcePath().c_str(), missing.size(), missing.front().c_str());
        return true;
    }();
    (void)noted;
}

} // namespace

ShellHarness::ShellHarness(bool windowed) : mWindowed(windowed)
{
    ns::markMainThread();
    noteMissingArt();
    setenv("QUELM_AUDIO_DRIVER", "dummy", 1);
    // Nothing listens on port 9 of the loopback: the service is unreachable at once.
    setenv("QUELM_SERVICE_URL", "https://127.0.0.1:9/", 1);
    // Runs follow the game without its pop-up tutorials unless a test asks for them ("0").
    setenv("QUELM_NO_TUTORIALS", "1", 0);
    // Nobody passes the first-launch screens: they make the character and go on (unless the test
    // asks for the screens themselves).
    setenv("QUELM_TEST_CHARACTER", "Ravo", 0);
    makeApplication();
}

void ShellHarness::makeApplication()
{
    mApplication = ns::make<MainApplication>();
    ui::HostOptions options;
    options.headless = !mWindowed;
    options.fixedStep = true;
    mHost = std::make_unique<ui::Host>(*mApplication, options);
    mTerminated = false;
}

void ShellHarness::relaunch()
{
    terminate();
    mHost.reset();
    mApplication = nullptr;
    ns::RunLoop::main().runPending();
    makeApplication();
    launch();
}

std::optional<ui::Point> ShellHarness::findButtonCentre(ui::View* root)
{
    if (!root)
        return std::nullopt;
    if (dynamic_cast<ui::Button*>(root) && !root->isHidden()) {
        ui::Rect r = root->convertRectToView(root->bounds(), nullptr);
        return ui::Point{r.x() + r.width() / 2, r.y() + r.height() / 2};
    }
    for (auto const& child : root->subviews())
        if (auto found = findButtonCentre(child.get()))
            return found;
    return std::nullopt;
}

ShellHarness::~ShellHarness()
{
    terminate();
    mHost.reset();
    ns::RunLoop::main().runPending();
}

void ShellHarness::launch()
{
    ca::AnimationEngine::shared().setFixedStep(true, 0);
    mApplication->finishLaunching();
}

void ShellHarness::frame()
{
    showCurrentPicture();
    ns::RunLoop::main().runPending();
    ca::AnimationEngine::shared().advance(1.0 / 60.0);
    mHost->frame(1.0 / 60.0);
}

void ShellHarness::frameUnseen()
{
    bool const draws = ++mUnseenFrames % kUnseenFramesPerDrawing == 0;
    ns::RunLoop::main().runPending();
    ca::AnimationEngine::shared().advance(1.0 / 60.0);
    mHost->frame(1.0 / 60.0, draws);
    if (draws)
        mUnseenFrames = 0;
}

void ShellHarness::frameForUnseen(double seconds)
{
    for (int frames = framesIn(seconds); frames > 0; --frames)
        frameUnseen();
}

bool ShellHarness::frameUntilUnseen(std::function<bool()> const& condition, double seconds)
{
    return framesUntil(condition, seconds, &ShellHarness::frameUnseen);
}

void ShellHarness::showCurrentPicture()
{
    if (mUnseenFrames == 0)
        return;
    mUnseenFrames = 0;
    bool drew = false;
    onGameThread([&] { drew = mApplication->drawOwedFrame(); });
    if (drew) {
        mHost->compositeNow();
        // Composited already: the next frame composites only what changes after this.
        ca::takeNeedsComposite();
    }
}

bool ShellHarness::frameUntil(std::function<bool()> const& condition, double seconds)
{
    return framesUntil(condition, seconds, &ShellHarness::frame);
}

bool ShellHarness::framesUntil(std::function<bool()> const& condition, double seconds, void (ShellHarness::*step)())
{
    for (int frames = framesIn(seconds); !condition(); --frames) {
        if (frames <= 0)
            return false;
        (this->*step)();
    }
    return true;
}

bool ShellHarness::frameUntilAnswered(std::function<bool()> const& condition, double seconds)
{
    return framesUntilAnswered(condition, seconds, &ShellHarness::frame);
}

bool ShellHarness::frameUntilAnsweredUnseen(std::function<bool()> const& condition, double seconds)
{
    return framesUntilAnswered(condition, seconds, &ShellHarness::frameUnseen);
}

bool ShellHarness::framesUntilAnswered(std::function<bool()> const& condition, double seconds,
                                       void (ShellHarness::*step)())
{
    for (int frames = framesIn(seconds);; --frames) {
        if (!awaitTransfers())
            return false;
        if (condition())
            return true;
        if (frames <= 0)
            return false;
        (this->*step)();
    }
}

bool ShellHarness::awaitTransfers()
{
    // Far beyond any answer of a loaded machine; the same patience as a fixed-step frame's pass.
    constexpr double kTransferPatience = 120;
    // The main loop's clock is the fixed step's: it rests here while other threads' loaders (the
    // game thread's) and the service run, and wakes as a transfer ends or work is posted.
    if (ns::URLLoader::serveUntilNoTransfers(kTransferPatience))
        return true;
    std::fprintf(stderr, "ShellHarness: %zu transfer(s) still running after %.0f s\n",
                 ns::URLLoader::transfersInFlight(), kTransferPatience);
    return false;
}

void ShellHarness::frameFor(double seconds)
{
    for (int frames = framesIn(seconds); frames > 0; --frames)
        frame();
}

int ShellHarness::framesIn(double seconds) { return int(std::ceil(seconds * 60.0 - 1e-9)); }

void ShellHarness::tap(float x, float y)
{
    mHost->input().pointerDown(ui::Input::kMouseId, {x, y});
    frame();
    mHost->input().pointerUp(ui::Input::kMouseId, {x, y});
    frame();
}

ShellHarness::Rgb ShellHarness::pixel(int x, int y)
{
    showCurrentPicture();
    ui::Color c = mHost->compositor().colorAt(x, y);
    return {int(c.red * 255 + 0.5f), int(c.green * 255 + 0.5f), int(c.blue * 255 + 0.5f)};
}

std::string ShellHarness::screenshot(std::string const& name)
{
    showCurrentPicture();
    char const* dir = std::getenv("QUELM_TEST_SCREENSHOTS");
    std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : mHome.path();
    std::filesystem::create_directories(folder);
    std::string path = (folder / (name + ".png")).string();
    mHost->compositor().writePNG(path);
    return path;
}

void ShellHarness::onGameThread(std::function<void()> const& f)
{
    if (ns::Thread* thread = mApplication->gameThread(); thread && thread->isExecuting())
        thread->perform(f, true);
    else
        f();
}

void ShellHarness::terminate()
{
    if (mTerminated)
        return;
    mTerminated = true;
    mApplication->terminate();
    ns::RunLoop::main().runPending();
}

bool near(ShellHarness::Rgb c, int r, int g, int b, int tolerance)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

std::vector<KeyedRecord> keyedRecords(std::string const& bytes)
{
    std::vector<KeyedRecord> records;
    auto u32 = [&](size_t at) {
        return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8 |
               unsigned(uint8_t(bytes[at + 2])) << 16 | unsigned(uint8_t(bytes[at + 3])) << 24;
    };
    int depth = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        char const marker = bytes[at++];
        if (marker == '*') {
            records.push_back({marker, 0, --depth, 0, 0});
        } else if (marker == '$' && at + 4 <= bytes.size()) {
            records.push_back({marker, u32(at), depth++, 0, 0});
            at += 4;
        } else if (marker == '&' && at + 8 <= bytes.size()) {
            records.push_back({marker, u32(at), depth, at + 8, u32(at + 4)});
            at += 8 + u32(at + 4);
        } else {
            break;
        }
    }
    return records;
}

std::string readFile(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace quelm::test
