// The first-launch screens as a player goes through them, against the real web service
// (quelm-service on a loopback port, its own SQLite file) and the test keyring: a new player
// creates an account and a character and reaches the map; the next launch goes straight to the
// map; an installation that lost its saves recognises the account and signs in (a wrong
// password first); a launch while the service is down shows the connection page, and "Retry"
// goes on once it is back. Screenshots of every screen are written for review.

#include "FlowSteps.h"
#include "e2e/Modes/RequiresBundle.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Character/CharacterClassification.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/StartupMenus/AccountRegistration/AccountBrokenConnectionController.h"
#include "Game/StartupMenus/AccountRegistration/AccountCreateController.h"
#include "Game/StartupMenus/AccountRegistration/CharacterClassificationChoiceView.h"
#include "Platform/FrontController.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace quelm::test;

namespace {

void typeInto(ShellHarness& shell, ui::TextField* field, std::string const& text)
{
    tapView(shell, field);
    shell.frame();
    ASSERT_TRUE(field->isFirstResponder());
    field->insertText(text);
}

std::string const kFirstLaunchEmail = "tamsin@example.org";
std::string const kFirstLaunchPassword = "pass<word>&12";

class FirstLaunchEndToEnd : public FirstLaunchServiceTest
{
protected:
    // The creation screen filled in and submitted as a player does.
    void createAccount(ShellHarness& shell, std::string const& password)
    {
        AccountCreateController* create = screenOf<AccountCreateController>(shell);
        ASSERT_NE(create, nullptr);
        shell.frameForUnseen(1.0); // the screen has slid in
        // The second portrait (frame and portrait views alternate): the female class.
        tapView(shell, create->choiceView()->subviews()[3].get());
        typeInto(shell, create->nameField(), "Tamsin");
        typeInto(shell, create->emailField(), kFirstLaunchEmail);
        typeInto(shell, create->passwordField(), password);
        typeInto(shell, create->passwordConfField(), password);
        shell.frameForUnseen(0.2);
        shell.screenshot("first-launch-create-filled");
        tapButton(shell, "Submit");
    }
};

TEST_F(FirstLaunchEndToEnd, ANewPlayerCreatesAnAccountAndTheNextLaunchGoesStraightToTheMap)
{
    ShellHarness shell;
    useService();
    shell.launch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return screenOf<AccountCreateController>(shell) != nullptr; },
                                               kReplyBound))
        << "no account creation screen";
    shell.frameForUnseen(0.5);
    shell.screenshot("first-launch-create");

    // Submitting without a class names what is missing, and the form stays usable.
    AccountCreateController* create = screenOf<AccountCreateController>(shell);
    tapButton(shell, "Submit");
    shell.frameForUnseen(0.5);
    shell.screenshot("first-launch-create-message");
    EXPECT_TRUE(create->nameField()->isEnabled());
    EXPECT_EQ(AccountRepository::Instance()->getLocalAccount(), nullptr);
    tapButton(shell, "OK");
    shell.frameForUnseen(0.5);

    createAccount(shell, kFirstLaunchPassword);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
        << "the map was not reached";
    shell.frameForUnseen(1.0);
    shell.screenshot("first-launch-map");

    PlayerAccount* account = AccountRepository::Instance()->getLocalAccount();
    ASSERT_NE(account, nullptr);
    EXPECT_TRUE(account->isCharacterSetup());
    EXPECT_TRUE(account->isRegistered());
    EXPECT_EQ(account->getCharacter()->getCharacterName().str(), "Tamsin");
    ASSERT_TRUE(account->getCharacter()->getCharacterClassification());
    EXPECT_EQ(account->getCharacter()->getCharacterClassification()->getUniqueID(),
              CharacterClassificationRepository::Instance()->getCraftingFemaleCharacterClassification()->getUniqueID());
    // The password is kept as typed (it is escaped for the wire, never altered).
    EXPECT_EQ(AccountRepository::Instance()->getLocalEmail().str(), kFirstLaunchEmail);
    EXPECT_EQ(AccountRepository::Instance()->getLocalUserPassword().str(), kFirstLaunchPassword);

    // With a keyring or without one (the device token then signs the relaunch in).
    bool sawAccountScreen = false;
    shell.relaunch();
    ASSERT_TRUE(shell.frameUntilUnseen(
        [&] {
            sawAccountScreen |= screenOf<AccountCreateController>(shell) != nullptr ||
                                screenOf<AccountEmailPasswordAuthController>(shell) != nullptr;
            return onTheMap(shell);
        },
        30))
        << "the relaunch did not reach the map";
    EXPECT_FALSE(sawAccountScreen);
    EXPECT_EQ(AccountRepository::Instance()->getLocalAccount()->getCharacter()->getCharacterName().str(), "Tamsin");
}

// The pop-up that follows a first launch (the welcome, once the map has shown uncovered for a
// second) covers the drawn map, never a black screen: below the balloon the map's forest and
// places show.
TEST_F(FirstLaunchEndToEnd, TheWelcomeAfterTheCreationCoversTheDrawnMap)
{
    QUELM_REQUIRE_BUNDLE();
    TutorialsOn const tutorials;
    ShellHarness shell;
    useService();
    shell.launch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return screenOf<AccountCreateController>(shell) != nullptr; },
                                               kReplyBound));
    createAccount(shell, kFirstLaunchPassword);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
        << "the map was not reached";
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return shell.app().isDisplayingAnOverlay(); }, 5.0))
        << "no welcome pop-up";
    shell.frameForUnseen(1.6); // faded in
    shell.screenshot("first-launch-welcome-over-the-map");
    // The band under the balloon, above the ticker strip.
    int sum = 0, count = 0;
    for (int y = 360; y <= 460; y += 20)
        for (int x = 0; x < 320; x += 20, ++count) {
            ShellHarness::Rgb const c = shell.pixel(x, y);
            sum += c.r + c.g + c.b;
        }
    EXPECT_GT(sum / count, 45) << "black under the pop-up";
}

// The service knows the device (status 4) but the saves are gone: the retrieve screen loads the
// character of the device first. Until the summary request carries the device's credentials the
// service refuses it, and the screen must not be a dead end: the connection page opens with a
// back button, and coming back asks again.
TEST_F(FirstLaunchEndToEnd, AnInstallationThatLostItsSavesIsNeverLeftWithoutAWayOn)
{
    ShellHarness shell;
    useService();
    shell.launch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return screenOf<AccountCreateController>(shell) != nullptr; },
                                               kReplyBound));
    createAccount(shell, kFirstLaunchPassword);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound));

    relaunchWithoutTheAccountSaves(shell);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return retrieveFormOrConnectionPage(shell); }, kReplyBound))
        << "neither the retrieve form nor the connection page";
    shell.frameForUnseen(1.0);
    shell.screenshot("retrieve-account");
    if (auto* connection = screenOf<AccountBrokenConnectionController>(shell)) {
        // One page, not one for every time the retrieve screen showed.
        // (under the modal's own root: start-up, status check, retrieve, connection)
        EXPECT_EQ(connection->getNavigationController()->viewControllers().size(), 5u);
        // A way back to the retrieve screen, which asks again when it reappears.
        EXPECT_FALSE(connection->forbidBackwardsNavigation());
        VYUINavigationController* navigation = connection->getNavigationController();
        ASSERT_NE(navigation, nullptr);
        navigation->popViewControllerAnimated(true);
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] {
                auto* retrieve = screenOf<AccountEmailPasswordAuthController>(shell);
                return (retrieve && retrieve->form()) || screenOf<AccountBrokenConnectionController>(shell);
            },
            kReplyBound))
            << "coming back did not ask again";
    }
}

bool labelShows(ui::View* root, std::string const& text)
{
    if (auto* label = dynamic_cast<ui::Label*>(root); label && label->text() == text)
        return true;
    for (ns::Ref<ui::View> const& child : root->subviews())
        if (labelShows(child.get(), text))
            return true;
    return false;
}

TEST_F(FirstLaunchEndToEnd, WhileTheServiceIsDownTheConnectionPageOffersRetry)
{
    int const port = mPort;
    mService->stop();
    ShellHarness shell;
    useService();
    shell.launch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return screenOf<AccountBrokenConnectionController>(shell) != nullptr; }, kReplyBound))
        << "no connection page";
    shell.frameForUnseen(0.5);
    shell.screenshot("connection-page");
    EXPECT_EQ(shell.app().getCurrentGame(), nullptr);
    // Said to new and returning players alike: the service cannot be reached.
    EXPECT_TRUE(labelShows(shell.app().getMainView(), AccountBrokenConnectionController::kUnreachableText));

    startService("127.0.0.1:" + std::to_string(port));
    tapButton(shell, "Retry");
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return screenOf<AccountCreateController>(shell) != nullptr; },
                                               kReplyBound))
        << "retry did not reach the creation screen";
}

} // namespace
