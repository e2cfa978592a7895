// The profile's own actions played as a player plays them, headless on the fixed step, against
// the game's web service run in-process on loopback with a fresh SQLite file: from the map's
// "Menu" the hub, "Profile", then
//  - "Change Character Name/Type": the character set-up screen, a new name typed and the other
//    class chosen, "Submit"; back on the profile the card shows both, the service holds both,
//    and after a relaunch the account save still has them;
//  - "Reset Character Levels": "Cancel" changes nothing and sends nothing; "OK" resets the card,
//    the service's copy and, after a relaunch, the save.
// Every screen on the way is saved as a screenshot (QUELM_TEST_SCREENSHOTS keeps them).

#include "e2e/Modes/Mine/MineDriver.h"
#include "e2e/Modes/RequiresBundle.h"
#include "integration/Service/SqliteServiceTest.h"
#include "support/FirstLaunch.h"
#include "support/StarterItems.h"
#include "support/shell/ViewTree.h"

#include "Game/Accounts/LocalAccountSave.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/MainMenu/Profile/CharacterExtendedSummaryLiteView.h"
#include "Game/MainMenu/Profile/ProfileMenu.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteTableViewSection.h"
#include "Game/StartupMenus/AccountRegistration/AccountInformationController.h"
#include "Game/StartupMenus/AccountRegistration/CharacterClassificationChoiceView.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/Input.h"
#include "Host/UIKit/TextField.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using quelm::test::CreatedAccount;
using quelm::test::onScreen;
using quelm::test::ServiceHarness;
using quelm::test::ShellHarness;
using namespace minetest;

// A bound in simulated seconds for the game's own steps around a service's answer, waited for
// with frameUntilAnswered: the answer itself costs no frames however long the service takes
// (password hashing takes real time), so this bounds the game, never the machine's speed.
constexpr double kReplyBound = 60;

class ProfileActionsEndToEnd : public quelm::test::SqliteServiceTest
{
protected:
    void SetUp() override
    {
        QUELM_REQUIRE_BUNDLE();
        startService("profile-e2e");
        ravo = service->createAccount(quelm::test::kTestCharacterName);
    }
    void TearDown() override
    {
        shell.reset();
        unsetenv("QUELM_SERVICE_URL");
        quelm::test::SqliteServiceTest::TearDown();
    }

    // Launches (or relaunches) to the map with the local account of Ravo, signed in with the
    // service account's e-mail and password.
    void launchToTheMap(bool relaunch = false)
    {
        if (relaunch) {
            shell->relaunch();
        } else {
            shell = std::make_unique<ShellHarness>();
            // After the harness, which points the game at an unreachable address.
            setenv("QUELM_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(service->port()) + "/").c_str(), 1);
            shell->launch();
            // The service account is this installation's, as a first launch here leaves it:
            // credentials act only on the device that holds their account.
            service->database().acquire()->run("UPDATE accounts SET device_identifier = ? WHERE id = ?",
                                               {PlayerAccount::getDeviceIdentifier(), ravo.id});
        }
        quelm::test::makeAccountAsTheFlowDoes();
        tapPlay(*shell);
        // The frame count goes on over a relaunch: wait for the world zone itself.
        ASSERT_TRUE(shell->frameUntilUnseen([&] {
            return MapPlaces::showsZone(shell->app().getCurrentGame(), MapZones::WorldZone);
        })) << "map not shown";
        // As the account screens keep them (the keyring, or this run's memory where none answers);
        // kept once the map is up, so the launch shows no notice that they last for this run only.
        AccountRepository::Instance()->saveLocalEmailAndPassword(onRetainedPtr<NSString>(ravo.credentials.email),
                                                                 onRetainedPtr<NSString>(ravo.credentials.password));
        shell->frameForUnseen(0.5);
    }

    // "Menu" on the map (unless the hub is up already), then the hub's "Profile": the player's own
    // page once it has loaded.
    ProfileMenu* openProfile(std::string const& shotPrefix)
    {
        // A launch over a save made with the menu open fades the hub in by itself.
        if (!shell->app().getActiveMainMenu()) {
            MapPlaces::Box const menu = MapPlaces::kMenuButton;
            shell->tap(menu.centreX(), menu.centreY());
        }
        EXPECT_TRUE(shell->frameUntilUnseen([&] { return menuPage<MainMenuHubViewController>(*shell) != nullptr; }));
        shoot(shotPrefix + "-hub");
        ui::Rect const profileButton = MainMenuHubViewController::buttonFrame(1);
        shell->tap(profileButton.midX(), profileButton.midY());
        EXPECT_TRUE(shell->frameUntilAnsweredUnseen([&] {
            ProfileMenu* page = menuPage<ProfileMenu>(*shell);
            return page && page->tableController() != nullptr;
        })) << "the profile did not load";
        shoot(shotPrefix + "-profile");
        return menuPage<ProfileMenu>(*shell);
    }

    // Scrolls the profile's table to its end, where the footer's two buttons are, and taps the one
    // with this title.
    void tapFooterButton(std::string const& title)
    {
        for (int drag = 0; drag < 3; ++drag) {
            ui::Button* button = quelm::test::findButtonTitled(shell->app().getMainView(), title);
            ASSERT_NE(button, nullptr) << "no button " << title;
            if (onScreen(button).maxY() <= 430)
                break;
            dragUp();
        }
        ui::Button* button = quelm::test::findButtonTitled(shell->app().getMainView(), title);
        ui::Rect const at = onScreen(button);
        ASSERT_LE(at.maxY(), 430) << title << " not brought into view";
        shell->tap(at.midX(), at.midY());
        shell->frame();
    }

    void dragUp()
    {
        ui::Input& input = shell->host().input();
        input.pointerDown(ui::Input::kMouseId, {160, 400});
        for (int step = 1; step <= 10; ++step) {
            shell->frame();
            input.pointerMove(ui::Input::kMouseId, {160, 400 - 25.0f * step});
        }
        shell->frame();
        input.pointerUp(ui::Input::kMouseId, {160, 150});
        shell->frameForUnseen(1.0);
    }

    // The summary card of the page's first section, or null before the table is built.
    static CharacterExtendedSummaryLiteView* card(ProfileMenu& page)
    {
        UILiteTableViewSection* first = page.tableController() ? page.tableController()->getSection(0) : nullptr;
        if (!first || !first->hasContent())
            return nullptr;
        return dynamic_cast<CharacterExtendedSummaryLiteView*>(first->liteViewForRow(first->contentStart()));
    }

    void shoot(std::string const& name)
    {
        shell->frameForUnseen(0.7);
        std::cout << "screenshot: " << shell->screenshot("profile-" + name) << "\n";
    }

    // The service's row of Ravo: name, class, unlockable levels.
    struct ServiceCopy
    {
        std::string name;
        int64_t classification;
        std::string levels;
    };
    ServiceCopy serviceCopy()
    {
        auto connection = service->database().acquire();
        auto const rows =
            connection->run("SELECT name, classification, unlockable_levels FROM accounts WHERE id = ?", {ravo.id});
        return {rows.text(0, 0), rows.integer(0, 1), rows.isNull(0, 2) ? "" : rows.text(0, 2)};
    }

    CreatedAccount ravo;
    std::unique_ptr<ShellHarness> shell;
};

TEST_F(ProfileActionsEndToEnd, ChangeNameAndClassOnTheSetUpScreen)
{
    ASSERT_NO_FATAL_FAILURE(launchToTheMap());
    onPointer<CharacterDescriptor> hero = character();
    ASSERT_TRUE(hero);
    CharacterClassificationRepository* classes = CharacterClassificationRepository::Instance();
    int const male = classes->getCraftingMaleCharacterClassification()->getUniqueID();
    int const female = classes->getCraftingFemaleCharacterClassification()->getUniqueID();
    ASSERT_EQ(hero->getCharacterClassification()->getUniqueID(), male);

    ProfileMenu* profile = openProfile("rename");
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(card(*profile), nullptr);
    EXPECT_EQ(card(*profile)->nameLabel()->text(), "Ravo");

    ASSERT_NO_FATAL_FAILURE(tapFooterButton("Change Character Name/Type"));
    ASSERT_TRUE(shell->frameUntilUnseen([&] { return menuPage<AccountInformationController>(*shell) != nullptr; }))
        << "no character set-up screen";
    shoot("rename-setup");
    AccountInformationController* setup = menuPage<AccountInformationController>(*shell);
    EXPECT_EQ(setup->title(), "Character Setup");
    EXPECT_EQ(setup->nameField()->text(), "Ravo");

    // The female portrait (the right one), then the name typed over the old one.
    ui::Rect const choice = onScreen(setup->choiceView());
    shell->tap(choice.x() + choice.width() * 3 / 4, choice.midY());
    shell->frame();
    EXPECT_EQ(int(setup->choiceView()->getSelectedCharacterClassificationID()), female);
    ui::Rect const field = onScreen(setup->nameField());
    shell->tap(field.midX(), field.midY());
    shell->frame();
    ASSERT_TRUE(setup->nameField()->isFirstResponder());
    for (int i = 0; i < 4; ++i) {
        shell->host().input().keyDown(ui::Key::Backspace);
        shell->host().input().keyUp(ui::Key::Backspace);
        shell->frame();
    }
    shell->host().input().text("Milla");
    shell->frame();
    EXPECT_EQ(setup->nameField()->text(), "Milla");
    shoot("rename-typed");

    ui::Button* submit = quelm::test::findButtonTitled(shell->app().getMainView(), "Submit");
    ASSERT_NE(submit, nullptr);
    ui::Rect const at = onScreen(submit);
    shell->tap(at.midX(), at.midY());
    // The set-up screen goes back to the profile once the service has taken the name.
    bool const returned =
        shell->frameUntilAnsweredUnseen([&] { return menuPage<ProfileMenu>(*shell) == profile; }, kReplyBound);
    if (!returned)
        shoot("rename-stuck");
    ASSERT_TRUE(returned) << "the set-up screen did not return to the profile";
    ASSERT_TRUE(shell->frameUntilAnsweredUnseen([&] { return profile->tableController() != nullptr; }));
    shoot("rename-profile-after");

    EXPECT_EQ(hero->getCharacterName().str(), "Milla");
    EXPECT_EQ(hero->getCharacterClassification()->getUniqueID(), female);
    ASSERT_NE(card(*profile), nullptr);
    EXPECT_EQ(card(*profile)->nameLabel()->text(), "Milla");
    ASSERT_NE(profile->getCharacter(), nullptr);
    EXPECT_EQ(profile->getCharacter()->getCharacterClassification()->getUniqueID(), female);

    // The service: the name at once, the class with the account's upload that follows it.
    ASSERT_TRUE(shell->frameUntilAnsweredUnseen([&] { return serviceCopy().classification == female; }, kReplyBound))
        << "the service never got the class";
    EXPECT_EQ(serviceCopy().name, "Milla");

    // A relaunch: the account save has both, and the profile shows them.
    ASSERT_NO_FATAL_FAILURE(launchToTheMap(true));
    onPointer<CharacterDescriptor> relaunched = character();
    ASSERT_TRUE(relaunched);
    EXPECT_EQ(relaunched->getCharacterName().str(), "Milla");
    EXPECT_EQ(relaunched->getCharacterClassification()->getUniqueID(), female);
    ProfileMenu* again = openProfile("rename-relaunch");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(card(*again), nullptr);
    EXPECT_EQ(card(*again)->nameLabel()->text(), "Milla");
}

TEST_F(ProfileActionsEndToEnd, ResetLevelsCancelledThenConfirmed)
{
    ASSERT_NO_FATAL_FAILURE(launchToTheMap());
    onPointer<CharacterDescriptor> hero = character();
    ASSERT_TRUE(hero);
    // Progress worth resetting: levels in three masteries, two forged blueprints (the card's
    // "Level 2"), crystals, records; saved, then synced from the page.
    for (unsigned group : {0u, 6u, 3u})
        hero->increaseUnlockableLevel(group);
    ASSERT_TRUE(quelm::test::giveFirstItemOfEveryMasteryIfNone<Blueprint>(*hero));
    {
        auto hold = hero->lockRecord();
        auto const& owned = hero->getBlueprintInventory().getItems();
        ASSERT_GE(owned.size(), 2u);
        owned[0]->setHasBeenCompleted(true);
        owned[1]->setHasBeenCompleted(true);
    }
    hero->updateInventory(ResourceInventory(), 250);
    BlockGameStats records;
    records.mLargestCombo = 14;
    records.mHighestMultiplier = 6;
    hero->updateBlockGameStatsIfBetter(records);
    ASSERT_TRUE(LocalAccountSave::save());
    std::vector<unsigned> const levelsBefore = hero->getUnlockableGroupLevels();
    unsigned const nextLevelBefore = hero->getNextUnlockableLevel();

    ProfileMenu* profile = openProfile("reset");
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(profile->syncButton(), nullptr);
    // Bring the service's copy up to date first, so a reset sent would show there.
    ui::Rect const sync = onScreen(profile->syncButton());
    shell->tap(sync.midX(), sync.midY());
    ASSERT_TRUE(shell->frameUntilAnsweredUnseen([&] { return !profile->syncButton()->isEnabled(); }, kReplyBound))
        << "the upload did not finish";
    shoot("reset-synced");
    ServiceCopy const synced = serviceCopy();
    ASSERT_FALSE(synced.levels.empty());
    std::string const levelBefore = card(*profile)->levelLabel()->text();
    std::string const comboBefore = card(*profile)->comboValue()->text();
    EXPECT_EQ(comboBefore, "14");
    EXPECT_EQ(levelBefore, "Level 2");

    // "Cancel": nothing changes, here or on the service.
    ASSERT_NO_FATAL_FAILURE(tapFooterButton("Reset Character Levels"));
    ASSERT_TRUE(shell->frameUntilUnseen([&] { return profile->actionSheet() && profile->actionSheet()->superview(); }));
    EXPECT_EQ(profile->actionSheet()->title(), ProfileMenu::kResetQuestion);
    shoot("reset-question");
    ASSERT_TRUE(tapButtonTitled(*shell, "Cancel"));
    ASSERT_TRUE(
        shell->frameUntilUnseen([&] { return !profile->actionSheet() || !profile->actionSheet()->superview(); }));
    shell->frameForUnseen(2.0);
    shoot("reset-cancelled");
    EXPECT_EQ(hero->getUnlockableGroupLevels(), levelsBefore);
    EXPECT_EQ(hero->getNextUnlockableLevel(), nextLevelBefore);
    EXPECT_EQ(hero->getNumCrystals(), 250u);
    EXPECT_FALSE(AccountRepository::Instance()->getLocalAccount()->isAwaitingReset());
    EXPECT_EQ(serviceCopy().levels, synced.levels);
    EXPECT_EQ(card(*profile)->levelLabel()->text(), levelBefore);

    // "OK": the local progress at once, then the service's copy; the card shows the reset.
    ASSERT_NO_FATAL_FAILURE(tapFooterButton("Reset Character Levels"));
    ASSERT_TRUE(shell->frameUntilUnseen([&] { return profile->actionSheet() && profile->actionSheet()->superview(); }));
    ASSERT_TRUE(tapButtonTitled(*shell, "OK"));
    // The sheet's answer comes once it has gone: first the local reset, then the service's reply.
    ASSERT_TRUE(shell->frameUntilUnseen([&] { return hero->getNumCrystals() == 0; })) << "no local reset";
    ASSERT_TRUE(shell->frameUntilAnsweredUnseen(
        [&] { return !AccountRepository::Instance()->getLocalAccount()->isAwaitingReset(); }, kReplyBound))
        << "the reset never completed";
    ASSERT_TRUE(
        shell->frameUntilAnsweredUnseen([&] { return profile->tableController() != nullptr && card(*profile); }));
    shoot("reset-done");
    EXPECT_EQ(serviceCopy().levels, "");
    EXPECT_EQ(hero->getNumCrystals(), 0u);
    EXPECT_EQ(hero->getNextUnlockableLevel(), 1u);
    for (unsigned level : hero->getUnlockableGroupLevels())
        EXPECT_EQ(level, 0u);
    EXPECT_EQ(card(*profile)->levelLabel()->text(), "Level 0");
    EXPECT_EQ(card(*profile)->comboValue()->text(), "0");
    EXPECT_EQ(card(*profile)->multiplierValue()->text(), "1");

    // A relaunch finds the reset in the save.
    ASSERT_NO_FATAL_FAILURE(launchToTheMap(true));
    onPointer<CharacterDescriptor> relaunched = character();
    ASSERT_TRUE(relaunched);
    EXPECT_EQ(relaunched->getNumCrystals(), 0u);
    EXPECT_EQ(relaunched->getNextUnlockableLevel(), 1u);
    for (unsigned level : relaunched->getUnlockableGroupLevels())
        EXPECT_EQ(level, 0u);
    EXPECT_FALSE(AccountRepository::Instance()->getLocalAccount()->isAwaitingReset());
    ProfileMenu* again = openProfile("reset-relaunch");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(card(*again), nullptr);
    EXPECT_EQ(card(*again)->levelLabel()->text(), "Level 0");
    EXPECT_EQ(card(*again)->comboValue()->text(), "0");
}

} // namespace
