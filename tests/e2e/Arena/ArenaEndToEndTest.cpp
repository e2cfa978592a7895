// The arena against the real web service (in-process on loopback, SQLite) with seeded players,
// ghosts and duels, headless on the fixed step: from the world map into the arena's records
// hall, both leaderboards, a ghost's profile, the ghost's duel history and a duel result, each
// reached by taps and screenshotted. Each wait for a page the service fills waits for the service's
// answers (not for frames), so a loaded machine's slow answer is no failure. Set
// QUELM_TEST_SCREENSHOTS to keep the screenshots.

#include "e2e/Modes/RequiresBundle.h"
#include "integration/Service/ServiceHarness.h"
#include "support/MapPlaces.h"
#include "support/shell/ShellHarness.h"

#include "Config/Config.h"
#include "Game/Help/HelpMenu.h"
#include "Game/InGameMenu/Arena/Advertisements/AdvertisementView.h"
#include "Game/InGameMenu/Arena/Advertisements/ArenaAdvertisements.h"
#include "Game/InGameMenu/Arena/Advertisements/ArenaSalesPage.h"
#include "Game/InGameMenu/Arena/DuelResults/ArenaDuelResultsView.h"
#include "Game/InGameMenu/Arena/DuelResults/DuelHistoryView.h"
#include "Game/InGameMenu/Arena/DuelResults/DuelResultExtendedSummaryView.h"
#include "Game/InGameMenu/Arena/DuelResults/DuelResultTableViewController.h"
#include "Game/InGameMenu/Arena/GhostProfile/GhostDetailView.h"
#include "Game/InGameMenu/Arena/Ghosts/GhostSummaryTableViewController.h"
#include "Game/InGameMenu/Arena/Ghosts/GhostSummaryView.h"
#include "Game/InGameMenu/Arena/RecordsHall/ArenaLeaderBoardView.h"
#include "Game/InGameMenu/Arena/RecordsHall/ArenaRecordsHallChoicesView.h"
#include "Game/MapState/MapZones.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/TableView.h"
#include "Platform/FrontController.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using quelm::test::ShellHarness;

namespace {

template <typename T> T* topScreen(ShellHarness& shell)
{
    return dynamic_cast<T*>(shell.app().getMainView()->getTopViewController().get());
}

void tapCentre(ShellHarness& shell, ui::View const* view)
{
    ui::Rect const r = view->convertRectToView(view->bounds(), nullptr);
    shell.tap(r.x() + r.width() / 2, r.y() + r.height() / 2);
}

// A tap on a table's content row (the row scrolled into view first).
void tapRow(ShellHarness& shell, UILiteTableViewController& table, int contentRow, float xInRow = 0.5f)
{
    UILiteTableViewSection* section = table.getSection(0);
    ui::IndexPath const path{0, section->contentIndexToRowIndex(contentRow)};
    ui::TableView* view = table.tableView();
    ui::Rect const r = view->convertRectToView(view->rectForRowAtIndexPath(path), nullptr);
    shell.tap(r.x() + r.width() * xInRow, r.y() + r.height() / 2);
}

class ArenaEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/quelm-arena-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        mFolder = folder;
        service = std::make_unique<quelm::test::ServiceHarness>("sqlite:" + (mFolder / "service.sqlite").string());
    }
    void TearDown() override
    {
        service.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    std::filesystem::path mFolder;
    std::unique_ptr<quelm::test::ServiceHarness> service;
    // Nothing here checks the cost of a password hash.
    quelm::test::LeastPasswordHashCost mLeastHashCost;
};

TEST_F(ArenaEndToEnd, RecordsHallLeaderboardsGhostProfileDuelHistoryAndDuelResult)
{
    QUELM_REQUIRE_BUNDLE();
    int64_t const ann = service->seedAccount("Ann");
    int64_t const bo = service->seedAccount("Bo");
    int64_t const cy = service->seedAccount("Cy");
    int64_t const strongest = service->seedGhost(ann, 90, true, "6:2,9:1");
    service->seedGhost(bo, 60, true, "7:0");
    service->seedGhost(cy, 30, true, "");
    for (int i = 0; i < 6; ++i)
        service->seedDuel(strongest, i % 2 ? bo : cy, i % 3 == 0, 1000.0 + i * 111.5, 900.0 + i * 7);

    ShellHarness shell;
    setenv("QUELM_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(service->port()) + "/").c_str(), 1);
    setenv("QUELM_SEED", "29", 1);
    shell.launch();
    shell.frameFor(0.3);
    ASSERT_TRUE(
        shell.frameUntil([&] { return MapPlaces::showsZone(shell.app().getCurrentGame(), MapZones::WorldZone); }));
    shell.frameFor(1.0);
    shell.tap(MapPlaces::kWorldArena.centreX(), MapPlaces::kWorldArena.centreY());
    ASSERT_TRUE(
        shell.frameUntil([&] { return MapPlaces::showsZone(shell.app().getCurrentGame(), MapZones::ArenaZone); }));
    shell.frameFor(1.0);

    // The records hall.
    shell.tap(MapPlaces::kArenaRecordsHall.centreX(), MapPlaces::kArenaRecordsHall.centreY());
    ASSERT_TRUE(shell.frameUntil([&] { return topScreen<ArenaRecordsHallChoicesView>(shell) != nullptr; }));
    ArenaRecordsHallChoicesView* hall = topScreen<ArenaRecordsHallChoicesView>(shell);
    shell.frameFor(1.0);
    shell.screenshot("arena-records-hall");
    EXPECT_FALSE(hall->myRecordsButton()->isEnabled());

    // The friends leaderboard: this new player has no friends on the service yet.
    tapCentre(shell, hall->friendsButton());
    ASSERT_TRUE(shell.frameUntilAnswered([&] {
        auto* board = topScreen<ArenaLeaderBoardView>(shell);
        return board && (board->table() || board->actionSheet());
    }));
    ArenaLeaderBoardView* friends = topScreen<ArenaLeaderBoardView>(shell);
    EXPECT_EQ(friends->title(), "Friends Leaderboard");
    shell.frameFor(1.0);
    shell.screenshot("arena-friends-leaderboard");
    if (friends->actionSheet())
        friends->actionSheet(*friends->actionSheet(), 0);
    else
        shell.tap(30, 25);
    ASSERT_TRUE(shell.frameUntil([&] { return topScreen<ArenaRecordsHallChoicesView>(shell) != nullptr; }));
    shell.frameFor(0.6);

    // The world leaderboard: the three ghosts, strongest first.
    tapCentre(shell, hall->worldButton());
    ASSERT_TRUE(shell.frameUntilAnswered([&] {
        auto* board = topScreen<ArenaLeaderBoardView>(shell);
        return board && board->table();
    }));
    ArenaLeaderBoardView* world = topScreen<ArenaLeaderBoardView>(shell);
    ASSERT_EQ(world->table()->ghosts().size(), 3u);
    shell.frameFor(1.0);
    shell.screenshot("arena-world-leaderboard");
    auto* firstCard = dynamic_cast<GhostSummaryView*>(
        world->table()->getSection(0)->liteViewForRow(world->table()->getSection(0)->contentIndexToRowIndex(0)));
    ASSERT_NE(firstCard, nullptr);
    ASSERT_NE(firstCard->parts().ownerName, nullptr);
    EXPECT_EQ(firstCard->parts().ownerName->text(), "Ann");

    // The strongest ghost's profile.
    tapRow(shell, *world->table(), 0);
    ASSERT_TRUE(shell.frameUntilAnswered([&] {
        auto* profile = topScreen<GhostDetailView>(shell);
        return profile && profile->header();
    }));
    GhostDetailView* profile = topScreen<GhostDetailView>(shell);
    EXPECT_EQ(profile->firstButton()->titleForState(ui::ControlStateNormal), "Duel Ghost");
    shell.frameFor(1.0);
    shell.screenshot("arena-ghost-profile");

    // Its duel history: five duels and "Older Results", then the sixth.
    ui::Button* history = nullptr;
    for (auto const& v : profile->header()->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v.get());
            b && b->titleForState(ui::ControlStateNormal) == "Ghost Duel History")
            history = b;
    ASSERT_NE(history, nullptr);
    tapCentre(shell, history);
    ASSERT_TRUE(shell.frameUntilAnswered([&] {
        auto* duels = topScreen<DuelHistoryView>(shell);
        return duels && duels->table();
    }));
    DuelHistoryView* duels = topScreen<DuelHistoryView>(shell);
    EXPECT_EQ(duels->table()->duelResults().size(), 5u);
    shell.frameFor(1.0);
    shell.screenshot("arena-duel-history");
    duels->onRequestOlderResults(0);
    ASSERT_TRUE(shell.frameUntilAnswered([&] { return duels->table()->duelResults().size() == 6; }));
    EXPECT_FALSE(duels->table()->getSection(0)->isBottomMoreEnabled());

    // A duel result.
    tapRow(shell, *duels->table(), 0);
    ASSERT_TRUE(shell.frameUntilAnswered([&] {
        auto* result = topScreen<ArenaDuelResultsView>(shell);
        return result && result->card() && result->card()->leftTapTarget();
    }));
    ArenaDuelResultsView* result = topScreen<ArenaDuelResultsView>(shell);
    EXPECT_EQ(result->title(), "Duel Result");
    shell.frameFor(1.0);
    shell.screenshot("arena-duel-result");
}

// The pages the arena's advertisement and the Academy send a player to are the service's own.
TEST_F(ArenaEndToEnd, TheAdvertisementAndTheAcademyLeadToPagesTheServiceServes)
{
    QUELM_REQUIRE_BUNDLE();
    std::vector<std::string> opened;
    ArenaSalesPage::setOpener([&](std::string const& address) {
        opened.push_back(address);
        return true;
    });
    ShellHarness shell;
    std::string const base = "http://127.0.0.1:" + std::to_string(service->port()) + "/";
    setenv("QUELM_SERVICE_URL", base.c_str(), 1);
    shell.launch();
    shell.frameFor(0.3);
    ASSERT_TRUE(
        shell.frameUntil([&] { return MapPlaces::showsZone(shell.app().getCurrentGame(), MapZones::WorldZone); }));
    shell.frameFor(1.0);
    shell.tap(MapPlaces::kWorldArena.centreX(), MapPlaces::kWorldArena.centreY());
    ASSERT_TRUE(
        shell.frameUntil([&] { return MapPlaces::showsZone(shell.app().getCurrentGame(), MapZones::ArenaZone); }));
    shell.frameFor(1.0);

    // The duel place's advertisement: a click on its button opens the arena's page.
    shell.tap(MapPlaces::kArenaDuel.centreX(), MapPlaces::kArenaDuel.centreY());
    ASSERT_TRUE(shell.frameUntil([&] { return topScreen<DuelArenaAdvertisement>(shell) != nullptr; }));
    shell.frameFor(1.0);
    ui::Rect const button = AdvertisementView::buttonFrame();
    shell.tap(button.midX(), button.midY());
    shell.frameFor(0.3);
    ArenaSalesPage::setOpener({});
    ASSERT_EQ(opened, std::vector<std::string>{base + "buy_arena.html"});
    quelm::test::HttpReply const arena = service->get("buy_arena.html");
    EXPECT_EQ(arena.status, 200);
    EXPECT_EQ(arena.headers.at("content-type").rfind("text/html", 0), 0u);
    EXPECT_NE(arena.body.find("Running a service for your group"), std::string::npos);

    // The Academy's last line names the service's help page, which is there.
    std::string const closing = HelpMenu::closingText(Config::Instance()->getServiceUrl().str());
    EXPECT_NE(closing.find(base + "academy.html"), std::string::npos) << closing;
    quelm::test::HttpReply const academy = service->get("academy.html");
    EXPECT_EQ(academy.status, 200);
    EXPECT_NE(academy.body.find("The Academy"), std::string::npos);
    // It tells of the desktop's own controls: the right-button pull and the wheel.
    EXPECT_NE(academy.body.find("Drag upwards with the right mouse button to pull new blocks up"), std::string::npos);
    EXPECT_NE(academy.body.find("The mouse wheel scrolls the page or list under the pointer"), std::string::npos);
    EXPECT_EQ(service->get("buy_tower.html").status, 200);
}

} // namespace
