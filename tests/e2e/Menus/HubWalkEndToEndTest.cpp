// The main menu from the world map, headless on the fixed step: the map's "Menu" button opens
// the hub, each of its buttons opens its page, and each page's back button returns to the hub;
// the hub's "Map" button gives the map back. The player's own profile shows the summary card,
// the four rows and the account buttons. Set QUELM_TEST_SCREENSHOTS to keep the screenshots.

#include "e2e/Modes/Mine/MineDriver.h"
#include "e2e/Modes/RequiresBundle.h"

#include "support/FirstLaunch.h"

#include "Game/Accounts/LocalAccountSave.h"
#include "Game/MainMenu/Profile/ProfileMenu.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Host/UIKit/ActionSheet.h"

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
        if (auto* profile = dynamic_cast<ProfileMenu*>(page)) {
            // The player's own page: built from the local account at once, without a service.
            EXPECT_TRUE(profile->isShowingLocalCharacter());
            ASSERT_NE(profile->tableController(), nullptr);
            ASSERT_EQ(profile->submenuLabelViews().size(), 4u);
            EXPECT_EQ(profile->submenuLabelViews()[3]->text(), "Inventory");
            ASSERT_NE(profile->syncButton(), nullptr);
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
