// What the player is told when the account's copies part ways, against the real service
// (quelm-service on loopback, no keyring: the device token signs a relaunch in), through the
// screens with taps and typed text:
//  - a character made while the service could not be reached, replaced by signing in to an
//    account made elsewhere: once on the map, a pop-up says its progress was kept and names the
//    file and the data folder; "OK" closes it, and a relaunch says nothing more; a quit before
//    its "OK" has the next launch say it again, once;
//  - after a relaunch, the account signed in on another computer: the ticker's poll is the first
//    request refused, and the password prompt says the account is now used on another computer
//    (not the general words for a password changed too), in one sentence after another;
//  - in the Tavern, what was typed stays until it is sent or cleared: a click on the dimmed map
//    closes the Tavern and the next one opens with it, Escape lets the field go and keeps it,
//    "Submit" sends it, and "Cancel" clears it for good;
//  - a Mine game lost to a pull-up drag that goes on as Game Over comes in: Game Over shows at its
//    top with "Return to Map" in sight.
// Screenshots of every notice (QUELM_TEST_SCREENSHOTS keeps them).

#include "e2e/FirstLaunch/FlowSteps.h"
#include "e2e/Modes/Mine/MineDriver.h"
#include "e2e/Modes/RequiresBundle.h"

#include "Game/Accounts/AccountNotices.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Menus/CustomUI/PrettyTextArea.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/StartupMenus/UnattendedFirstLaunch.h"
#include "Game/Ticker/Ticker.h"
#include "Game/Ticker/TickerItemTableViewController.h"
#include "Game/Ticker/TickerViewExpanded.h"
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
    void makeTheAccountElsewhere() const { createAccountElsewhere(kOtherDevice, "Wren", kEmail, kPassword); }

    static AccountEmailPasswordAuthController* passwordPrompt(ShellHarness& shell)
    {
        auto* prompt = screenOf<AccountEmailPasswordAuthController>(shell);
        return prompt && prompt->form() ? prompt : nullptr;
    }

    // Quits and launches again to the map, then watches it for 3 s: whether `notice` shows.
    static void relaunchToTheMapTold(ShellHarness& shell, std::string const& notice, bool expected)
    {
        shell.relaunch();
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kAnswerBound))
            << "no map after a relaunch";
        bool told = false;
        shell.frameUntilUnseen(
            [&] {
                told |= showsText(shell.app().getMainView(), notice);
                return false;
            },
            3.0);
        EXPECT_EQ(told, expected) << (expected ? "not told" : "told again");
    }
};

TEST_F(SyncAcrossQuits, ACharacterReplacedBySigningInIsToldOnceWhereItsProgressIsKept)
{
    ASSERT_NO_FATAL_FAILURE(makeTheAccountElsewhere());

    // A character made on this computer while the service could not be reached, and played; then
    // "Setup Account" with the e-mail the other account holds, and "Sign In".
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(playOfflineThenMeetATakenEmail(shell, "Loner", kEmail, kPassword, kAnswerBound));
    tapButton(shell, "Sign In");

    // Over the map: where the replaced character's progress is, once.
    std::string notice;
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            std::vector<std::filesystem::path> const kept = keptCopies(shell);
            notice = kept.empty() ? std::string() : AccountNotices::replacedCharacterKeptText(kept[0].string());
            return !notice.empty() && showsText(shell.app().getMainView(), notice);
        },
        kAnswerBound))
        << "nothing told the player";
    shell.frameForUnseen(1.0);
    shell.screenshot("sync-notices-replaced-character-kept");
    std::vector<std::filesystem::path> const kept = keptCopies(shell);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(notice.find(kept[0].filename().string()), std::string::npos);
    EXPECT_NE(notice.find(kept[0].parent_path().string()), std::string::npos);
    EXPECT_EQ(hero()->getCharacterName().str(), "Wren");
    tapButton(shell, "OK");
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return onTheMap(shell); })) << "the map was not reached";
    shell.frameForUnseen(1.0);
    EXPECT_FALSE(showsText(shell.app().getMainView(), notice));
    shell.screenshot("sync-notices-replaced-character-told");

    // A relaunch says nothing more, and keeps nothing more aside.
    ASSERT_NO_FATAL_FAILURE(relaunchToTheMapTold(shell, notice, false));
    EXPECT_EQ(keptCopies(shell).size(), 1u);
}

// The game quit while the notice is on screen, before its "OK": the next launch tells it again,
// once; after "OK" no launch tells it any more.
TEST_F(SyncAcrossQuits, ANoticeNotAnsweredBeforeAQuitIsToldAtTheNextLaunchOnce)
{
    ASSERT_NO_FATAL_FAILURE(makeTheAccountElsewhere());
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(playOfflineThenMeetATakenEmail(shell, "Loner", kEmail, kPassword, kAnswerBound));
    tapButton(shell, "Sign In");
    std::string notice;
    auto const shown = [&] {
        std::vector<std::filesystem::path> const kept = keptCopies(shell);
        notice = kept.empty() ? std::string() : AccountNotices::replacedCharacterKeptText(kept[0].string());
        return !notice.empty() && showsText(shell.app().getMainView(), notice);
    };
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(shown, kAnswerBound)) << "nothing told the player";
    // Quit with the notice unanswered.
    shell.relaunch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(shown, kAnswerBound)) << "the notice not answered was lost";
    shell.frameForUnseen(1.0);
    shell.screenshot("sync-notices-told-again-after-a-quit");
    EXPECT_EQ(AccountRepository::Instance()->copyKeptNoticesPending(), std::vector<std::string>{notice});
    tapButton(shell, "OK");
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return !showsText(shell.app().getMainView(), notice); }));
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return onTheMap(shell); })) << "the map was not reached";
    EXPECT_TRUE(AccountRepository::Instance()->copyKeptNoticesPending().empty());

    for (int launch = 0; launch < 2; ++launch)
        ASSERT_NO_FATAL_FAILURE(relaunchToTheMapTold(shell, notice, false)) << launch;
    EXPECT_EQ(keptCopies(shell).size(), 1u);
}

TEST_F(SyncAcrossQuits, AfterARelaunchARefusedPollSaysTheAccountIsNowUsedOnAnotherComputer)
{
    ShellHarness shell;
    useService();
    shell.launch();
    ASSERT_NO_FATAL_FAILURE(createAccountOnTheSetupScreen(shell, "Ysolde", kEmail, kPassword));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kAnswerBound)) << "no map";
    shell.relaunch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kAnswerBound))
        << "no map after a relaunch";
    ASSERT_FALSE(AccountRepository::Instance()->getLocalDeviceToken().str().empty());
    // Held off until the account has moved, so that the poll after it is the first request refused.
    Ticker* ticker = Ticker::Instance();
    ASSERT_NE(ticker, nullptr);
    ticker->setEnabled(false);

    std::string downloaded, uploaded;
    ASSERT_NO_FATAL_FAILURE(
        anotherInstallationPlaysOn(mPort, kOtherDevice, kEmail, kPassword, 30, 0, downloaded, uploaded));
    ticker->setEnabled(true);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return passwordPrompt(shell) != nullptr; }, kAnswerBound))
        << "the refused poll asked nothing";
    shell.frameForUnseen(1.0);
    shell.screenshot("sync-notices-poll-refused-prompt");
    std::string const expected =
        std::string(AccountNotices::kUsedElsewhereText) + " Enter your password below to continue.";
    EXPECT_EQ(passwordPrompt(shell)->form()->getMessageBasedOnViewType(), expected);
    EXPECT_TRUE(showsText(shell.app().getMainView(), expected));
    EXPECT_TRUE(AccountRepository::Instance()->isAccountUsedElsewhere());
}

TEST_F(SyncAcrossQuits, ClickingOutsideTheTavernFieldKeepsWhatWasTyped)
{
    ShellHarness shell;
    useService();
    shell.launch();
    ASSERT_NO_FATAL_FAILURE(createAccountOnTheSetupScreen(shell, "Ysolde", kEmail, kPassword));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kAnswerBound)) << "no map";
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([] { return FrontController::isTickerExpandable(); }, kAnswerBound));
    shell.frameForUnseen(1.0);

    ns::Ref<TickerViewExpanded> tavern;
    auto const openTheTavern = [&] {
        shell.tap(MapPlaces::kWorldTavern.centreX(), MapPlaces::kWorldTavern.centreY());
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] {
            tavern = ns::Ref<TickerViewExpanded>(
                dynamic_cast<TickerViewExpanded*>(shell.app().getMainView()->getTopViewController().get()));
            return tavern && tavern->isPopulated() && !tavern->isAnimating();
        })) << "the Tavern did not open";
    };
    auto const clickField = [&] {
        ui::Rect const field = onScreen(tavern->textArea());
        shell.tap(field.midX(), field.midY());
        ASSERT_TRUE(shell.frameUntilUnseen([&] { return tavern->isKeyboardExposed() && !tavern->isAnimating(); }));
    };

    // Typed, then a click on the dimmed map outside the panel: the Tavern closes, and opened again
    // its field holds what was typed.
    ASSERT_NO_FATAL_FAILURE(openTheTavern());
    ASSERT_NO_FATAL_FAILURE(clickField());
    std::string const message = "Who has the key to the old mill?";
    shell.host().input().text(message);
    shell.frameForUnseen(0.2);
    ASSERT_EQ(tavern->textArea()->getTextValue(), message);
    shell.tap(160, 380);
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return !shell.app().getMainView()->isDisplayingAnything(); }))
        << "the Tavern never closed";
    shell.frameForUnseen(0.5);
    ASSERT_NO_FATAL_FAILURE(openTheTavern());
    shell.frameForUnseen(0.3);
    shell.screenshot("sync-notices-tavern-reopened-with-the-text");
    EXPECT_EQ(tavern->textArea()->getTextValue(), message) << "what was typed went";
    EXPECT_FALSE(tavern->textArea()->showsHint());

    // In the field again, then Escape lets it go: the text stays in the one-line field.
    ASSERT_NO_FATAL_FAILURE(clickField());
    shell.host().input().keyDown(ui::Key::Escape);
    shell.host().input().keyUp(ui::Key::Escape);
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return !tavern->isKeyboardExposed() && !tavern->isAnimating(); }));
    shell.frameForUnseen(0.3);
    shell.screenshot("sync-notices-tavern-field-let-go");
    EXPECT_EQ(tavern->textArea()->getTextValue(), message);

    // Back in the field: more typed after it, then "Submit" sends the whole.
    ASSERT_NO_FATAL_FAILURE(clickField());
    shell.host().input().text(" Anyone?");
    shell.frameForUnseen(0.2);
    EXPECT_EQ(tavern->textArea()->getTextValue(), message + " Anyone?");
    tapButton(shell, "Submit");
    // The feed holds texts escaped as the game sends them.
    std::string const sent = EmailPrompter::convertToValidParameter(message + " Anyone?").str();
    std::string feed;
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            httplib::Client client = loopbackClient(mPort);
            client.set_basic_auth(kEmail, kPassword);
            auto reply = client.Get("/tracked_activities.xml?include_world=1&per_page=20");
            feed = reply ? std::to_string(reply->status) + " " + reply->body : "no reply";
            return reply && reply->status == 200 && reply->body.find("<body>" + sent + "</body>") != std::string::npos;
        },
        kAnswerBound))
        << "what was typed was not sent: " << feed;
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return !tavern->isKeyboardExposed() && !tavern->isAnimating(); }));
    EXPECT_EQ(tavern->textArea()->getTextValue(), "") << "sent, the field starts afresh";

    // "Cancel" clears, for good: the next Tavern opens empty.
    ASSERT_NO_FATAL_FAILURE(clickField());
    shell.host().input().text("Never mind.");
    tapButton(shell, "Cancel");
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return !tavern->isKeyboardExposed() && !tavern->isAnimating(); }));
    EXPECT_EQ(tavern->textArea()->getTextValue(), "");
    shell.tap(160, 120);
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return !shell.app().getMainView()->isDisplayingAnything(); }))
        << "the Tavern never closed";
    shell.frameForUnseen(0.5);
    ASSERT_NO_FATAL_FAILURE(openTheTavern());
    EXPECT_EQ(tavern->textArea()->getTextValue(), "");
    EXPECT_TRUE(tavern->textArea()->showsHint());
}

// A Mine game lost to a pull-up drag (the right button) that goes on as the game ends: Game Over
// opens at its top, "Return to Map" in sight.
TEST_F(SyncAcrossQuits, GameOverOpensAtItsTopAfterAPullUpDragThatEndsAsTheGameEnds)
{
    setenv("QUELM_SEED", "37", 1);
    // A character of this computer alone: the game's end needs no service.
    setenv(UnattendedFirstLaunch::kVariable, "Miner", 1);
    ShellHarness shell;
    minetest::launchIntoTown(shell);
    ASSERT_NE(minetest::openMineScreen(shell), nullptr);
    minetest::beginMining(shell);
    shell.frameForUnseen(1.0);

    ui::Input& input = shell.host().input();
    auto const gameOver = [&] { return minetest::topScreen<MarathonGameOverView>(shell); };
    int movesAfterTheEnd = 0;
    for (int pull = 0; pull < 40 && movesAfterTheEnd == 0; ++pull) {
        ui::Point const from{150, 440}, to{150, 40};
        input.pairDown(from);
        shell.frame();
        for (int i = 1; i <= 30; ++i) {
            float const t = float(i) / 30.0f;
            input.pairMove({from.x, from.y + (to.y - from.y) * t});
            shell.frame();
            movesAfterTheEnd += gameOver() ? 1 : 0;
        }
        input.pairUp(to);
        shell.frame();
    }
    ASSERT_NE(gameOver(), nullptr) << "the pulls never ended the game";
    ASSERT_GT(movesAfterTheEnd, 0);
    {
        // The next pull, begun as the screen comes in.
        ui::Point const from{150, 440}, to{150, 40};
        input.pairDown(from);
        shell.frame();
        for (int i = 1; i <= 30; ++i) {
            input.pairMove({from.x, from.y + (to.y - from.y) * float(i) / 30.0f});
            shell.frame();
        }
        input.pairUp(to);
        shell.frame();
    }
    shell.frameForUnseen(1.0);
    shell.screenshot("sync-notices-game-over-after-a-pull");
    MarathonGameOverView* over = gameOver();
    ui::TableView* table = over->tableController()->tableView();
    EXPECT_FLOAT_EQ(table->contentOffset().y, table->minimumContentOffset().y) << "Game Over opened scrolled";
    ui::Rect const back = onScreen(over->returnButton());
    EXPECT_GE(back.y(), 0.0f);
    EXPECT_LE(back.maxY(), 480.0f) << "\"Return to Map\" out of sight";
    unsetenv("QUELM_SEED");
}

} // namespace sync_across_quits_notices
