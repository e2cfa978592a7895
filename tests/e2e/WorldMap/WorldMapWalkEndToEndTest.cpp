// A new game walks the whole world map, headless on the fixed step: every zone through its fade,
// every location of every zone opened and left through its "Map" button (the main menu's too,
// or the Tavern's close), each zone's pictures checked at their places, and a map
// saved with a location's screen open comes back in its zone with that screen and the zone's
// name recorded. Set QUELM_TEST_SCREENSHOTS to keep the screenshots.

#include "e2e/Modes/RequiresBundle.h"
#include "support/MapPlaces.h"
#include "support/StarterItems.h"
#include "support/shell/ShellHarness.h"

#include "Game/Help/HelpMenu.h"
#include "Game/InGameMenu/Alchemy/AlchemyStartupView.h"
#include "Game/InGameMenu/Arena/Advertisements/ArenaAdvertisements.h"
#include "Game/InGameMenu/Arena/RecordsHall/ArenaRecordsHallChoicesView.h"
#include "Game/InGameMenu/MarathonGame/MarathonStartupView.h"
#include "Game/InGameMenu/Smithing/SmithingStartupView.h"
#include "Game/MainMenu/Shared/LocalCharacter.h"
#include "Game/MainMenu/Store/StoreItemMenu.h"
#include "Game/MapState/MapZones.h"
#include "Game/Ticker/TickerViewExpanded.h"
#include "Host/CoreGraphics/Image.h"
#include "Host/UIKit/Image.h"
#include "Platform/FrontController.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using MapPlaces::Box;
using quelm::test::near;
using quelm::test::ShellHarness;

namespace {

template <typename T> T* topScreen(ShellHarness& shell)
{
    return dynamic_cast<T*>(shell.app().getMainView()->getTopViewController().get());
}

bool mapRunsIn(ShellHarness& shell, onRetainedPtr<NSString> const& zone)
{
    return MapPlaces::showsZone(shell.app().getCurrentGame(), zone) && shell.app().getMainView()->isGameRunning() &&
           !shell.app().getMainView()->isDisplayingAnything();
}

// Whether the bundle picture is drawn at the box: its first opaque pixel from the middle on, where
// the location's own picture covers its glow, is on screen; `why` says what differs.
bool pictureAt(ShellHarness& shell, char const* file, Box const& box, std::string* why = nullptr)
{
    ns::Ref<ui::Image> image = ui::Image::imageNamed(file);
    if (!image)
        return false;
    cg::Image const& picture = *image->CGImage();
    std::vector<uint8_t> const rgba = picture.copyPremultipliedRGBA();
    int const w = picture.width(), h = picture.height();
    if (w != int(box.width) || h != int(box.height)) {
        if (why)
            *why = "size " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    for (int dy = 0; dy < h / 2; ++dy)
        for (int dx = 0; dx < w / 2; ++dx) {
            int const x = w / 2 + dx, y = h / 2 + dy;
            size_t const at = (size_t(y) * size_t(w) + size_t(x)) * 4;
            if (rgba[at + 3] != 255)
                continue;
            ShellHarness::Rgb const seen = shell.pixel(int(box.x) + x, int(box.y) + y);
            if (why)
                *why = "at " + std::to_string(x) + ", " + std::to_string(y) + " seen " + std::to_string(seen.r) + ", " +
                       std::to_string(seen.g) + ", " + std::to_string(seen.b);
            return near(seen, rgba[at], rgba[at + 1], rgba[at + 2]);
        }
    return false;
}

void expectPictureAt(ShellHarness& shell, char const* file, Box const& box)
{
    std::string why;
    EXPECT_TRUE(pictureAt(shell, file, box, &why)) << file << ": " << why;
}

// The zone's background shows at a point where no location is.
bool backgroundAt(ShellHarness& shell, char const* file, int x, int y)
{
    ns::Ref<ui::Image> image = ui::Image::imageNamed(file);
    if (!image)
        return false;
    std::vector<uint8_t> const rgba = image->CGImage()->copyPremultipliedRGBA();
    size_t const at = (size_t(y) * 320 + size_t(x)) * 4;
    return near(shell.pixel(x, y), rgba[at], rgba[at + 1], rgba[at + 2]);
}

void expectBackgroundAt(ShellHarness& shell, char const* file, int x, int y)
{
    EXPECT_TRUE(backgroundAt(shell, file, x, y)) << file;
}

void tapBox(ShellHarness& shell, Box const& box) { shell.tap(box.centreX(), box.centreY()); }

// A zone change: the fade, then the new zone running and its name recorded.
void goToZone(ShellHarness& shell, Box const& way, onRetainedPtr<NSString> const& zone, char const* shot)
{
    tapBox(shell, way);
    ASSERT_TRUE(shell.frameUntil([&] { return mapRunsIn(shell, zone); })) << "not in " << *zone;
    shell.frameFor(0.2);
    shell.screenshot(shot);
    EXPECT_TRUE(FrontController::isMapZone(zone));
}

// A location's screen opens over the paused map and its "Map" button gives the zone back.
template <typename Screen>
void openAndLeave(ShellHarness& shell, Box const& place, onRetainedPtr<NSString> const& zone, char const* shot,
                  char const* title = nullptr)
{
    SCOPED_TRACE(shot);
    tapBox(shell, place);
    ASSERT_TRUE(shell.frameUntil([&] { return topScreen<Screen>(shell) != nullptr; })) << "no screen";
    EXPECT_FALSE(shell.app().getMainView()->isGameRunning());
    if (title) {
        EXPECT_EQ(topScreen<Screen>(shell)->title(), title);
    }
    shell.frameFor(1.0);
    shell.screenshot(shot);
    shell.tap(30, 25);
    ASSERT_TRUE(shell.frameUntil([&] { return mapRunsIn(shell, zone); })) << "the zone did not come back";
}

void openMenuAndResume(ShellHarness& shell, onRetainedPtr<NSString> const& zone, char const* shot)
{
    tapBox(shell, MapPlaces::kMenuButton);
    ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getActiveMainMenu() != nullptr; })) << "no main menu";
    shell.frameFor(0.8);
    shell.screenshot(shot);
    shell.tap(262, 30);
    ASSERT_TRUE(shell.frameUntil([&] { return mapRunsIn(shell, zone); })) << "\"Map\" did not give the map back";
}

} // namespace

TEST(WorldMapWalk, ANewGameReachesEveryZoneAndEveryLocationAndComesBackToItsScreenAfterARelaunch)
{
    QUELM_REQUIRE_BUNDLE();
    setenv("QUELM_SEED", "26", 1);
    ShellHarness shell;
    shell.launch();
    shell.frameFor(0.3);

    // The world, once the start-up screen has slid away.
    ASSERT_TRUE(shell.frameUntil([&] {
        return mapRunsIn(shell, MapZones::WorldZone) && backgroundAt(shell, "map_background_world.png", 160, 100) &&
               pictureAt(shell, "ZozivAzuroMapButton.png", MapPlaces::kMenuButton);
    })) << "no world map";
    shell.screenshot("world");
    EXPECT_TRUE(FrontController::isMapZone(std::string("WorldZone")));
    expectBackgroundAt(shell, "map_background_world.png", 160, 100);
    expectPictureAt(shell, "ZozivAzuroMapButton.png", MapPlaces::kMenuButton);
    expectPictureAt(shell, "map_location_crafting_town.png", MapPlaces::kWorldTown);
    expectPictureAt(shell, "map_location_world_arena.png", MapPlaces::kWorldArena);
    expectPictureAt(shell, "map_location_tavern.png", MapPlaces::kWorldTavern);
    openMenuAndResume(shell, MapZones::WorldZone, "world-menu");

    // The Tavern opens the expanded ticker only while the ticker can expand; the ticker of this
    // build never can, so the tap leaves the map running (and the Tavern does not glow).
    ASSERT_FALSE(FrontController::isTickerExpandable());
    tapBox(shell, MapPlaces::kWorldTavern);
    shell.frameFor(0.5);
    EXPECT_EQ(topScreen<TickerViewExpanded>(shell), nullptr);
    EXPECT_TRUE(mapRunsIn(shell, MapZones::WorldZone));

    // The arena, each of its places, and back to the world.
    goToZone(shell, MapPlaces::kWorldArena, MapZones::ArenaZone, "arena");
    expectBackgroundAt(shell, "map_background_arena.png", 160, 20);
    expectPictureAt(shell, "map_location_arena_ghost.png", MapPlaces::kArenaGhost);
    expectPictureAt(shell, "map_location_arena_duel.png", MapPlaces::kArenaDuel);
    expectPictureAt(shell, "map_location_arena_recordshall.png", MapPlaces::kArenaRecordsHall);
    expectPictureAt(shell, "map_location_arena_world.png", MapPlaces::kArenaBackToWorld);
    expectPictureAt(shell, "map_location_arena_training.png", MapPlaces::kArenaTraining);
    openAndLeave<CreateGhostArenaAdvertisement>(shell, MapPlaces::kArenaGhost, MapZones::ArenaZone, "arena-ghost",
                                                "Create Ghosts!");
    openAndLeave<DuelArenaAdvertisement>(shell, MapPlaces::kArenaDuel, MapZones::ArenaZone, "arena-duel",
                                         "Duel Friends!");
    openAndLeave<ArenaRecordsHallChoicesView>(shell, MapPlaces::kArenaRecordsHall, MapZones::ArenaZone, "arena-records",
                                              "Records Hall");
    openAndLeave<HelpMenu>(shell, MapPlaces::kArenaTraining, MapZones::ArenaZone, "arena-academy", "Academy");
    openMenuAndResume(shell, MapZones::ArenaZone, "arena-menu");
    goToZone(shell, MapPlaces::kArenaBackToWorld, MapZones::WorldZone, "world-from-arena");

    // The town, each of its places, out to the world and in again.
    goToZone(shell, MapPlaces::kWorldTown, MapZones::TownZone, "town");
    expectBackgroundAt(shell, "map_background.png", 160, 300);
    expectPictureAt(shell, "map_location_store_normal.png", MapPlaces::kTownStore);
    expectPictureAt(shell, "map_location_mine_normal.png", MapPlaces::kTownMine);
    expectPictureAt(shell, "map_location_smith_normal.png", MapPlaces::kTownSmith);
    expectPictureAt(shell, "map_location_alchemy_normal.png", MapPlaces::kTownTower);
    // The town shows its own way back, although the arena pointed the shared name elsewhere.
    expectPictureAt(shell, "town_map_location_world.png", MapPlaces::kTownBackToWorld);
    openAndLeave<StoreItemMenu>(shell, MapPlaces::kTownStore, MapZones::TownZone, "town-store", "Store");
    openAndLeave<MarathonStartupView>(shell, MapPlaces::kTownMine, MapZones::TownZone, "town-mine");
    // The Smith's and the Tower's screens with a blueprint and a magicbook as bought in the store
    // (without one, each screen asks the player to go to the store).
    quelm::test::giveFirstItemOfEveryMasteryIfNone<Blueprint>(*LocalCharacter::get());
    quelm::test::giveFirstItemOfEveryMasteryIfNone<Magicbook>(*LocalCharacter::get());
    openAndLeave<SmithingStartupView>(shell, MapPlaces::kTownSmith, MapZones::TownZone, "town-smith");
    openAndLeave<AlchemyStartupView>(shell, MapPlaces::kTownTower, MapZones::TownZone, "town-tower");
    openMenuAndResume(shell, MapZones::TownZone, "town-menu");
    goToZone(shell, MapPlaces::kTownBackToWorld, MapZones::WorldZone, "world-from-town");
    goToZone(shell, MapPlaces::kWorldTown, MapZones::TownZone, "town-again");

    // Saved with the Mine's screen open: the next launch shows the town, reopens the Mine and has
    // the town's name recorded (not the world's the restore starts from).
    tapBox(shell, MapPlaces::kTownMine);
    ASSERT_TRUE(shell.frameUntil([&] { return topScreen<MarathonStartupView>(shell) != nullptr; }));
    shell.frameFor(1.0);
    shell.app().resignActive();
    shell.relaunch();
    shell.app().launchGame();
    ASSERT_TRUE(shell.frameUntil([&] { return topScreen<MarathonStartupView>(shell) != nullptr; }))
        << "the Mine did not reopen";
    shell.frameFor(1.0);
    shell.screenshot("restored-mine");
    ASSERT_TRUE(FrontController::getMapZoneName());
    EXPECT_EQ(*FrontController::getMapZoneName(), "TownZone");
    shell.tap(30, 25);
    ASSERT_TRUE(shell.frameUntil([&] { return mapRunsIn(shell, MapZones::TownZone); }));
    shell.frameFor(0.8);
    shell.screenshot("restored-town");
    EXPECT_TRUE(pictureAt(shell, "map_location_mine_normal.png", MapPlaces::kTownMine));
    EXPECT_TRUE(FrontController::isMapZone(MapZones::TownZone));
}
