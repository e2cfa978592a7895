// Tutorials and the Academy on the headless application: the welcome pop-up shows on the world
// map once the map has been shown uncovered for a second, is dismissed by a tap, and never shows
// again after a relaunch; the Academy's root, a category page and a help screen are browsed.
// Screenshots are written to the test's output folder and checked at known places.

#include "e2e/Modes/RequiresBundle.h"
#include "support/shell/ShellHarness.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Credits/CreditsViewController.h"
#include "Game/Help/HelpMenu.h"
#include "Game/Help/HelpScreenController.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/Tutorials/TutorialCatalogue.h"
#include "Host/UIKit/ImageView.h"
#include "Platform/Controls/DialogTypes/DialogTypeAnchorPopUp.h"
#include "Platform/Controls/UIOverlayController.h"
#include "Platform/FrontController.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using quelm::test::ShellHarness;

// Runs the headless application into the world map and checks the welcome pop-up, the Academy
// pages and the credits there. SetUp puts QUELM_NO_TUTORIALS at "0" before the test body builds
// its ShellHarness, and the two browsing tests change it to "1" before building theirs. The
// variable belongs to the whole process, so TearDown removes it for whatever test follows. The
// helpers keep no state: each reads the overlay or the character's record afresh from the running
// application.
class TutorialsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { setenv("QUELM_NO_TUTORIALS", "0", 1); }
    void TearDown() override { unsetenv("QUELM_NO_TUTORIALS"); }

    // Has to return void, because ASSERT_TRUE leaves the enclosing function with a plain return.
    // Game mode 2 is the running map, the state each test starts from.
    static void launchIntoMap(ShellHarness& shell)
    {
        shell.launch();
        shell.frameFor(0.3);
        ASSERT_TRUE(shell.frameUntil([&] { return FrontController::getGameMode(false) == 2; })) << "no map";
    }
    // Gives null when there is no overlay controller, when it has no child, and when the child is
    // another kind of dialog, so a null result means only that no tutorial balloon is up.
    static DialogTypeAnchorPopUp* popUp(ShellHarness& shell)
    {
        UIOverlayController* overlay = shell.app().getMainView()->getOverlayController();
        return overlay ? dynamic_cast<DialogTypeAnchorPopUp*>(overlay->childController()) : nullptr;
    }
    // Follows the account chain without null checks, so call it only once a launch has produced a
    // local account with a character.
    static bool hintViewed(int hint)
    {
        std::vector<int> const& viewed =
            AccountRepository::Instance()->getLocalAccount()->getCharacter()->getViewedHints();
        return std::find(viewed.begin(), viewed.end(), hint) != viewed.end();
    }
};

TEST_F(TutorialsEndToEnd, TheWelcomeShowsOnceAtItsTriggerAndNotAgainAfterARelaunch)
{
    QUELM_REQUIRE_BUNDLE();
    ShellHarness shell;
    launchIntoMap(shell);
    // The map must have been uncovered for a whole second first.
    shell.frameFor(0.9);
    EXPECT_EQ(popUp(shell), nullptr) << "shown before its delay";
    // The 0.9 seconds already run stay just under the one-second delay, so the pop-up has to
    // appear within this further wait of at most 3 seconds.
    ASSERT_TRUE(shell.frameUntil([&] { return popUp(shell) != nullptr; }, 3.0)) << "no welcome";
    EXPECT_EQ(popUp(shell)->text(), TutorialTexts::WelcomeNew);
    EXPECT_EQ(FrontController::getGameMode(false), 1) << "the pop-up covers a paused map";
    shell.frameFor(1.6); // faded in, its dismiss control enabled after a second
    shell.screenshot("tutorial-welcome");
    // The balloon's dark blue fill in the middle of the screen, its arrow pointing at (198, 366).
    ShellHarness::Rgb const fill = shell.pixel(40, 250);
    // Bounds instead of an exact colour: little red, and more blue than red, is enough to tell the
    // balloon's fill.
    EXPECT_LT(fill.r, 70);
    EXPECT_GT(fill.b, fill.r);
    // Still unrecorded while the balloon is up; together with the wait after the tap this shows
    // that dismissing it, not showing it, records the hint.
    EXPECT_FALSE(hintViewed(0));

    shell.tap(160, 240);
    ASSERT_TRUE(shell.frameUntil([&] { return !shell.app().isDisplayingAnOverlay(); })) << "not dismissed";
    ASSERT_TRUE(shell.frameUntil([&] { return hintViewed(0); })) << "the hint was not marked";
    EXPECT_EQ(FrontController::getGameMode(false), 2);
    // Twice the trigger's one-second delay, so a second showing would have had time to come up.
    shell.frameFor(2.0);
    EXPECT_EQ(popUp(shell), nullptr) << "shown twice in one run";
    shell.screenshot("tutorial-dismissed");

    shell.relaunch();
    shell.frameFor(0.3);
    ASSERT_TRUE(shell.frameUntil([&] { return FrontController::getGameMode(false) == 2; }));
    // Well past the delay again. The hint read afterwards comes from the relaunched application,
    // so it also shows that the record outlived the first run.
    shell.frameFor(3.0);
    EXPECT_EQ(popUp(shell), nullptr) << "shown again after a relaunch";
    EXPECT_TRUE(hintViewed(0));
}

TEST_F(TutorialsEndToEnd, TheAcademyRootACategoryAndAHelpScreen)
{
    QUELM_REQUIRE_BUNDLE();
    // Replaces the "0" from SetUp and must come before the launch, so that the welcome doesn't
    // come up over the pages under test.
    setenv("QUELM_NO_TUTORIALS", "1", 1);
    ShellHarness shell;
    launchIntoMap(shell);
    FrontController::pauseGameAndDisplayModalController(HelpMenu::createAcademy().get());
    // Asked anew at each use, since the front screen changes as pages open.
    auto top = [] { return FrontController::getMenuScreen(); };
    ASSERT_TRUE(shell.frameUntil([&] { return dynamic_cast<HelpMenu*>(top().get()) != nullptr; }));
    shell.frameFor(1.0);
    shell.screenshot("academy-root");
    auto* root = dynamic_cast<HelpMenu*>(top().get());
    EXPECT_EQ(root->title(), "Academy");
    // An ASSERT, because the lines below index into the sections and must not run on a shorter
    // list.
    ASSERT_EQ(root->tableViewController()->sections().size(), 5u);
    EXPECT_EQ(root->tableViewController()->sections()[0]->contentCount(), 11);
    EXPECT_EQ(root->tableViewController()->sections()[1]->contentCount(), 5);
    EXPECT_EQ(root->tableViewController()->sections()[2]->contentCount(), 3);
    EXPECT_EQ(root->tableViewController()->sections()[3]->contentCount(), 6);
    EXPECT_EQ(root->tableViewController()->sections()[0]->getHeaderHeight(), 117);
    EXPECT_EQ(root->tableViewController()->sections()[1]->getHeaderHeight(), 45);

    // Row 1 of "Game Modes" is the Smith's category.
    root->itemSelectedInSection(1, 1);
    // The category page is a HelpMenu like the root, so the cast alone would succeed at once on
    // the old page; comparing with root waits for the new one.
    ASSERT_TRUE(shell.frameUntil([&] {
        auto* page = dynamic_cast<HelpMenu*>(top().get());
        return page && page != root;
    }));
    shell.frameFor(1.0);
    shell.screenshot("academy-smith");
    auto* smith = dynamic_cast<HelpMenu*>(top().get());
    EXPECT_EQ(smith->title(), "Smith");
    ASSERT_EQ(smith->tableViewController()->sections().size(), 2u);
    EXPECT_EQ(smith->tableViewController()->sections()[0]->contentCount(), 2);

    smith->itemSelectedInSection(0, 0);
    ASSERT_TRUE(shell.frameUntil([&] { return dynamic_cast<HelpScreenController*>(top().get()) != nullptr; }));
    shell.frameFor(1.0);
    shell.screenshot("academy-smith-objective");
    auto* objective = dynamic_cast<HelpScreenController*>(top().get());
    EXPECT_EQ(objective->title(), "Objective");
    EXPECT_EQ(objective->screen()->imageFileName(), "help_smith.png");
    // The picture (280 wide) sits centred at y 74: its rounded frame is not the page background.
    ShellHarness::Rgb const left = shell.pixel(5, 150);
    // Centred on x 160, a 280 wide picture spans x 20 to 300, so x 5 is page background and x 160
    // is inside it; y 150 is below its top edge at 74.
    ShellHarness::Rgb const inside = shell.pixel(160, 150);
    EXPECT_FALSE(near(left, inside.r, inside.g, inside.b, 4));
}

TEST_F(TutorialsEndToEnd, TheCreditsListTheirGroupsAndTheFinaleFadesIn)
{
    QUELM_REQUIRE_BUNDLE();
    setenv("QUELM_NO_TUTORIALS", "1", 1);
    ShellHarness shell;
    launchIntoMap(shell);
    // The temporary reference made here ends with this statement, so the test finds the screen
    // again through getMenuScreen.
    FrontController::pauseGameAndDisplayModalController(ns::make<CreditsViewController>().get());
    auto top = [] { return FrontController::getMenuScreen(); };
    ASSERT_TRUE(shell.frameUntil([&] { return dynamic_cast<CreditsViewController*>(top().get()) != nullptr; }));
    shell.frameFor(1.0);
    shell.screenshot("credits");
    auto* credits = dynamic_cast<CreditsViewController*>(top().get());
    auto const& sections = credits->tableViewController()->sections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0]->contentCount(), 2);
    EXPECT_EQ(sections[1]->contentCount(), 3);
    EXPECT_EQ(sections[0]->getHeaderHeight(), 117);
    EXPECT_EQ(sections[1]->getHeaderHeight(), 45);
    EXPECT_EQ(sections[0]->getFooterHeight(), 0);
    EXPECT_EQ(sections[1]->getFooterHeight(), 72);

    // Held in a local reference so that its view and alpha can still be read after it is pushed.
    ns::Ref<FinaleViewController> finale = ns::make<FinaleViewController>();
    credits->getNavigationController()->pushViewController(finale.get(), false);
    // The view is absent at first, and its alpha is read below, so wait until it exists.
    ASSERT_TRUE(shell.frameUntil([&] { return finale->screenView() != nullptr; }));
    shell.frame();
    // The tolerance of 30 leaves room for the little that the first frame of the fade may already
    // show.
    EXPECT_TRUE(near(shell.pixel(160, 240), 0, 0, 0, 30)) << "starts transparent over black";
    // Taken from the controller's own constant, so the wait follows a changed fade length; the
    // extra 0.2 seconds carries it past the end, where alpha must be 1.
    shell.frameFor(FinaleViewController::kFadeSeconds + 0.2);
    EXPECT_FLOAT_EQ(finale->screenView()->alpha(), 1.0f);
    shell.screenshot("finale");
    EXPECT_FALSE(near(shell.pixel(160, 240), 0, 0, 0, 6)) << "the picture shows over the black";
}

} // namespace
