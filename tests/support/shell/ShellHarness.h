#pragma once
// The application object run in the test's own thread, which becomes the main thread: a
// temporary home, the dummy audio output, an unreachable service address, then launching as
// the host does it. Frames of the host's display tick can be run headless (no window) with
// fixed seconds, and the main run loop can be pumped until a condition holds.

#include "support/TempHome.h"

#include "Host/Foundation/Object.h"
#include "Host/UIKit/Host.h"
#include "Platform/MainApplication.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quelm::test {

class ShellHarness
{
public:
    // Windowed: a real SDL window (the display given by the environment) instead of headless.
    explicit ShellHarness(bool windowed = false);
    ~ShellHarness();

    MainApplication& app() { return *mApplication; }
    ui::Host& host() { return *mHost; }
    std::filesystem::path const& home() const { return mHome.path(); }

    // Launches (applicationDidFinishLaunching and the first become-active).
    void launch();
    // One display tick of 1/60 s: input, animations, layout, composite.
    void frame();
    // Runs frames until `condition` holds, at most `seconds` of simulated time (frames of 1/60 s,
    // the game in lockstep); false when they run out. Real time plays no part.
    bool frameUntil(std::function<bool()> const& condition, double seconds = 10.0);
    // frameUntil for a condition that waits on the network: before each frame, every transfer
    // in flight ends (its answer delivered), however long the machine takes to serve it. The
    // answer then comes within a frame of the request in simulated time, so the frames given
    // cover the game's own steps only, never the service's speed.
    bool frameUntilAnswered(std::function<bool()> const& condition, double seconds = 10.0);
    // Serves the main run loop (its loader and posted calls, no clock moving) until no transfer
    // runs on any thread's loader; false after two minutes of real time, a guard against a
    // hang only.
    bool awaitTransfers();
    // Runs `seconds` of simulated time (frames of 1/60 s).
    void frameFor(double seconds);
    // A frame of a long stretch whose pictures nobody looks at (the test reads the game's
    // model only): it runs as frame() does, but the game draws only every
    // kUnseenFramesPerDrawing-th such frame. The clock, input, animations and the game's tick
    // are those of frame(), so the play is the same. The next frame(), tap(), pixel() or
    // screenshot() first draws the game as it is, so what they see is what frame() would show.
    void frameUnseen();
    // frameFor and frameUntil made of unseen frames.
    void frameForUnseen(double seconds);
    bool frameUntilUnseen(std::function<bool()> const& condition, double seconds = 10.0);
    // frameUntilAnswered made of unseen frames.
    bool frameUntilAnsweredUnseen(std::function<bool()> const& condition, double seconds = 10.0);
    static constexpr int kUnseenFramesPerDrawing = 8;
    // A tap at (x, y) points: down on one frame, up on the next.
    void tap(float x, float y);
    // Straight-alpha colour of the last composite at (x, y), as 0..255.
    struct Rgb
    {
        int r, g, b;
    };
    Rgb pixel(int x, int y);
    // Writes the last composite as <name>.png in the test's output folder; the path.
    std::string screenshot(std::string const& name);
    // Runs `f` on the game thread and waits (where the running game may be looked at), or
    // right here when no game thread runs.
    void onGameThread(std::function<void()> const& f);
    // Terminates the application (save and full tear-down).
    void terminate();
    // Terminates, then starts a new application object over the same home and launches it.
    void relaunch();
    // The centre of the first button under `root` (window coordinates), or nullopt.
    static std::optional<ui::Point> findButtonCentre(ui::View* root);

private:
    TempHome mHome;
    ns::Ref<MainApplication> mApplication;
    std::unique_ptr<ui::Host> mHost;
    bool mTerminated = false;
    bool mWindowed = false;
    // Frames since the last that drew the game and composited.
    int mUnseenFrames = 0;
    void makeApplication();
    // Draws and composites the frame unseen frames left undrawn.
    void showCurrentPicture();
    static int framesIn(double seconds);
    // Runs `step` until `condition` holds or `seconds` of frames have run.
    bool framesUntil(std::function<bool()> const& condition, double seconds, void (ShellHarness::*step)());
    // Serves every transfer in flight before each step (see frameUntilAnswered).
    bool framesUntilAnswered(std::function<bool()> const& condition, double seconds, void (ShellHarness::*step)());
};

// Colour close to (r, g, b) within `tolerance` per channel.
bool near(ShellHarness::Rgb c, int r, int g, int b, int tolerance = 12);

// The records of a keyed-binary stream in order: marker ('$', '&' or '*') and key hash.
struct KeyedRecord
{
    char marker;
    unsigned key;
    int depth;
    // Where a value's bytes begin, and how many ('&' records).
    size_t value = 0;
    unsigned length = 0;
};
std::vector<KeyedRecord> keyedRecords(std::string const& bytes);
std::string readFile(std::filesystem::path const& path);

} // namespace quelm::test
