// The advertisement screens: their titles and pictures, the pulsing button over the middle of the
// screen, and a tap on it opening the sales page under an https service address only (an http
// address opens nothing).

#include "Config/Config.h"
#include "Game/InGameMenu/Arena/Advertisements/AdvertisementView.h"
#include "Game/InGameMenu/Arena/Advertisements/ArenaAdvertisements.h"
#include "Game/InGameMenu/Arena/Advertisements/ArenaSalesPage.h"
#include "Host/UIKit/Button.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class ArenaAdvertisementTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ArenaSalesPage::setOpener(nullptr);
        Config::Shutdown();
        unsetenv("QUELM_SERVICE_URL");
    }
    // Taps the advertisement's button under this service address; the addresses opened.
    std::vector<std::string> tapUnder(char const* base)
    {
        setenv("QUELM_SERVICE_URL", base, 1);
        Config::Shutdown();
        Config::Initialize();
        std::vector<std::string> opened;
        ArenaSalesPage::setOpener([&](std::string const& address) {
            opened.push_back(address);
            return true;
        });
        auto view = ns::make<AdvertisementView>("ad_arena_duel_ghosts.png");
        view->button()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        return opened;
    }

    quelm::test::TempHome home;
};

TEST_F(ArenaAdvertisementTest, TheButtonOpensThePageOnlyUnderABaseTheGameTalksTo)
{
    EXPECT_EQ(tapUnder("https://quelm.example/"), std::vector<std::string>{"https://quelm.example/buy_arena.html"});
    // The private service scripts/run starts speaks plain http on loopback.
    EXPECT_EQ(tapUnder("http://127.0.0.1:8080/"), std::vector<std::string>{"http://127.0.0.1:8080/buy_arena.html"});
    EXPECT_TRUE(tapUnder("http://quelm.example/").empty());
    EXPECT_TRUE(tapUnder("http://localhost:8080/").empty());
}

TEST_F(ArenaAdvertisementTest, ScreensAndTheirButton)
{
    auto ghost = ns::make<CreateGhostArenaAdvertisement>();
    auto duel = ns::make<DuelArenaAdvertisement>();
    EXPECT_EQ(ghost->title(), "Create Ghosts!");
    EXPECT_EQ(ghost->shortTitle(), "Ghosts");
    EXPECT_EQ(ghost->backgroundImageName(), "hud_background_arena_ghost.png");
    EXPECT_EQ(ghost->adImageName(), "ad_arena_summon_ghost.png");
    EXPECT_TRUE(ghost->alwaysSetBackground());
    EXPECT_EQ(duel->title(), "Duel Friends!");
    EXPECT_EQ(duel->shortTitle(), "Duel");
    EXPECT_EQ(duel->backgroundImageName(), "hud_background_arena_duel.png");
    EXPECT_EQ(duel->adImageName(), "ad_arena_duel_ghosts.png");
    EXPECT_TRUE(duel->shouldGetUsersAttention());

    auto view = ns::make<AdvertisementView>("ad_arena_summon_ghost.png");
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, 320, 480));
    ASSERT_EQ(view->subviews().size(), 2u);
    EXPECT_EQ(view->button()->frame(), ui::Rect(0, 118, 320, 298));
    // The button pulses: an endless fade in and out over a second each way.
    EXPECT_NE(view->button()->layer().animationForKey("pulse"), nullptr);
}

} // namespace
