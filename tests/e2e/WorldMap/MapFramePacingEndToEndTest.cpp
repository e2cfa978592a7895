// The world map draws the frames its picture needs, counted on the fixed-step clock: while
// its places pulse and nothing else moves, one frame per glow step (15 a second, not the
// display's 60); a touch is drawn on the very frame it arrives; a zone change fades at the
// display's rate.

#include "e2e/Modes/RequiresBundle.h"
#include "support/MapPlaces.h"
#include "support/shell/ShellHarness.h"

#include "Game/MapState/IMapLocation.h"
#include "Game/MapState/MapModel.h"
#include "Game/MapState/MapView.h"
#include "Game/MapState/MapZones.h"
#include "Host/UIKit/Input.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

using quelm::test::ShellHarness;

// Named: the suite's files are compiled together.
namespace mappacing {

bool runsIn(ShellHarness& shell, onRetainedPtr<NSString> const& zone)
{
    return MapPlaces::showsZone(shell.app().getCurrentGame(), zone) && shell.app().getMainView()->isGameRunning() &&
           !shell.app().getMainView()->isDisplayingAnything();
}

// Asked on the game thread, between turns.
bool mapPulses(ShellHarness& shell)
{
    bool pulses = false;
    shell.onGameThread([&] {
        Game* game = shell.app().getCurrentGame();
        onPointer<MapModel> model = game ? game->findComponentByType<MapModel>() : onPointer<MapModel>();
        pulses = model && !model->isStill() && game->secondsBetweenFrames() == IMapLocation::kGlowFrameSeconds;
    });
    return pulses;
}

// Frames the glow needs in two seconds.
inline int const kGlowFramesIn2Seconds = int(2.0f / IMapLocation::kGlowFrameSeconds + 0.5f);

int framesDrawnIn(ShellHarness& shell, double seconds)
{
    int const before = MapView::framesDrawn();
    shell.frameFor(seconds);
    return MapView::framesDrawn() - before;
}

// Runs frames up to the one that draws the map.
void untilAFrameIsDrawn(ShellHarness& shell)
{
    int const before = MapView::framesDrawn();
    ASSERT_TRUE(shell.frameUntil([&] { return MapView::framesDrawn() > before; }, 1.0));
}

} // namespace mappacing

using namespace mappacing;

TEST(MapFramePacing, PulsingPlacesDrawFifteenFramesASecondAndATouchOrAFadeEveryFrame)
{
    QUELM_REQUIRE_BUNDLE();
    ShellHarness shell;
    shell.launch();
    ASSERT_TRUE(shell.frameUntil([&] { return runsIn(shell, MapZones::WorldZone); })) << "no world map";
    shell.frameFor(1.0);
    ASSERT_TRUE(mapPulses(shell)) << "a new player's world map has places that want attention";

    // Two seconds of pulsing: 30 frames (the display ran 120).
    EXPECT_NEAR(framesDrawnIn(shell, 2.0), kGlowFramesIn2Seconds, 1);
    shell.screenshot("map-pulsing");

    // A touch on empty ground right after a frame: drawn on the frame it arrives, not two
    // frames later when the next glow step is due; so is its release.
    ui::Point const ground{20, 100};
    ASSERT_FALSE(MapPlaces::kWorldArena.contains(ground.x, ground.y));
    untilAFrameIsDrawn(shell);
    shell.host().input().pointerDown(ui::Input::kMouseId, ground);
    EXPECT_EQ(framesDrawnIn(shell, 1.0 / 60.0), 1) << "the touch's frame";
    EXPECT_EQ(framesDrawnIn(shell, 1.0 / 60.0), 0) << "the glow's next step is not due yet";
    shell.host().input().pointerUp(ui::Input::kMouseId, ground);
    EXPECT_EQ(framesDrawnIn(shell, 1.0 / 60.0), 1) << "the release's frame";
    EXPECT_TRUE(runsIn(shell, MapZones::WorldZone));

    // Into the town: its fade draws every frame, then its places pulse at the glow's rate.
    untilAFrameIsDrawn(shell);
    shell.tap(MapPlaces::kWorldTown.centreX(), MapPlaces::kWorldTown.centreY());
    int const fadeBefore = MapView::framesDrawn();
    int turns = 0;
    while (!runsIn(shell, MapZones::TownZone) && turns < 600) {
        shell.frame();
        ++turns;
    }
    ASSERT_TRUE(runsIn(shell, MapZones::TownZone)) << "not in the town";
    // (The turn that ends the change may already be a glow's.)
    EXPECT_GE(MapView::framesDrawn() - fadeBefore, turns - 1) << "a frame for every turn of the fade";
    EXPECT_GT(turns, 20);
    shell.frameFor(1.0);
    ASSERT_TRUE(mapPulses(shell));
    EXPECT_NEAR(framesDrawnIn(shell, 2.0), kGlowFramesIn2Seconds, 1);
    shell.screenshot("town-pulsing");
}
