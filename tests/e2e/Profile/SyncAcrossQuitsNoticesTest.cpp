// What the player is told when the account's copies part ways, against the real service
// (quelm-service on loopback, no keyring: the device token signs a relaunch in), through the
// screens with taps and typed text:
//  - a character made while the service could not be reached, replaced by signing in to an
//    account made elsewhere: once on the map, a pop-up says its progress was kept and names the
//    file and the data folder; "OK" closes it, and a relaunch says nothing more;
//  - after a relaunch, the account signed in on another computer: the ticker's poll is the first
//    request refused, and the password prompt says the account is now used on another computer
//    (not the general words for a password changed too), in one sentence after another.
// Screenshots of every notice (QUELM_TEST_SCREENSHOTS keeps them).

#include "e2e/FirstLaunch/FlowSteps.h"
#include "e2e/Modes/RequiresBundle.h"

#include "Game/Accounts/AccountNotices.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/StartupMenus/UnattendedFirstLaunch.h"
#include "Game/Ticker/Ticker.h"
#include "support/service/LoopbackClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>

namespace sync_across_quits_notices {

using namespace quelm::test;

// The first-launch runs' bound for the game's steps around a service's answer.
constexpr double kAnswerBound = quelm::test::kReplyBound;

std::string const kEmail = "ysolde@example.org";
std::string const kPassword = "bramble-9-gate";
std::string const kOtherDevice = "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";

onPointer<CharacterDescriptor> hero() { return AccountRepository::localAccountIfAny()->getCharacter(); }

class SyncAcrossQuits : public FirstLaunchServiceTest
{
protected:
    void SetUp() override
    {
        QUELM_REQUIRE_BUNDLE();
        FirstLaunchServiceTest::SetUp();
    }
    void TearDown() override
    {
        unsetenv(UnattendedFirstLaunch::kVariable);
        FirstLaunchServiceTest::TearDown();
    }

    // The account, made on another computer.
    void makeTheAccountElsewhere()
    {
        httplib::Client client = loopbackClient(mPort);
        client.set_read_timeout(120, 0);
        httplib::Params form{{"device_identifier", kOtherDevice},
                             {"character_classification_id", "1"},
                             {"name", "Wren"},
                             {"email", kEmail},
                             {"password", kPassword}};
        auto reply = client.Post("/accounts.xml", form);
        ASSERT_TRUE(reply);
        ASSERT_NE(reply->body.find("<was_account_saved>1<"), std::string::npos) << reply->body;
    }

    static AccountEmailPasswordAuthController* passwordPrompt(ShellHarness& shell)
    {
        auto* prompt = screenOf<AccountEmailPasswordAuthController>(shell);
        return prompt && prompt->form() ? prompt : nullptr;
    }
};

TEST_F(SyncAcrossQuits, ACharacterReplacedBySigningInIsToldOnceWhereItsProgressIsKept)
{
    ASSERT_NO_FATAL_FAILURE(makeTheAccountElsewhere());

    // A character made on this computer while the service could not be reached, and played.
    ShellHarness shell;
    setenv(UnattendedFirstLaunch::kVariable, "Loner", 1);
    shell.launch();
    ASSERT_TRUE(shell.frameUntil([&] { return onTheMap(shell); })) << "no map offline";
    shell.onGameThread([] { hero()->updateInventory(ResourceInventory(), 8); });
    ASSERT_TRUE(AccountRepository::Instance()->writeAccountFile());
    shell.terminate();

    // The service answers now: "Setup Account" with the e-mail the other account holds, "Sign In".
    setenv(UnattendedFirstLaunch::kVariable, "", 1);
    useService();
    shell.relaunch();
    ASSERT_NO_FATAL_FAILURE(createAccountOnTheSetupScreen(shell, "Loner", kEmail, kPassword));
    ASSERT_TRUE(shell.frameUntilAnswered(
        [&] { return findButtonTitled(shell.app().getMainView(), "Sign In") != nullptr; }, kAnswerBound))
        << "the refusal offers no sign-in";
    tapButton(shell, "Sign In");

    // Over the map: where the replaced character's progress is, once.
    std::string notice;
    ASSERT_TRUE(shell.frameUntilAnswered(
        [&] {
            std::vector<std::filesystem::path> const kept = keptCopies(shell);
            notice = kept.empty() ? std::string() : AccountNotices::replacedCharacterKeptText(kept[0].string());
            return !notice.empty() && showsText(shell.app().getMainView(), notice);
        },
        kAnswerBound))
        << "nothing told the player";
    shell.frameFor(1.0);
    shell.screenshot("sync-notices-replaced-character-kept");
    std::vector<std::filesystem::path> const kept = keptCopies(shell);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(notice.find(kept[0].filename().string()), std::string::npos);
    EXPECT_NE(notice.find(kept[0].parent_path().string()), std::string::npos);
    EXPECT_EQ(hero()->getCharacterName().str(), "Wren");
    tapButton(shell, "OK");
    ASSERT_TRUE(shell.frameUntil([&] { return onTheMap(shell); })) << "the map was not reached";
    shell.frameFor(1.0);
    EXPECT_FALSE(showsText(shell.app().getMainView(), notice));
    shell.screenshot("sync-notices-replaced-character-told");

    // A relaunch says nothing more, and keeps nothing more aside.
    shell.relaunch();
    ASSERT_TRUE(shell.frameUntilAnswered([&] { return onTheMap(shell); }, kAnswerBound)) << "no map after a relaunch";
    bool toldAgain = false;
    shell.frameUntil(
        [&] {
            toldAgain |= showsText(shell.app().getMainView(), notice);
            return false;
        },
        3.0);
    EXPECT_FALSE(toldAgain) << "told twice";
    EXPECT_EQ(keptCopies(shell).size(), 1u);
}

TEST_F(SyncAcrossQuits, AfterARelaunchARefusedPollSaysTheAccountIsNowUsedOnAnotherComputer)
{
    ShellHarness shell;
    useService();
    shell.launch();
    ASSERT_NO_FATAL_FAILURE(createAccountOnTheSetupScreen(shell, "Ysolde", kEmail, kPassword));
    ASSERT_TRUE(shell.frameUntilAnswered([&] { return onTheMap(shell); }, kAnswerBound)) << "no map";
    shell.relaunch();
    ASSERT_TRUE(shell.frameUntilAnswered([&] { return onTheMap(shell); }, kAnswerBound)) << "no map after a relaunch";
    ASSERT_FALSE(AccountRepository::Instance()->getLocalDeviceToken().str().empty());
    // Held off until the account has moved, so that the poll after it is the first request refused.
    Ticker* ticker = Ticker::Instance();
    ASSERT_NE(ticker, nullptr);
    ticker->setEnabled(false);

    std::string downloaded, uploaded;
    ASSERT_NO_FATAL_FAILURE(
        anotherInstallationPlaysOn(mPort, kOtherDevice, kEmail, kPassword, 30, 0, downloaded, uploaded));
    ticker->setEnabled(true);
    ASSERT_TRUE(shell.frameUntilAnswered([&] { return passwordPrompt(shell) != nullptr; }, kAnswerBound))
        << "the refused poll asked nothing";
    shell.frameFor(1.0);
    shell.screenshot("sync-notices-poll-refused-prompt");
    std::string const expected =
        std::string(AccountNotices::kUsedElsewhereText) + " Enter your password below to continue.";
    EXPECT_EQ(passwordPrompt(shell)->form()->getMessageBasedOnViewType(), expected);
    EXPECT_TRUE(showsText(shell.app().getMainView(), expected));
    EXPECT_TRUE(AccountRepository::Instance()->isAccountUsedElsewhere());
}

} // namespace sync_across_quits_notices
