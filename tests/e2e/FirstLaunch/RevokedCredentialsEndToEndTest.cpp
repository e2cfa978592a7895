// An installation whose credentials the service no longer takes (the password changed elsewhere,
// which revokes its device token), or whose saves or token went, as a player meets it against
// the real service (quelm-service on loopback) with real taps and keys:
//  - the running game asks for the password once, over the game, with the e-mail filled in, and
//    then uploads the progress the service refused meanwhile; "Sync With Remote" keeps its state;
//  - when another installation played on meanwhile too, the password over the game shows the
//    choice between the two copies, and the one clicked is kept;
//  - a relaunch asks for it in the first-launch flow;
//  - "Retrieve Account" says the saves are gone only when they are, and keeps the e-mail then;
//  - a sign-in lock after failed attempts says to wait, not that the password is wrong.
// Screenshots of every screen (QUELM_TEST_SCREENSHOTS keeps them).

#include "FlowSteps.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Character/ResourceInventory.h"
#include "Game/MainMenu/Profile/ProfileMenu.h"
#include "Game/MainMenuTabbed/MainMenuHubViewController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountCopyChoiceController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/StartupMenus/AccountScreenParts.h"
#include "Game/Ticker/Ticker.h"
#include "Host/UIKit/Input.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "support/MapPlaces.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstdlib>

using namespace quelm::test;

namespace revoked_credentials {

std::string const kEmail = "tamsin@example.org";
std::string const kFirstPassword = "first-pass-1";
std::string const kSecondPassword = "second-pass-2";
std::string const kOtherDevice = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";

class RevokedCredentials : public FirstLaunchServiceTest
{
protected:
    void type(ShellHarness& shell, ui::TextField* field, std::string const& text)
    {
        tapView(shell, field);
        shell.frame();
        ASSERT_TRUE(field->isFirstResponder());
        field->setText("");
        shell.host().input().text(text);
        shell.frame();
    }

    void pressReturn(ShellHarness& shell)
    {
        shell.host().input().keyDown(ui::Key::Return);
        shell.host().input().keyUp(ui::Key::Return);
        shell.frame();
    }

    // A new player's account made on the creation screen; the map is reached.
    void createAccount(ShellHarness& shell)
    {
        useService();
        shell.launch();
        ASSERT_NO_FATAL_FAILURE(createAccountOnTheSetupScreen(shell, "Tamsin", kEmail, kFirstPassword));
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "no map";
        shell.frameForUnseen(1.0);
    }

    // The password changed from elsewhere with the current one (see quelm::test::changePasswordElsewhere).
    void changePasswordElsewhere(std::string const& device) const
    {
        quelm::test::changePasswordElsewhere(mPort, device, kEmail, kFirstPassword, kSecondPassword);
    }

    std::string deviceStatus(std::string const& device, std::string const& token)
    {
        httplib::Client client = serviceClient();
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("X-Quelm-Device-Token", token);
        auto reply = client.Get(("/accounts/" + device + "/device_id_exists_status").c_str(), headers);
        return reply ? reply->body : "no reply";
    }

    // The ticker's polls meet revoked credentials too, at a time that depends on when the earlier
    // polls were answered: held off where the prompt must come from "Sync With Remote" itself.
    static void holdTheTickerOff()
    {
        if (Ticker* ticker = Ticker::Instance())
            ticker->setEnabled(false);
    }

    // The account as the service holds it, read with the new password.
    std::string serviceCopy(std::string const& device)
    {
        httplib::Client client = serviceClient();
        client.set_basic_auth(kEmail, kSecondPassword);
        auto reply = client.Get(("/accounts/" + device + "/init_account.xml").c_str());
        return reply && reply->status == 200 ? reply->body : "no copy";
    }

    // The service hashes passwords (slow on a loaded machine): replies are waited for long.
    httplib::Client serviceClient() const
    {
        httplib::Client client("127.0.0.1", mPort);
        client.set_read_timeout(120, 0);
        return client;
    }

    static onPointer<CharacterDescriptor> hero()
    {
        return AccountRepository::Instance()->getLocalAccount()->getCharacter();
    }

    // "Retrieve Account" with its form on top (in the flow, or over the game).
    static AccountEmailPasswordAuthController* retrieveForm(ShellHarness& shell)
    {
        auto* retrieve = screenOf<AccountEmailPasswordAuthController>(shell);
        return retrieve && retrieve->form() ? retrieve : nullptr;
    }

    static bool showsText(ui::View* root, std::string const& text)
    {
        if (auto* label = dynamic_cast<ui::Label*>(root); label && label->text() == text)
            return true;
        for (ns::Ref<ui::View> const& child : root->subviews())
            if (showsText(child.get(), text))
                return true;
        return false;
    }

    static std::string passwordNeededMessage()
    {
        return std::string(AccountScreenParts::kPasswordNeededText) + " Enter your password below to continue.";
    }

    // This installation's copy and another's both go on from the same upload: the other signs
    // in with the new password and plays on (30 crystals more), this one plays on while the
    // service no longer takes its token (12 more). "Sync With Remote" on the Profile page, open
    // since before the password changed (a page opened later asks the service itself, and so the
    // password at once), asks for the password over the game; once it is sent, "Choose Progress"
    // comes over the prompt and `button` is clicked. `crystals` is the count both went on from.
    void playedHereAndElsewhereThenChoose(ShellHarness& shell, char const* button, ProfileMenu*& profile,
                                          size_t& modalsBefore, unsigned& crystals)
    {
        ASSERT_NO_FATAL_FAILURE(createAccount(shell));
        holdTheTickerOff();
        shell.onGameThread([] { AccountRepository::Instance()->saveAccountData(); });
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] { return AccountRepository::Instance()->isRemoteAccountUptodateNow(); }, kReplyBound));
        int64_t const base = AccountRepository::Instance()->remoteRevision();
        crystals = hero()->getNumCrystals();
        ASSERT_NO_FATAL_FAILURE(openProfile(shell, profile));
        modalsBefore = shell.app().getMainView()->modalControllerCount();
        ASSERT_NO_FATAL_FAILURE(changePasswordElsewhere(PlayerAccount::getDeviceIdentifier()));
        std::string downloaded, uploaded;
        ASSERT_NO_FATAL_FAILURE(
            anotherInstallationPlaysOn(mPort, kOtherDevice, kEmail, kSecondPassword, 30, 1, downloaded, uploaded));
        ASSERT_EQ(downloaded, std::to_string(base)) << "this installation's upload is what the service holds";
        shell.onGameThread([] { hero()->updateInventory(ResourceInventory(), 12); });
        ASSERT_TRUE(shell.frameUntilUnseen([&] { return profile->syncButton()->isEnabled(); }));

        tapView(shell, profile->syncButton());
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return retrieveForm(shell) != nullptr; }, kReplyBound))
            << "no password prompt";
        shell.frameForUnseen(1.0);
        type(shell, retrieveForm(shell)->form()->passwordField(), kSecondPassword);
        pressReturn(shell);
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] { return screenOf<AccountCopyChoiceController>(shell) != nullptr; }, kReplyBound))
            << "no choice between the copies over the game";
        shell.frameForUnseen(1.0);
        shell.screenshot(button == std::string(AccountCopyChoiceController::kKeepLocal)
                             ? "revoked-choice-over-the-game-local"
                             : "revoked-choice-over-the-game-service");
        // Over the prompt, in its modal.
        EXPECT_EQ(shell.app().getMainView()->modalControllerCount(), modalsBefore + 1);
        for (unsigned const shown : {crystals + 12, crystals + 30})
            EXPECT_TRUE(showsText(shell.app().getMainView(), "Crystals " + std::to_string(shown))) << shown;
        tapButton(shell, button);
    }
};

// This computer's copy kept: the game goes on where it was (the Profile page), and the service
// takes the copy as the successor of the other's.
TEST_F(RevokedCredentials, PlayedHereAndElsewhereThePasswordOverTheGameKeepsThisComputersCopyWhenChosen)
{
    ShellHarness shell;
    ProfileMenu* profile = nullptr;
    size_t modalsBefore = 0;
    unsigned crystals = 0;
    ASSERT_NO_FATAL_FAILURE(playedHereAndElsewhereThenChoose(shell, AccountCopyChoiceController::kKeepLocal, profile,
                                                             modalsBefore, crystals));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            return shell.app().getMainView()->modalControllerCount() == modalsBefore &&
                   AccountRepository::Instance()->isRemoteAccountUptodateNow();
        },
        kReplyBound))
        << "not back to the game, or the kept copy was not handed to the service";
    shell.frameForUnseen(1.0);
    shell.screenshot("revoked-choice-kept-local");
    EXPECT_EQ(hero()->getNumCrystals(), crystals + 12);
    MainMenuHubViewController* hub = shell.app().getActiveMainMenu();
    ASSERT_NE(hub, nullptr) << "the menus under the prompt went";
    EXPECT_EQ(hub->getNavigationController()->topViewController(), profile);
    EXPECT_FALSE(AccountRepository::Instance()->hasCopiesToChoose());
    EXPECT_NE(serviceCopy(PlayerAccount::getDeviceIdentifier())
                  .find("<current_crystal_count>" + std::to_string(crystals + 12) + "<"),
              std::string::npos)
        << "the service does not hold the copy kept";
}

// The other installation's copy kept: it replaces the account the running game was built on,
// so the game (here the Profile page showing the copy not kept) gives way to the map.
TEST_F(RevokedCredentials, PlayedHereAndElsewhereThePasswordOverTheGameKeepsTheOtherCopyWhenChosen)
{
    ShellHarness shell;
    ProfileMenu* profile = nullptr;
    size_t modalsBefore = 0;
    unsigned crystals = 0;
    ASSERT_NO_FATAL_FAILURE(playedHereAndElsewhereThenChoose(shell, AccountCopyChoiceController::kKeepService, profile,
                                                             modalsBefore, crystals));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
        << "the game built on the copy not kept went on";
    shell.frameForUnseen(1.0);
    shell.screenshot("revoked-choice-kept-service");
    EXPECT_EQ(hero()->getNumCrystals(), crystals + 30);
    EXPECT_EQ(shell.app().getActiveMainMenu(), nullptr);
    EXPECT_FALSE(AccountRepository::Instance()->hasCopiesToChoose());
    EXPECT_TRUE(AccountRepository::Instance()->isRemoteAccountUptodateNow());
    EXPECT_NE(serviceCopy(PlayerAccount::getDeviceIdentifier())
                  .find("<current_crystal_count>" + std::to_string(crystals + 30) + "<"),
              std::string::npos);
}

TEST_F(RevokedCredentials, TheRunningGameAsksOnceForThePasswordThenUploadsWhatItHeld)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(createAccount(shell));
    holdTheTickerOff();
    // Menu, Profile (opened before the password changed: a page opened later asks the service
    // itself, and so the password at once).
    ProfileMenu* profile = nullptr;
    ASSERT_NO_FATAL_FAILURE(openProfile(shell, profile));
    size_t const modalsBefore = shell.app().getMainView()->modalControllerCount();
    std::string const device = PlayerAccount::getDeviceIdentifier();
    ASSERT_NO_FATAL_FAILURE(changePasswordElsewhere(device));
    // Progress made while the service no longer takes this installation's token.
    unsigned const crystals = hero()->getNumCrystals() + 250;
    hero()->updateInventory(ResourceInventory(), 250);

    // "Sync With Remote".
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return profile->syncButton()->isEnabled(); }));
    tapView(shell, profile->syncButton());

    // The password prompt over the game, once, with the e-mail filled in.
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return retrieveForm(shell) != nullptr; }, kReplyBound))
        << "no password prompt";
    shell.frameForUnseen(1.0);
    shell.screenshot("revoked-prompt-over-the-game");
    AccountEmailPasswordAuthController* prompt = retrieveForm(shell);
    EXPECT_EQ(prompt->form()->getMessageBasedOnViewType(), passwordNeededMessage());
    ASSERT_NE(prompt->form()->emailLabel(), nullptr);
    EXPECT_EQ(prompt->form()->emailLabel()->text(), kEmail);
    EXPECT_EQ(shell.app().getMainView()->modalControllerCount(), modalsBefore + 1);
    EXPECT_NE(findButtonTitled(shell.app().getMainView(), AccountEmailPasswordAuthController::kLaterTitle), nullptr);
    // The sync button keeps its state: not synced, enabled.
    EXPECT_EQ(profile->syncButton()->titleForState(ui::ControlStateNormal), "Sync With Remote");
    EXPECT_TRUE(profile->syncButton()->isEnabled());
    EXPECT_TRUE(AccountRepository::Instance()->isPasswordNeeded());
    EXPECT_TRUE(AccountRepository::Instance()->getLocalDeviceToken().str().empty()) << "the revoked token goes";

    // A game's end uploads again meanwhile: refused, and no second prompt.
    AccountRepository::Instance()->saveAccountData();
    shell.frameForUnseen(3.0);
    EXPECT_EQ(shell.app().getMainView()->modalControllerCount(), modalsBefore + 1) << "asked twice";

    // "Later" goes back to the game; "Sync With Remote" then asks again (the player's own request).
    tapButton(shell, AccountEmailPasswordAuthController::kLaterTitle);
    ASSERT_TRUE(
        shell.frameUntilUnseen([&] { return shell.app().getMainView()->modalControllerCount() == modalsBefore; }));
    shell.frameForUnseen(1.0);
    EXPECT_TRUE(profile->syncButton()->isEnabled());
    tapView(shell, profile->syncButton());
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return retrieveForm(shell) != nullptr; }, kReplyBound))
        << "no password prompt at the second sync";
    shell.frameForUnseen(1.0);
    prompt = retrieveForm(shell);

    // The new password, typed and sent with Return.
    type(shell, prompt->form()->passwordField(), kSecondPassword);
    pressReturn(shell);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return shell.app().getMainView()->modalControllerCount() == modalsBefore; }, kReplyBound))
        << "the prompt stayed: " << prompt->form()->errorLabel()->text();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return AccountRepository::Instance()->isRemoteAccountUptodateNow(); }, kReplyBound))
        << "the held progress was not uploaded";
    shell.frameForUnseen(1.0);
    shell.screenshot("revoked-prompt-answered");
    EXPECT_FALSE(AccountRepository::Instance()->isPasswordNeeded());
    EXPECT_NE(serviceCopy(device).find("<current_crystal_count>" + std::to_string(crystals) + "<"), std::string::npos)
        << "the service lacks the progress made meanwhile";
}

// The password changed elsewhere while this game sits on the map: the ticker's next poll is
// refused and the prompt comes by itself. The old password is sent no more (every poll with it
// would count as a failed sign-in and soon lock the player out), so the new one is taken at once
// however many polls went by meanwhile.
TEST_F(RevokedCredentials, ARefusedTickerPollAsksForThePasswordAndSendsTheOldOneNoMore)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(createAccount(shell));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([] { return Ticker::Instance() && Ticker::Instance()->isEnabled(); },
                                               kReplyBound))
        << "the ticker does not poll";
    ASSERT_NO_FATAL_FAILURE(changePasswordElsewhere(PlayerAccount::getDeviceIdentifier()));

    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return retrieveForm(shell) != nullptr; }, kReplyBound))
        << "no password prompt after the refused poll";
    EXPECT_TRUE(ResourceCredentials::getLocalPassword().str().empty()) << "the old password is still sent";
    EXPECT_TRUE(ResourceCredentials::getDeviceToken().str().empty()) << "the revoked token is still sent";
    // Ten polls' worth of time: more failures than a lock allows, were the old password sent.
    shell.frameForUnseen(150.0);
    shell.screenshot("revoked-by-a-poll-prompt");
    AccountEmailPasswordAuthController* prompt = retrieveForm(shell);
    ASSERT_NE(prompt, nullptr) << "the prompt went away by itself";
    type(shell, prompt->form()->passwordField(), kSecondPassword);
    pressReturn(shell);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return retrieveForm(shell) == nullptr; }, kReplyBound))
        << "the new password was not taken: " << prompt->form()->errorLabel()->text();
    EXPECT_FALSE(AccountRepository::Instance()->isPasswordNeeded());
    EXPECT_FALSE(ResourceCredentials::getLocalPassword().str().empty()) << "the new password is not used";
}

TEST_F(RevokedCredentials, ARelaunchAsksForThePasswordWithTheEmailFilledIn)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(createAccount(shell));
    std::string const device = PlayerAccount::getDeviceIdentifier();
    std::string const oldToken = AccountRepository::Instance()->getLocalDeviceToken().str();
    shell.terminate();
    ASSERT_NO_FATAL_FAILURE(changePasswordElsewhere(device));
    EXPECT_NE(deviceStatus(device, oldToken).find(">5<"), std::string::npos) << deviceStatus(device, oldToken);

    shell.relaunch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return retrieveForm(shell) != nullptr; }, kReplyBound))
        << "the relaunch did not ask for the password";
    shell.frameForUnseen(1.0);
    shell.screenshot("revoked-relaunch-retrieve");
    AccountEmailPasswordAuthController* retrieve = retrieveForm(shell);
    EXPECT_EQ(retrieve->form()->getMessageBasedOnViewType(), passwordNeededMessage());
    ASSERT_NE(retrieve->form()->emailLabel(), nullptr);
    EXPECT_EQ(retrieve->form()->emailLabel()->text(), kEmail);

    // The old password is refused as wrong; the new one reaches the map.
    type(shell, retrieve->form()->passwordField(), kFirstPassword);
    tapButton(shell, "Submit");
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return retrieve->form()->errorLabel()->text() == AccountScreenParts::kRefusedCredentialsNotice; },
        kReplyBound));
    shell.screenshot("revoked-relaunch-old-password");
    type(shell, retrieve->form()->passwordField(), kSecondPassword);
    tapButton(shell, "Submit");
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "no map";
    std::string const newToken = AccountRepository::Instance()->getLocalDeviceToken().str();
    EXPECT_NE(deviceStatus(device, newToken).find(">4<"), std::string::npos) << deviceStatus(device, newToken);

    // Asked once: the next launch goes straight to the map.
    shell.relaunch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "asked again";
}

TEST_F(RevokedCredentials, RetrieveAccountSaysTheSavesAreLostOnlyWhenTheyAre)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(createAccount(shell));
    // The token gone (the keyring cleared, the file removed), the saves whole.
    AccountRepository::Instance()->saveLocalDeviceToken(onRetainedPtr<NSString>(std::string()));
    AccountRepository::Instance()->saveLocalEmailAndPassword(onRetainedPtr<NSString>(kEmail),
                                                             onRetainedPtr<NSString>(std::string()));
    shell.relaunch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return retrieveForm(shell) != nullptr; }, kReplyBound));
    shell.frameForUnseen(1.0);
    shell.screenshot("retrieve-saves-whole");
    EXPECT_EQ(retrieveForm(shell)->form()->getMessageBasedOnViewType(), passwordNeededMessage());

    // The saves really lost: said so, and the e-mail, which was kept, is filled in.
    relaunchWithoutTheAccountSaves(shell);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return retrieveForm(shell) != nullptr; }, kReplyBound));
    shell.frameForUnseen(1.0);
    shell.screenshot("retrieve-saves-lost");
    EmailPasswordView* form = retrieveForm(shell)->form();
    EXPECT_EQ(form->getMessageBasedOnViewType(), "Your Veyrith save files have been corrupted or deleted.  Enter "
                                                 "your password below to retrieve your account.");
    ASSERT_NE(form->emailLabel(), nullptr) << "the e-mail was not kept";
    EXPECT_EQ(form->emailLabel()->text(), kEmail);
    type(shell, form->passwordField(), kFirstPassword);
    tapButton(shell, "Submit");
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "no map";
}

TEST_F(RevokedCredentials, ASignInLockSaysToWaitNotThatThePasswordIsWrong)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(createAccount(shell));
    relaunchWithoutTheAccountSaves(shell);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return retrieveForm(shell) != nullptr; }, kReplyBound));
    shell.frameForUnseen(1.0);
    AccountEmailPasswordAuthController* retrieve = retrieveForm(shell);
    // Wrong passwords until a lock of at least 4 s has just begun: a wrong password counted (no
    // wait told) after the service has told a wait of 2 s or more (each lock doubles the one
    // before: 1 s, 2 s, 4 s). The right password sent at once then surely meets that lock.
    auto secondsIn = [](std::string const& notice) {
        size_t const at = notice.find("please wait ");
        return at == std::string::npos ? 0 : std::atoi(notice.c_str() + at + 12);
    };
    int longestWait = 0;
    bool freshLongLock = false;
    for (int attempt = 0; attempt < 100000 && !freshLongLock; ++attempt) {
        type(shell, retrieve->form()->passwordField(), "wrong-pass");
        retrieve->form()->errorLabel()->setText("");
        tapButton(shell, "Submit");
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return !retrieve->form()->errorLabel()->text().empty(); },
                                                   kReplyBound));
        std::string const notice = retrieve->form()->errorLabel()->text();
        if (notice == AccountScreenParts::kRefusedCredentialsNotice)
            freshLongLock = longestWait >= 2;
        longestWait = std::max(longestWait, secondsIn(notice));
    }
    ASSERT_TRUE(freshLongLock) << retrieve->form()->errorLabel()->text();
    // The right password during the lock: told to wait, with the seconds the service named.
    type(shell, retrieve->form()->passwordField(), kFirstPassword);
    retrieve->form()->errorLabel()->setText("");
    tapButton(shell, "Submit");
    ASSERT_TRUE(
        shell.frameUntilAnsweredUnseen([&] { return !retrieve->form()->errorLabel()->text().empty(); }, kReplyBound));
    shell.frameForUnseen(0.5);
    shell.screenshot("retrieve-sign-in-locked");
    std::string const locked = retrieve->form()->errorLabel()->text();
    EXPECT_NE(locked, AccountScreenParts::kRefusedCredentialsNotice) << "a lock told as a wrong password";
    EXPECT_EQ(locked.rfind("Too many attempts: please wait ", 0), 0u) << locked;
    EXPECT_NE(locked.find(" seconds, then try again."), std::string::npos) << locked;
}

// The account moved to another computer: "No" on the recognised-account prompt opens "How To
// Update", whose back arrow is labelled with the page it goes back to.
TEST_F(RevokedCredentials, TheHowToUpdateBackArrowIsLabelled)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(createAccount(shell));
    shell.terminate();
    {
        httplib::Client client = serviceClient();
        client.set_basic_auth(kEmail, kFirstPassword);
        auto reply = client.Get("/accounts/another-computer/init_account.xml");
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
    }
    shell.relaunch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return findButtonTitled(shell.app().getMainView(), "No") != nullptr; }, kReplyBound))
        << "the character was not recognised";
    shell.frameForUnseen(1.0);
    tapButton(shell, "No");
    ASSERT_TRUE(shell.frameUntilUnseen([&] {
        auto* page = dynamic_cast<VYUIViewController*>(flowScreen(shell));
        return page && page->title() == "How To Update";
    }));
    shell.frameForUnseen(1.0);
    shell.screenshot("how-to-update");
    ui::Button* back = findButtonTitled(shell.app().getMainView(), "Authenticated!");
    ASSERT_NE(back, nullptr) << "the back arrow has no label";
    tapView(shell, back);
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return findButtonTitled(shell.app().getMainView(), "No") != nullptr; }));
}

// "Sync With Remote" without an answer keeps its state and says why.
TEST_F(RevokedCredentials, ASyncWithoutAnAnswerSaysTheServiceCannotBeReached)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(createAccount(shell));
    hero()->updateInventory(ResourceInventory(), 40);
    ProfileMenu* profile = nullptr;
    ASSERT_NO_FATAL_FAILURE(openProfile(shell, profile));
    mService->stop();
    tapView(shell, profile->syncButton());
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return showsText(shell.app().getMainView(), ProfileMenu::kSyncNoAnswerText); }, kReplyBound))
        << "the failed sync said nothing";
    shell.frameForUnseen(0.5);
    shell.screenshot("sync-without-an-answer");
    EXPECT_EQ(profile->syncButton()->titleForState(ui::ControlStateNormal), "Sync With Remote");
    EXPECT_TRUE(profile->syncButton()->isEnabled());
    EXPECT_FALSE(AccountRepository::Instance()->isPasswordNeeded()) << "no answer is no refusal";
}

} // namespace revoked_credentials
