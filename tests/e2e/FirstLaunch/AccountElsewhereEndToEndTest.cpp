// Progress that could be shut out or replaced without a word, against the real service
// (quelm-service on loopback), as a player meets it through the screens with clicks and typed text:
//  - the account signed in on another computer with the password while this one runs: the upload
//    at the end of a Mine game played to its Game Over is refused; the password is asked for
//    once, over the game, saying the account is now used on another computer, with "Later";
//    "Sync With Remote" asks again; the password then brings the account back and "Choose
//    Progress" shows both copies, nothing lost meanwhile;
//  - the same after a relaunch, when this computer sends its device token alone;
//  - a character made while the service could not be reached, then "Setup Account" with an
//    e-mail another account holds and "Sign In": the account signed in to replaces the character,
//    which is kept in a file of the data folder.
// Screenshots of every screen (QUELM_TEST_SCREENSHOTS keeps them).

#include "FlowSteps.h"
#include "e2e/Modes/Mine/MineDriver.h"

#include "Game/Accounts/AccountCopies.h"
#include "Game/Accounts/AccountNotices.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/LocalAccountSave.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Character/ResourceInventory.h"
#include "Game/MainMenu/Profile/ProfileMenu.h"
#include "Game/MainMenuTabbed/MainMenuHubViewController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountCopyChoiceController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/StartupMenus/UnattendedFirstLaunch.h"
#include "Game/Ticker/Ticker.h"
#include "Host/UIKit/Input.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "support/MapPlaces.h"
#include "support/service/LoopbackClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace quelm::test;

namespace account_elsewhere {

std::string const kEmail = "odile@example.org";
std::string const kPassword = "lantern-7-moss";
std::string const kOtherDevice = "3c4d5e6f-7a8b-4c9d-8e0f-1a2b3c4d5e6f";

onPointer<CharacterDescriptor> hero() { return AccountRepository::localAccountIfAny()->getCharacter(); }

// The account a file in the account file's form holds.
onPointer<PlayerAccount> accountIn(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    onPointer<BinaryMemorySource> source(new BinaryMemorySource(bytes.data(), static_cast<unsigned int>(bytes.size())));
    onPointer<BinarySdbmKeyedReader> reader(new BinarySdbmKeyedReader(source, false));
    bool hasLocalAccount = false;
    reader->io("hasLocalAccount", hasLocalAccount);
    if (!hasLocalAccount)
        return {};
    ISerializer::Scope scope(reader.get(), "localPlayer");
    return onPointer<PlayerAccount>(new PlayerAccount(reader.get()));
}

class AccountElsewhere : public FirstLaunchServiceTest
{
protected:
    static AccountEmailPasswordAuthController* passwordPrompt(ShellHarness& shell)
    {
        auto* prompt = screenOf<AccountEmailPasswordAuthController>(shell);
        return prompt && prompt->form() ? prompt : nullptr;
    }

    static std::string usedElsewhereMessage()
    {
        return std::string(AccountNotices::kUsedElsewhereText) + " Enter your password below to continue.";
    }

    // The account as the service holds it.
    std::string serviceCopy() const
    {
        httplib::Client client = loopbackClient(mPort);
        client.set_read_timeout(120, 0);
        client.set_basic_auth(kEmail, kPassword);
        auto reply = client.Get(("/accounts/" + kOtherDevice + "/init_account.xml").c_str());
        return reply && reply->status == 200 ? reply->body : "no copy";
    }
};

TEST_F(AccountElsewhere, SignedInOnAnotherComputerTheRunningGameAsksForThePasswordOnceAndLosesNothing)
{
    ShellHarness shell;
    useService();
    shell.launch();
    ASSERT_NO_FATAL_FAILURE(createAccountOnTheSetupScreen(shell, "Odile", kEmail, kPassword));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "no map";
    shell.onGameThread([] { LocalAccountSave::save(); });
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [] { return AccountRepository::Instance()->isRemoteAccountUptodateNow(); }, kReplyBound));
    unsigned const start = hero()->getNumCrystals();

    // The other computer signs in with the password (the account is its own now) and plays on.
    std::string downloaded, uploaded;
    ASSERT_NO_FATAL_FAILURE(
        anotherInstallationPlaysOn(mPort, kOtherDevice, kEmail, kPassword, 30, 0, downloaded, uploaded));

    // This computer plays a Mine game to its end, which saves and uploads the account: refused.
    MapPlaces::Box const town = MapPlaces::kWorldTown;
    shell.tap(town.centreX(), town.centreY());
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return minetest::townShown(shell); })) << "town not shown";
    ASSERT_NE(minetest::openMineScreen(shell), nullptr);
    ASSERT_NO_FATAL_FAILURE(minetest::beginMining(shell));
    ASSERT_TRUE(shell.frameUntilUnseen(
        [&] { return minetest::topScreen<MarathonGameOverView>(shell) != nullptr || passwordPrompt(shell); }, 400.0))
        << "the Mine did not end";
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return passwordPrompt(shell) != nullptr; }, kReplyBound))
        << "the refused game's end asked nothing";
    unsigned const played = hero()->getNumCrystals();
    auto minesFailed = [] { return AccountRepository::localAccountIfAny()->stats().mMining.mNumGamesFailed; };
    EXPECT_EQ(minesFailed(), 1u) << "the Mine game was not counted";
    shell.frameForUnseen(1.0);
    shell.screenshot("elsewhere-prompt-over-the-game");
    AccountEmailPasswordAuthController* prompt = passwordPrompt(shell);
    EXPECT_EQ(prompt->form()->getMessageBasedOnViewType(), usedElsewhereMessage());
    EXPECT_TRUE(showsText(shell.app().getMainView(), usedElsewhereMessage()));
    ASSERT_NE(prompt->form()->emailLabel(), nullptr);
    EXPECT_EQ(prompt->form()->emailLabel()->text(), kEmail);
    ASSERT_NE(findButtonTitled(shell.app().getMainView(), AccountEmailPasswordAuthController::kLaterTitle), nullptr);

    // "Later": back to the game's end; "Return to Map". Another save asks nothing more.
    tapButton(shell, AccountEmailPasswordAuthController::kLaterTitle);
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return passwordPrompt(shell) == nullptr; }));
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return minetest::topScreen<MarathonGameOverView>(shell) != nullptr; }));
    shell.frameForUnseen(1.0);
    shell.screenshot("elsewhere-later-game-over");
    tapView(shell, minetest::topScreen<MarathonGameOverView>(shell)->returnButton());
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return minetest::townShown(shell) || onTheMap(shell); })) << "no map";
    shell.frameForUnseen(1.0);
    shell.onGameThread([] { LocalAccountSave::save(); });
    // The upload's reply is in and whatever it asks for is on screen a few frames later.
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([] { return AccountRepository::Instance()->uploadsInFlight() == 0; },
                                               kReplyBound))
        << "the upload was not answered";
    shell.frameForUnseen(0.5);
    EXPECT_EQ(passwordPrompt(shell), nullptr) << "asked twice";
    EXPECT_EQ(minesFailed(), 1u) << "the progress held back went";

    // Menu, Profile, "Sync With Remote": the player's own request asks again, saying why.
    ProfileMenu* profile = nullptr;
    ASSERT_NO_FATAL_FAILURE(openProfile(shell, profile));
    tapView(shell, profile->syncButton());
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return passwordPrompt(shell) != nullptr; }, kReplyBound))
        << "\"Sync With Remote\" asked nothing";
    shell.frameForUnseen(1.0);
    shell.screenshot("elsewhere-prompt-after-sync");
    prompt = passwordPrompt(shell);
    EXPECT_EQ(prompt->form()->getMessageBasedOnViewType(), usedElsewhereMessage());

    // The password, typed and sent with Return: both copies went on, so the player chooses.
    typeIntoField(shell, prompt->form()->passwordField(), kPassword);
    shell.host().input().keyDown(ui::Key::Return);
    shell.host().input().keyUp(ui::Key::Return);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return screenOf<AccountCopyChoiceController>(shell) != nullptr; },
                                               kReplyBound))
        << "no choice between the copies: " << prompt->form()->errorLabel()->text();
    shell.frameForUnseen(1.0);
    shell.screenshot("elsewhere-choose-progress");
    for (unsigned const shown : {played, start + 30})
        EXPECT_TRUE(showsText(shell.app().getMainView(), "Crystals " + std::to_string(shown))) << shown;
    EXPECT_TRUE(showsText(shell.app().getMainView(), "Games played 1")) << "this computer's Mine game";
    tapButton(shell, AccountCopyChoiceController::kKeepLocal);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            return screenOf<AccountCopyChoiceController>(shell) == nullptr && passwordPrompt(shell) == nullptr &&
                   AccountRepository::Instance()->isRemoteAccountUptodateNow();
        },
        kReplyBound))
        << "the copy kept was not handed to the service";
    shell.frameForUnseen(1.0);
    shell.screenshot("elsewhere-kept-this-computers-copy");
    // The Profile page below follows without a tap: the service holds the account now.
    EXPECT_EQ(profile->syncButton()->titleForState(ui::ControlStateNormal), "Account Is Synced");
    EXPECT_FALSE(profile->syncButton()->isEnabled());
    EXPECT_EQ(hero()->getNumCrystals(), played);
    EXPECT_EQ(minesFailed(), 1u);
    EXPECT_FALSE(AccountRepository::Instance()->isAccountUsedElsewhere());
    EXPECT_NE(serviceCopy().find("<num_games_failed>1<"), std::string::npos)
        << "the service does not hold the copy kept";
    EXPECT_EQ(keptCopies(shell).size(), 1u) << "the other computer's copy is kept in a file";
}

// After a relaunch the game signs its requests with the device token the account gave this
// computer. Once another computer has signed in with the password, a game's end is told the same:
// the account is now used on another computer (not that the password changed).
TEST_F(AccountElsewhere, AfterARelaunchTheTokenAloneIsToldTheAccountIsNowUsedOnAnotherComputer)
{
    ShellHarness shell;
    useService();
    shell.launch();
    ASSERT_NO_FATAL_FAILURE(createAccountOnTheSetupScreen(shell, "Odile", kEmail, kPassword));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "no map";
    shell.relaunch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
        << "no map after a relaunch";
    // The ticker's polls would be refused too, with a plain 401: held off, so that the game's end
    // is what meets the refusal.
    if (Ticker* ticker = Ticker::Instance())
        ticker->setEnabled(false);
    ASSERT_FALSE(AccountRepository::Instance()->getLocalDeviceToken().str().empty());

    std::string downloaded, uploaded;
    ASSERT_NO_FATAL_FAILURE(
        anotherInstallationPlaysOn(mPort, kOtherDevice, kEmail, kPassword, 30, 0, downloaded, uploaded));
    shell.onGameThread([] {
        hero()->updateInventory(ResourceInventory(), 5);
        LocalAccountSave::save();
    });
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return passwordPrompt(shell) != nullptr; }, kReplyBound))
        << "the refused upload asked nothing";
    shell.frameForUnseen(1.0);
    shell.screenshot("elsewhere-token-prompt");
    AccountEmailPasswordAuthController* prompt = passwordPrompt(shell);
    EXPECT_EQ(prompt->form()->getMessageBasedOnViewType(), usedElsewhereMessage());
    ASSERT_NE(prompt->form()->emailLabel(), nullptr);
    EXPECT_EQ(prompt->form()->emailLabel()->text(), kEmail);
}

TEST_F(AccountElsewhere, ACharacterMadeOfflineThenSignedInToAnotherAccountIsKeptInAFile)
{
    // The account, made on another computer.
    ASSERT_NO_FATAL_FAILURE(createAccountElsewhere(kOtherDevice, "Wren", kEmail, kPassword));
    // A character made on this computer while the service could not be reached, and played; then
    // "Setup Account" with the e-mail the other account holds.
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(playOfflineThenMeetATakenEmail(shell, "Loner", kEmail, kPassword, kReplyBound));
    shell.frameForUnseen(0.5);
    shell.screenshot("offline-character-email-taken");
    tapButton(shell, "Sign In");
    // Over the map, the pop-up that says where the character replaced is kept: "OK".
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return findButtonTitled(shell.app().getMainView(), "OK") != nullptr; }, kReplyBound))
        << "nothing said where the character replaced is kept";
    tapButton(shell, "OK");
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
        << "the map was not reached";
    shell.frameForUnseen(1.0);
    shell.screenshot("offline-character-signed-in-map");
    EXPECT_EQ(hero()->getCharacterName().str(), "Wren");

    // The character replaced is in a file of the data folder, in the account file's form.
    std::vector<std::filesystem::path> const kept = keptCopies(shell);
    ASSERT_EQ(kept.size(), 1u) << "the character made offline was dropped";
    onPointer<PlayerAccount> const copy = accountIn(kept[0]);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getCharacter()->getCharacterName().str(), "Loner");
    EXPECT_EQ(copy->getCharacter()->getNumCrystals(), 8u);
}

} // namespace account_elsewhere
