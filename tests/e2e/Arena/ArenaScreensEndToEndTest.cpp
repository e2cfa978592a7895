// The arena's pages as a desktop player meets them, against the real web service (in-process
// on loopback, SQLite) with seeded players, ghosts and duels, headless on the fixed step: the
// records hall, the world leaderboard, a ghost's profile and the duel advertisement it leads
// to. Long titles stay centred over the bar's ornament, the mouse wheel scrolls the lists while
// what scrolls stays between the title bar and the footer, and the row that opened a page is
// not lit any more when the player comes back. QUELM_TEST_SCREENSHOTS keeps the screenshots.

#include "e2e/Modes/RequiresBundle.h"
#include "integration/Service/ServiceHarness.h"
#include "support/MapPlaces.h"
#include "support/shell/BetweenBars.h"
#include "support/shell/ShellHarness.h"
#include "support/shell/ViewTree.h"

#include "Game/InGameMenu/Arena/Advertisements/ArenaAdvertisements.h"
#include "Game/InGameMenu/Arena/GhostProfile/GhostDetailView.h"
#include "Game/InGameMenu/Arena/Ghosts/GhostSummaryTableViewController.h"
#include "Game/InGameMenu/Arena/RecordsHall/ArenaLeaderBoardView.h"
#include "Game/InGameMenu/Arena/RecordsHall/ArenaRecordsHallChoicesView.h"
#include "Game/MapState/MapZones.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"
#include "Game/Menus/CustomUI/UIQuartzFontLabel.h"
#include "Host/UIKit/Accelerometer.h"
#include "Host/UIKit/Input.h"
#include "Host/UIKit/TableView.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using quelm::test::onScreen;
using quelm::test::scrollsBetweenBars;
using quelm::test::ShellHarness;

namespace {

template <typename T> T* screenOnTop(ShellHarness& shell)
{
    return dynamic_cast<T*>(shell.app().getMainView()->getTopViewController().get());
}

void tapMiddleOf(ShellHarness& shell, ui::View* view)
{
    ui::Rect const r = onScreen(view);
    shell.tap(r.midX(), r.midY());
}

// The bar's title is drawn centred on the screen (over the bar's ornament), whole.
void expectTitleCentred(VYUIViewController* page)
{
    ASSERT_NE(page->navigationBar(), nullptr);
    UIQuartzFontLabel* title = nullptr;
    for (ns::Ref<ui::View> const& part : page->navigationBar()->subviews())
        if (auto* label = dynamic_cast<UIQuartzFontLabel*>(part.get()))
            title = label;
    ASSERT_NE(title, nullptr);
    UIQuartzFontLabel::Placement const placement = title->placementInWidth(title->bounds().width());
    EXPECT_FLOAT_EQ(onScreen(title).x() + placement.centreX, 160.0f) << title->text() << " sits off the centre";
}

// The lowest row of the bar's title letters (white) on screen: their baseline, for a title
// without descenders ("World Leaderboard").
int titleBaseline(ShellHarness& shell)
{
    int lowest = -1;
    for (int y = 0; y < 38; ++y)
        for (int x = 90; x < 230; ++x) {
            ShellHarness::Rgb const c = shell.pixel(x, y);
            if (c.r > 220 && c.g > 220 && c.b > 220)
                lowest = y;
        }
    return lowest;
}

} // namespace

TEST(ArenaScreensEndToEnd, TitlesCentredWheelScrollsBetweenTheBarsAndRowsUnlitOnReturn)
{
    QUELM_REQUIRE_BUNDLE();
    char folder[] = "/tmp/quelm-arena-screens-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    {
        quelm::test::LeastPasswordHashCost const leastHashCost; // nothing here checks the cost of a password hash
        quelm::test::ServiceHarness service(std::string("sqlite:") + folder + "/service.sqlite");
        // Enough ghosts for the world leaderboard to scroll.
        for (int i = 0; i < 9; ++i) {
            int64_t const owner = service.seedAccount("Player" + std::to_string(i));
            service.seedGhost(owner, 90 - i * 5, true, i % 2 ? "6:2,9:1" : "7:0");
        }

        ShellHarness shell;
        setenv("QUELM_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(service.port()) + "/").c_str(), 1);
        setenv("QUELM_SEED", "37", 1);
        shell.launch();
        shell.frameFor(0.3);
        ASSERT_TRUE(
            shell.frameUntil([&] { return MapPlaces::showsZone(shell.app().getCurrentGame(), MapZones::WorldZone); }));
        shell.frameFor(1.0);
        shell.tap(MapPlaces::kWorldArena.centreX(), MapPlaces::kWorldArena.centreY());
        ASSERT_TRUE(
            shell.frameUntil([&] { return MapPlaces::showsZone(shell.app().getCurrentGame(), MapZones::ArenaZone); }));
        shell.frameFor(1.0);

        shell.tap(MapPlaces::kArenaRecordsHall.centreX(), MapPlaces::kArenaRecordsHall.centreY());
        ASSERT_TRUE(shell.frameUntil([&] { return screenOnTop<ArenaRecordsHallChoicesView>(shell) != nullptr; }));
        ArenaRecordsHallChoicesView* hall = screenOnTop<ArenaRecordsHallChoicesView>(shell);
        shell.frameFor(1.0);
        shell.screenshot("arena-screens-records-hall");
        expectTitleCentred(hall);

        tapMiddleOf(shell, hall->worldButton());
        ASSERT_TRUE(shell.frameUntilAnswered([&] {
            auto* board = screenOnTop<ArenaLeaderBoardView>(shell);
            return board && board->table() && board->table()->ghosts().size() == 9;
        }));
        ArenaLeaderBoardView* world = screenOnTop<ArenaLeaderBoardView>(shell);
        shell.frameFor(1.0);
        expectTitleCentred(world);
        // Drawn smaller to fit between the bar's buttons, the title stands on the line of the
        // bar's full-size titles (the bar's middle, 22, and half the full size's lower-case body).
        ns::Ref<QuartzFont> font = UIQuartzFontLabel::gameFontAsset().get();
        ASSERT_TRUE(font);
        EXPECT_NEAR(titleBaseline(shell), 22 + font->baselineBelowCenter(26), 1.5);
        EXPECT_TRUE(scrollsBetweenBars(world));
        shell.screenshot("arena-screens-world");

        // The wheel over the list scrolls it (and tilts nothing); to its end the last card clears the footer.
        ui::TableView* list = world->table()->tableView();
        float const rest = list->contentOffset().y;
        double const tilt = ui::Accelerometer::sharedAccelerometer().tiltAngle();
        shell.host().input().wheel(-2, {160, 240});
        shell.frame();
        EXPECT_FLOAT_EQ(list->contentOffset().y, rest + 2 * ui::Input::kWheelScroll);
        EXPECT_EQ(ui::Accelerometer::sharedAccelerometer().tiltAngle(), tilt);
        shell.host().input().wheel(-100, {160, 240});
        shell.frameFor(0.3);
        EXPECT_FLOAT_EQ(list->contentOffset().y, list->maximumContentOffset().y);
        EXPECT_TRUE(scrollsBetweenBars(world));
        shell.screenshot("arena-screens-world-end");
        ui::Rect const end = list->convertRectToView({0, list->contentSize().height, 1, 0}, nullptr);
        EXPECT_LE(end.y(), onScreen(world->navigationFooterBar()).y()) << "the last card ends under the footer";
        shell.host().input().wheel(100, {160, 240});
        shell.frameFor(0.3);
        EXPECT_FLOAT_EQ(list->contentOffset().y, list->minimumContentOffset().y);

        // A ghost's profile, then its "Duel Ghost": the advertisement.
        UILiteTableViewSection* section = world->table()->getSection(0);
        ui::IndexPath const first{0, section->contentIndexToRowIndex(0)};
        ui::Rect const row = list->convertRectToView(list->rectForRowAtIndexPath(first), nullptr);
        shell.tap(row.midX(), row.midY());
        ASSERT_TRUE(shell.frameUntilAnswered([&] {
            auto* profile = screenOnTop<GhostDetailView>(shell);
            return profile && profile->header();
        }));
        GhostDetailView* profile = screenOnTop<GhostDetailView>(shell);
        shell.frameFor(1.0);
        EXPECT_TRUE(scrollsBetweenBars(profile));
        shell.host().input().wheel(-100, {160, 240});
        shell.frameFor(0.3);
        EXPECT_TRUE(scrollsBetweenBars(profile));
        shell.screenshot("arena-screens-ghost-profile-end");
        shell.host().input().wheel(100, {160, 240});
        shell.frameFor(0.3);

        tapMiddleOf(shell, profile->firstButton());
        ASSERT_TRUE(shell.frameUntil([&] { return screenOnTop<DuelArenaAdvertisement>(shell) != nullptr; }));
        DuelArenaAdvertisement* advert = screenOnTop<DuelArenaAdvertisement>(shell);
        shell.frameFor(1.0);
        shell.screenshot("arena-screens-duel-advert");
        expectTitleCentred(advert);

        // Back to the profile and back to the leaderboard: the ghost's row is not lit any more.
        shell.tap(30, 25);
        ASSERT_TRUE(shell.frameUntil([&] { return screenOnTop<GhostDetailView>(shell) != nullptr; }));
        shell.frameFor(0.6);
        shell.tap(30, 25);
        ASSERT_TRUE(shell.frameUntil([&] { return screenOnTop<ArenaLeaderBoardView>(shell) == world; }));
        shell.frameFor(0.6);
        shell.screenshot("arena-screens-world-again");
        EXPECT_FALSE(list->indexPathForSelectedRow().has_value()) << "the row that opened the profile stays selected";
        if (ui::TableViewCell* cell = list->cellForRowAtIndexPath(first)) {
            EXPECT_FALSE(cell->isSelected());
        }

        // The friends leaderboard's long title is centred over the ornament too, whole.
        shell.tap(30, 25);
        ASSERT_TRUE(shell.frameUntil([&] { return screenOnTop<ArenaRecordsHallChoicesView>(shell) == hall; }));
        shell.frameFor(0.6);
        tapMiddleOf(shell, hall->friendsButton());
        // (By its title: the world board is gone, and the new page may take its address.)
        ASSERT_TRUE(shell.frameUntil([&] {
            auto* board = screenOnTop<ArenaLeaderBoardView>(shell);
            return board && board->title() == "Friends Leaderboard";
        }));
        ArenaLeaderBoardView* friends = screenOnTop<ArenaLeaderBoardView>(shell);
        shell.frameFor(1.0);
        expectTitleCentred(friends);
        shell.screenshot("arena-screens-friends");
        shell.terminate();
    }
    std::filesystem::remove_all(folder);
}
