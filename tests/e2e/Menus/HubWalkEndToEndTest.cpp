// The main menu from the world map, headless on the fixed step: the map's "Menu" button opens
// the hub, each of its buttons opens its page (what scrolls on it kept between its bars, also
// when the wheel turns it to its end), and each page's back button returns to the hub;
// the hub's "Map" button gives the map back. The player's own profile shows the summary card,
// the four rows and the account buttons. Set QUELM_TEST_SCREENSHOTS to keep the screenshots.

#include "e2e/Modes/Mine/MineDriver.h"
#include "e2e/Modes/RequiresBundle.h"

#include "support/FirstLaunch.h"
#include "support/shell/BetweenBars.h"

#include "Game/Accounts/LocalAccountSave.h"
#include "Game/MainMenu/Profile/ProfileMenu.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/TableView.h"

namespace {

using quelm::test::ShellHarness;
using namespace minetest;

void tapCentre(ShellHarness& shell, ui::Rect const& r) { shell.tap(r.x() + r.width() / 2, r.y() + r.height() / 2); }

TEST(HubWalkEndToEnd, EveryButtonOpensItsPageAndBackLeadsToTheHub)
{
    QUELM_REQUIRE_BUNDLE();
    ShellHarness shell;
    shell.launch();
    quelm::test::makeAccountAsTheFlowDoes();
    tapPlay(shell);
    ASSERT_TRUE(shell.frameUntil([&] { return MapView::framesDrawn() > 3; })) << "map not shown";
    shell.frameFor(0.5);
    MapPlaces::Box const menu = MapPlaces::kMenuButton;
    shell.tap(menu.centreX(), menu.centreY());
    ASSERT_TRUE(shell.frameUntil([&] { return menuPage<MainMenuHubViewController>(shell) != nullptr; })) << "no hub";
    shell.frameFor(1.0);
    shell.screenshot("hub");
    MainMenuHubViewController* hub = shell.app().getActiveMainMenu();
    ASSERT_EQ(hub->buttons().size(), 5u);

    struct Visit
    {
        char const* shot;
        char const* title;
    };
    Visit const visits[] = {{"hub-news-feed", "News Feed"},
                            {"hub-profile", "Profile"},
                            {"hub-friendships", "Friendships"},
                            {"hub-search", nullptr},
                            {"hub-help", "Academy"}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(visits[i].shot);
        tapCentre(shell, MainMenuHubViewController::buttonFrame(i));
        ASSERT_TRUE(shell.frameUntil([&] { return menuPage<MainMenuHubViewController>(shell) == nullptr; }))
            << "no page";
        shell.frameFor(1.5);
        shell.screenshot(visits[i].shot);
        VYUIViewController* page = menuPage<VYUIViewController>(shell);
        ASSERT_NE(page, nullptr);
        if (visits[i].title) {
            EXPECT_EQ(page->title(), visits[i].title);
        }
        // What scrolls keeps between the bars, at rest and turned to its end with the wheel
        // (over the page's middle, which scrolls where anything does).
        EXPECT_TRUE(quelm::test::scrollsBetweenBars(page));
        if (!page->actionSheet() || !page->actionSheet()->superview()) {
            shell.host().input().wheel(-40, {160, 240});
            shell.frameFor(0.3);
            shell.screenshot(std::string(visits[i].shot) + "-wheeled");
            EXPECT_TRUE(quelm::test::scrollsBetweenBars(page));
        }
        if (auto* profile = dynamic_cast<ProfileMenu*>(page)) {
            // The player's own page: built from the local account at once, without a service.
            EXPECT_TRUE(profile->isShowingLocalCharacter());
            ASSERT_NE(profile->tableController(), nullptr);
            ASSERT_EQ(profile->submenuLabelViews().size(), 4u);
            EXPECT_EQ(profile->submenuLabelViews()[3]->text(), "Inventory");
            ASSERT_NE(profile->syncButton(), nullptr);
            // "Level Details" opens its page; back on the profile the row is not lit any more.
            shell.host().input().wheel(100, {160, 240});
            shell.frameFor(0.3);
            ui::TableView* rows = profile->tableController()->tableView();
            UILiteTableViewSection* section = profile->tableController()->getSection(1);
            ui::IndexPath const levelDetails{1, section->contentIndexToRowIndex(0)};
            rows->scrollToRowAtIndexPath(levelDetails, ui::TableViewScrollPosition::Middle, false);
            shell.frame();
            ui::Rect const row = rows->convertRectToView(rows->rectForRowAtIndexPath(levelDetails), nullptr);
            shell.tap(row.midX(), row.midY());
            ASSERT_TRUE(shell.frameUntil([&] { return menuPage<ProfileMenu>(shell) == nullptr; })) << "no Level Details";
            shell.frameFor(1.0);
            VYUIViewController* details = menuPage<VYUIViewController>(shell);
            ASSERT_NE(details, nullptr);
            EXPECT_EQ(details->title(), "Level Details");
            EXPECT_TRUE(quelm::test::scrollsBetweenBars(details));
            shell.screenshot("hub-profile-level-details");
            shell.tap(40, 30);
            ASSERT_TRUE(shell.frameUntil([&] { return menuPage<ProfileMenu>(shell) == profile; }));
            shell.frameFor(1.0);
            shell.screenshot("hub-profile-back");
            EXPECT_FALSE(rows->indexPathForSelectedRow().has_value()) << "the row stays lit";
        }
        // Without a service the news feed ends in its failure sheet, whose "OK" leads back; the
        // sheet stays above the bars while it is up.
        if (ui::ActionSheet* sheet = page->actionSheet(); sheet && sheet->superview())
            ASSERT_TRUE(tapButtonTitled(shell, "OK"));
        else
            shell.tap(40, 30);
        ASSERT_TRUE(shell.frameUntil([&] { return menuPage<MainMenuHubViewController>(shell) != nullptr; }))
            << "back did not lead to the hub";
        shell.frameFor(1.0);
    }

    ASSERT_TRUE(tapButtonTitled(shell, "Map"));
    ASSERT_TRUE(shell.frameUntil([&] { return shell.app().getActiveMainMenu() == nullptr; })) << "no map";
}

} // namespace
