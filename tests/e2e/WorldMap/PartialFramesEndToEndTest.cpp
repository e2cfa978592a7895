// Frames drawn in part (only the boxes the map's pulsing places change) show exactly the pixels
// of frames drawn whole: the same fixed-step play is run twice, once with QUELM_WHOLE_FRAMES=1,
// and every frame's GL picture and composite are compared. The play pulses on the world map,
// touches the ground (drawn whole), runs frames nobody looks at (the next frame drawn is
// whole), fades to the town, pulses there, opens the Mine's page and goes back to the town,
// and lets the glows fade out as one place, then all, are switched off. While only places
// pulse, a frame draws nothing outside their glows.

#include "e2e/Modes/RequiresBundle.h"
#include "support/MapPlaces.h"
#include "support/shell/ShellHarness.h"

#include "Game/MapState/IMapLocation.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapZone.h"
#include "Game/MapState/MapZones.h"
#include "Graphics/OpenGL/EAGLSimpleView.h"
#include "Graphics/OpenGL/EGLWrapper.h"
#include "Host/QuartzCore/EAGLLayer.h"
#include "Host/UIKit/Input.h"
#include "Platform/MainView.h"

#include <cairo.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using quelm::test::ShellHarness;

// Named: the suite's files are compiled together.
namespace partialframes {

uint64_t hashBytes(unsigned char const* bytes, size_t size, uint64_t h = 1469598103934665603ull)
{
    for (size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// What one frame showed: the GL view's picture and the window's composite. Every frame is
// compared, those drawn while the zones' pictures load too: in lockstep they land before the
// next turn, whenever the asset thread gets to them.
struct Frame
{
    uint64_t gl = 0;
    uint64_t composite = 0;
    bool operator==(Frame const&) const = default;
};

bool runsIn(ShellHarness& shell, onRetainedPtr<NSString> const& zone)
{
    return MapPlaces::showsZone(shell.app().getCurrentGame(), zone) && shell.app().getMainView()->isGameRunning() &&
           !shell.app().getMainView()->isDisplayingAnything();
}

// The play, frame by frame. The first run (whole frames) counts the frames its waits take; the
// second replays those counts, so both look at the same frames.
class Play
{
public:
    Play(ShellHarness& shell, std::vector<int>* counts, bool counting)
        : mShell(shell), mCounts(counts), mCounting(counting)
    {}

    std::vector<Frame> frames;
    // Frames of the pulsing stretches that drew only part of the screen, and the frames of those
    // stretches that drew outside the places' glows.
    int partialFrames = 0;
    std::vector<std::string> outsideGlows;

    void frame(bool pulsing = false)
    {
        mShell.frame();
        record(pulsing);
    }
    void run(int n, bool pulsing = false)
    {
        for (int i = 0; i < n; ++i)
            frame(pulsing);
    }
    // Frames until `condition` holds (first run), or as many as the first run took.
    void until(std::function<bool()> const& condition, int limit)
    {
        if (mCounting) {
            int n = 0;
            while (!condition() && n < limit) {
                frame();
                ++n;
            }
            mCounts->push_back(n);
        } else {
            ASSERT_LT(mNextCount, mCounts->size());
            run((*mCounts)[mNextCount++]);
        }
    }

private:
    void record(bool pulsing)
    {
        Frame f;
        ca::EAGLLayer& layer = mShell.app().getEAGLView()->eaglLayer();
        layer.drawable().readFrame([&](uint32_t const* argb, int w, int h) {
            f.gl = hashBytes(reinterpret_cast<unsigned char const*>(argb), size_t(w) * size_t(h) * 4);
        });
        cairo_surface_t* image = mShell.host().compositor().image();
        cairo_surface_flush(image);
        f.composite = hashBytes(cairo_image_surface_get_data(image),
                                size_t(cairo_image_surface_get_stride(image)) * size_t(cairo_image_surface_get_height(image)));
        frames.push_back(f);
        if (pulsing && !mCounting)
            checkDrawnArea();
    }

    // The last scene drew inside the glows of the zone's places (or was whole). Read between
    // turns while the game thread waits for its next one: a call run on that thread would make
    // its next frame urgent (whole) and move the glow's frames.
    void checkDrawnArea()
    {
        [&] {
            FrameArea const& drawn = EGLWrapper::lastSceneArea();
            if (drawn.isWhole())
                return;
            ++partialFrames;
            Game* game = mShell.app().getCurrentGame();
            onPointer<MapModel> model = game ? game->findComponentByType<MapModel>() : onPointer<MapModel>();
            if (!model || !model->getCurrentZone())
                return;
            FrameArea glows;
            // (A place that never glowed has no glow drawn to know: it cannot be in the frame.)
            for (onPointer<IMapLocation> const& location : model->getCurrentZone()->getLocations()) {
                FrameArea glow;
                location->addGlowArea(glow);
                if (!glow.isWhole())
                    glows.add(glow);
            }
            for (ns::PixelBox const& box : drawn.boxes().boxes()) {
                bool inside = false;
                for (ns::PixelBox const& glow : glows.boxes().boxes())
                    inside = inside || glow.intersected(box) == box;
                if (!inside)
                    outsideGlows.push_back("frame " + std::to_string(frames.size() - 1) + " box " +
                                           std::to_string(box.x) + "," + std::to_string(box.y) + " " +
                                           std::to_string(box.width) + "x" + std::to_string(box.height));
            }
        }();
    }

    ShellHarness& mShell;
    std::vector<int>* mCounts;
    bool mCounting;
    size_t mNextCount = 0;
};

// True when the play reached the town.
bool play(Play& p, ShellHarness& shell)
{
    shell.launch();
    p.until([&] { return runsIn(shell, MapZones::WorldZone); }, 600);
    // The places pulse: two seconds of frames.
    p.run(60);
    p.run(120, true);
    // A touch on empty ground and its release, each drawn whole on its frame.
    ui::Point const ground{20, 100};
    shell.host().input().pointerDown(ui::Input::kMouseId, ground);
    p.run(3);
    shell.host().input().pointerUp(ui::Input::kMouseId, ground);
    p.run(3);
    p.run(30, true);
    // Frames nobody looks at, then seen ones: the first shows the game as it is, whole.
    for (int i = 0; i < 37; ++i)
        shell.frameUnseen();
    p.run(30, true);
    // Into the town: its fade, then its places pulse.
    float const x = MapPlaces::kWorldTown.centreX(), y = MapPlaces::kWorldTown.centreY();
    shell.host().input().pointerDown(ui::Input::kMouseId, {x, y});
    p.frame();
    shell.host().input().pointerUp(ui::Input::kMouseId, {x, y});
    p.frame();
    p.until([&] { return runsIn(shell, MapZones::TownZone); }, 600);
    bool const inTown = runsIn(shell, MapZones::TownZone);
    p.run(30);
    p.run(120, true);
    // The Mine's page over the town and back through its "Map" button: the ticker strip, drawn
    // on the page meanwhile, is part of the game's frames again.
    auto click = [&](ui::Point const at) {
        shell.host().input().pointerDown(ui::Input::kMouseId, at);
        p.frame();
        shell.host().input().pointerUp(ui::Input::kMouseId, at);
        p.frame();
    };
    click({MapPlaces::kTownMine.centreX(), MapPlaces::kTownMine.centreY()});
    p.until([&] { return shell.app().getMainView()->isDisplayingAnything(); }, 600);
    p.run(30);
    click({30, 25});
    p.until([&] { return runsIn(shell, MapZones::TownZone); }, 600);
    p.run(120, true);
    // One glowing place switched off: its glow fades out while the others pulse on, and the
    // part-frame where it is gone clears the glow drawn before. Then all of them.
    shell.onGameThread([&] {
        onPointer<MapModel> model = shell.app().getCurrentGame()->findComponentByType<MapModel>();
        for (onPointer<IMapLocation> const& location : model->getCurrentZone()->getLocations())
            if (location->getGlowLevel() > 0.0f) {
                location->setIsEnabled(false);
                break;
            }
    });
    p.run(90, true);
    shell.onGameThread([&] {
        if (onPointer<MapModel> model = shell.app().getCurrentGame()->findComponentByType<MapModel>())
            model->enableAllLocations(false);
    });
    p.run(90, true);
    return inTown;
}

class WholeFramesSwitch
{
public:
    explicit WholeFramesSwitch(bool whole)
    {
        setenv("QUELM_WHOLE_FRAMES", whole ? "1" : "0", 1);
    }
    ~WholeFramesSwitch() { unsetenv("QUELM_WHOLE_FRAMES"); }
};

} // namespace partialframes

TEST(PartialFrames, ShowTheSamePixelsAsWholeFramesOnThePulsingMapThroughATouchAFadeToTheTownAndAPage)
{
    QUELM_REQUIRE_BUNDLE();
    std::vector<int> counts;
    std::vector<partialframes::Frame> whole;
    {
        partialframes::WholeFramesSwitch const wholeFrames(true);
        ShellHarness shell;
        partialframes::Play p(shell, &counts, true);
        bool const inTown = partialframes::play(p, shell);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(inTown) << "the whole-frame run did not reach the town";
        whole = p.frames;
    }
    partialframes::WholeFramesSwitch const partialFrames(false);
    ShellHarness shell;
    partialframes::Play p(shell, &counts, false);
    bool const inTown = partialframes::play(p, shell);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(inTown);
    ASSERT_EQ(p.frames.size(), whole.size());
    std::vector<size_t> differing;
    for (size_t i = 0; i < whole.size(); ++i)
        if (!(p.frames[i] == whole[i]))
            differing.push_back(i);
    std::string list;
    for (size_t i = 0; i < differing.size() && i < 12; ++i)
        list += " " + std::to_string(differing[i]) + (p.frames[differing[i]].gl != whole[differing[i]].gl ? "(gl)" : "");
    EXPECT_TRUE(differing.empty()) << differing.size() << " of " << whole.size() << " frames differ:" << list;
    // Most frames of the pulsing stretches drew part of the screen, all of it inside the glows.
    EXPECT_GT(p.partialFrames, 60);
    std::printf("partial frames %d of %zu; waits of %d and %d frames\n", p.partialFrames, p.frames.size(), counts[0],
                counts[1]);
    EXPECT_TRUE(p.outsideGlows.empty()) << p.outsideGlows.size() << " boxes outside the glows, the first "
                                        << p.outsideGlows.front();
}
