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
#include "Game/Menus/CustomUI/UIQuartzFontLabel.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/StartupMenus/PasswordPromptOverGame.h"
#include "Game/StartupMenus/UnattendedFirstLaunch.h"
#include "Game/Ticker/Ticker.h"
#include "Game/Ticker/TickerItemTableViewController.h"
#include "Game/Ticker/TickerViewExpanded.h"
#include "Platform/LoadingPanel.h"
#include "support/service/LoopbackClient.h"
#include "support/shell/LoadingPanelSteps.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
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

// Whether a game's tip shows "Click to Continue" (faded in once loading is over), nothing hiding it.
bool showsClickToContinue(ui::View* view)
{
    if (view->isHidden() || view->alpha() <= 0)
        return false;
    if (auto* label = dynamic_cast<UIQuartzFontLabel*>(view); label && label->text() == "Click to Continue")
        return true;
    for (ns::Ref<ui::View> const& child : view->subviews())
        if (showsClickToContinue(child.get()))
            return true;
    return false;
}

// The notice's lines as its label wraps them: none is punctuation alone, and the kept file's
// name and its folder each stand on whole lines of their own, the folder last.
void expectWholeNamesAndNoStrayPunctuation(ShellHarness& shell, std::string const& notice,
                                           std::filesystem::path const& kept)
{
    ui::Label* label = findLabelShowing(shell.app().getMainView(), notice);
    ASSERT_NE(label, nullptr);
    std::vector<std::string> const lines =
        ui::layoutLines(notice, label->font(), label->bounds().width(), ui::LineBreakMode::WordWrap);
    for (std::string const& line : lines)
        EXPECT_TRUE(std::any_of(line.begin(), line.end(), [](char c) { return std::isalnum(c); }))
            << "a line of its own: \"" << line << "\"";
    // The lines from the one that begins a name to the one that ends it.
    auto const standsAlone = [&](std::string const& name) {
        for (size_t first = 0; first < lines.size(); ++first) {
            std::string joined;
            for (size_t last = first; last < lines.size() && joined.size() < name.size(); ++last)
                joined += lines[last];
            if (joined == name)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(standsAlone(kept.filename().string())) << "the file's name shares its lines";
    EXPECT_TRUE(standsAlone(kept.parent_path().string())) << "the folder shares its lines";
    EXPECT_TRUE(notice.ends_with("\n" + kept.parent_path().string())) << "something follows the folder";
}

bool offersClickToContinue(ShellHarness& shell)
{
    return LoadingPanel::count() == 1 && showsClickToContinue(shell.app().getMainView());
}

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

    // From the world map: the town, the Mine, "Begin Mining", through its tip.
    static void startMining(ShellHarness& shell)
    {
        MapPlaces::Box const town = MapPlaces::kWorldTown;
        shell.tap(town.centreX(), town.centreY());
        ASSERT_TRUE(shell.frameUntilUnseen([&] { return minetest::townShown(shell); })) << "town not shown";
        ASSERT_NE(minetest::openMineScreen(shell), nullptr);
        ASSERT_NO_FATAL_FAILURE(minetest::beginMining(shell));
    }

    // Whether the notice of the character replaced by signing in shows; `notice` is set to its
    // text once a copy was kept (empty before).
    static bool replacedCharacterTold(ShellHarness& shell, std::string& notice)
    {
        std::vector<std::filesystem::path> const kept = keptCopies(shell);
        notice = kept.empty() ? std::string() : AccountNotices::replacedCharacterKeptText(kept[0].string());
        return !notice.empty() && showsText(shell.app().getMainView(), notice);
    }

    // Quits and launches again to the map, then watches it for 3 s: whether `notice` shows.
    static void relaunchToTheMapTold(ShellHarness& shell, std::string const& notice, bool expected)
    {
        shell.relaunch();
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kAnswerBound))
            << "no map after a relaunch";
        EXPECT_EQ(toldWithin(shell, notice, 3.0), expected) << (expected ? "not told" : "told again");
    }

    // Watches the screen for `seconds`: whether `notice` shows at any time.
    static bool toldWithin(ShellHarness& shell, std::string const& notice, double seconds)
    {
        bool told = false;
        shell.frameUntilUnseen(
            [&] {
                told |= showsText(shell.app().getMainView(), notice);
                return false;
            },
            seconds);
        return told;
    }
};

TEST_F(SyncAcrossQuits, ACharacterReplacedBySigningInIsToldOnceWhereItsProgressIsKept)
{
    ASSERT_NO_FATAL_FAILURE(makeTheAccountElsewhere());

    // A character made on this computer while the service could not be reached, and played; then
    // "Setup Account" with the e-mail the other account holds, and "Sign In".
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(playOfflineThenMeetATakenEmail(shell, "Loner", kEmail, kPassword, kAnswerBound));
    int const mapFramesBefore = MapView::framesDrawn();
    tapButton(shell, "Sign In");

    // Over the map's picture: where the replaced character's progress is, once.
    std::string notice;
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return replacedCharacterTold(shell, notice); }, kAnswerBound))
        << "nothing told the player";
    EXPECT_GT(MapView::framesDrawn(), mapFramesBefore) << "told over an empty screen, the map not drawn yet";
    shell.frameForUnseen(1.0);
    shell.screenshot("sync-notices-replaced-character-kept");
    std::vector<std::filesystem::path> const kept = keptCopies(shell);
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(expectWholeNamesAndNoStrayPunctuation(shell, notice, kept[0]));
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
    auto const shown = [&] { return replacedCharacterTold(shell, notice); };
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

// A Mine game in progress when the character replaced by signing in was made: the game resumes
// behind its tip, which offers "Click to Continue" as on any launch; the notice waits for it and
// is told over the resumed game, once; after "OK" the game plays on and answers its pause button,
// and a relaunch resumes it through its tip again without the notice.
TEST_F(SyncAcrossQuits, ANoticeWaitingAtLaunchLetsAGameInProgressResumeAndIsToldOverIt)
{
    ASSERT_NO_FATAL_FAILURE(makeTheAccountElsewhere());
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(
        playOfflineThenMeetATakenEmail(shell, "Loner", kEmail, kPassword, kAnswerBound, startMining));
    tapButton(shell, "Sign In");

    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([] { return LoadingPanel::count() == 1; }, kAnswerBound))
        << "the game in progress did not resume";
    ASSERT_EQ(keptCopies(shell).size(), 1u);
    std::string const notice = AccountNotices::replacedCharacterKeptText(keptCopies(shell)[0].string());
    bool toldOverTheTip = false;
    ASSERT_TRUE(shell.frameUntilUnseen(
        [&] {
            toldOverTheTip |= showsText(shell.app().getMainView(), notice);
            return offersClickToContinue(shell);
        },
        30.0))
        << "the tip never offered \"Click to Continue\"";
    shell.frameForUnseen(1.5);
    shell.screenshot("sync-notices-tip-before-the-notice");
    EXPECT_FALSE(toldOverTheTip || showsText(shell.app().getMainView(), notice))
        << "the notice came over the tip that shows first";
    shell.tap(160, 240);
    ASSERT_TRUE(shell.frameUntilUnseen([] { return LoadingPanel::count() == 0; })) << "the tip did not answer";

    ASSERT_TRUE(shell.frameUntilUnseen([&] { return showsText(shell.app().getMainView(), notice); }))
        << "the notice was not told once the tip went";
    ASSERT_NE(minetest::minePolicy(shell), nullptr) << "the notice is not over the resumed game";
    shell.frameForUnseen(1.0);
    shell.screenshot("sync-notices-told-over-the-resumed-game");
    EXPECT_FALSE(shell.app().getMainView()->isGameRunning()) << "the game runs under the notice";
    tapButton(shell, "OK");
    ASSERT_TRUE(shell.frameUntilUnseen([&] {
        return !showsText(shell.app().getMainView(), notice) && shell.app().getMainView()->isGameRunning();
    })) << "the game did not play on after \"OK\"";
    EXPECT_TRUE(AccountRepository::Instance()->copyKeptNoticesPending().empty());
    shell.frameForUnseen(1.0);
    ASSERT_NE(minetest::openPausedPage(shell), nullptr) << "the game does not answer its pause button";
    ASSERT_TRUE(minetest::tapButtonTitled(shell, "Game"));
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return shell.app().getMainView()->isGameRunning(); }))
        << "the game did not resume from its paused page";

    // A quit in the game: the next launch resumes it through its tip again, and tells nothing.
    shell.relaunch();
    ASSERT_NO_FATAL_FAILURE(throughLoadingPanel(shell));
    EXPECT_FALSE(toldWithin(shell, notice, 3.0)) << "told again";
    EXPECT_EQ(keptCopies(shell).size(), 1u);
}

// The game was quit paused, its main menu open: the next launch opens the menu again over the
// game, and the notice waiting is told over the menu; after "OK" the menu answers and "Game"
// resumes the game.
TEST_F(SyncAcrossQuits, ANoticeWaitingAtLaunchIsToldOverTheMenuOfAPausedGame)
{
    ASSERT_NO_FATAL_FAILURE(makeTheAccountElsewhere());
    ShellHarness shell;
    auto const minePaused = [](ShellHarness& offline) {
        ASSERT_NO_FATAL_FAILURE(startMining(offline));
        offline.frameForUnseen(1.0);
        ASSERT_NE(minetest::openPausedPage(offline), nullptr);
    };
    ASSERT_NO_FATAL_FAILURE(
        playOfflineThenMeetATakenEmail(shell, "Loner", kEmail, kPassword, kAnswerBound, minePaused));
    tapButton(shell, "Sign In");

    std::string notice;
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return replacedCharacterTold(shell, notice); }, kAnswerBound))
        << "nothing told over the menu";
    ASSERT_NE(minetest::menuPage<MarathonPausedView>(shell), nullptr) << "the notice is not over the game's menu";
    shell.frameForUnseen(1.0);
    shell.screenshot("sync-notices-told-over-the-menu");
    tapButton(shell, "OK");
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return !replacedCharacterTold(shell, notice); }));
    EXPECT_TRUE(AccountRepository::Instance()->copyKeptNoticesPending().empty());
    EXPECT_FALSE(shell.app().getMainView()->isGameRunning()) << "the game runs under its menu";
    ASSERT_TRUE(minetest::tapButtonTitled(shell, "Game"));
    ASSERT_TRUE(shell.frameUntilUnseen([&] {
        return shell.app().getActiveMainMenu() == nullptr && shell.app().getMainView()->isGameRunning() &&
               minetest::minePolicy(shell) != nullptr;
    })) << "the game did not resume from its menu";
}

// The notice on the map, then a screen comes on its own (the password prompt over the game): it
// takes the notice's place, and the notice is told again over it. The screen goes while the
// notice is up: the map stays paused under the notice until "OK".
TEST_F(SyncAcrossQuits, ANoticePushedOffByAScreenIsToldAgainOverIt)
{
    ASSERT_NO_FATAL_FAILURE(makeTheAccountElsewhere());
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(playOfflineThenMeetATakenEmail(shell, "Loner", kEmail, kPassword, kAnswerBound));
    tapButton(shell, "Sign In");
    std::string notice;
    auto const told = [&] { return replacedCharacterTold(shell, notice); };
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(told, kAnswerBound)) << "nothing told the player";
    shell.frameForUnseen(1.0);

    PasswordPromptOverGame::show();
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return passwordPrompt(shell) != nullptr; })) << "no prompt";
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return shell.app().isDisplayingAnOverlay() && told(); }))
        << "the notice pushed off was not told again";
    shell.frameForUnseen(1.0);
    shell.screenshot("sync-notices-told-again-over-a-screen");
    EXPECT_NE(passwordPrompt(shell), nullptr) << "the screen under the notice went";

    FrontController::unpauseGameAndPopModalController();
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return passwordPrompt(shell) == nullptr; }));
    shell.frameForUnseen(0.5);
    EXPECT_TRUE(told());
    EXPECT_FALSE(shell.app().getMainView()->isGameRunning()) << "the map runs under the notice";
    tapButton(shell, "OK");
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return onTheMap(shell) && shell.app().getMainView()->isGameRunning(); }))
        << "the map did not go on after \"OK\"";
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return !told(); }));
    EXPECT_TRUE(AccountRepository::Instance()->copyKeptNoticesPending().empty());
    // Told once: not again.
    shell.frameForUnseen(2.0);
    EXPECT_FALSE(told());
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
