// Progress reaches the service however a game ends, against the real service (quelm-service on
// loopback), through the screens with taps:
//  - a quit (Ctrl+Q and closing the window both end the program through the application's
//    terminate) or a focus loss, in the middle of a Mine game and at its Game Over; then a
//    relaunch, a game left from its paused page, and another launch: "Choose Progress" never
//    shows, the service ends with the game's counters and no copy is set aside;
//  - the program killed while the upload made at a game's end is in flight (the account file as
//    it is at that moment, the reply never read): the next upload moves on from that copy;
//  - the Profile's button says "Account Is Synced" only when the service holds this copy: not
//    after the account moved to another computer, nor after its password changed elsewhere, nor
//    while an upload the service took was never answered here; "Sync With Remote" then moves on;
//  - a quit while the service is frozen, whose upload the service takes once it runs again (the
//    reply never read), then a launch with the service down and focus losses whose uploads all
//    fail: "Sync With Remote" moves on from the quit's copy without asking to choose.
// Screenshots of key moments (QUELM_TEST_SCREENSHOTS keeps them).

#include "FlowSteps.h"
#include "e2e/Modes/Mine/MineDriver.h"

#include "Game/Accounts/AccountReplies.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/LocalAccountSave.h"
#include "Game/Accounts/Statistics.h"
#include "Game/MainMenu/Profile/ProfileMenu.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountCopyChoiceController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/Ticker/Ticker.h"
#include "support/WaitUntil.h"
#include "support/service/LoopbackClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

using namespace quelm::test;

namespace sync_across_quits {

std::string const kEmail = "maren@example.org";
std::string const kPassword = "tide-pool-42";
std::string const kOtherDevice = "7d1e2f30-4a5b-4c6d-8e9f-0a1b2c3d4e5f";

// What a copy of the account is compared by: crystals and the Mine's counters.
struct Counters
{
    unsigned crystals = 0, started = 0, failed = 0, cancelled = 0;
    bool operator==(Counters const&) const = default;
};

std::ostream& operator<<(std::ostream& out, Counters const& c)
{
    return out << "crystals " << c.crystals << ", Mine games started " << c.started << " failed " << c.failed
               << " cancelled " << c.cancelled;
}

Counters countersOf(PlayerAccount& account)
{
    Statistics::Game const& mine = account.stats().mMining;
    return {account.getCharacter()->getNumCrystals(), mine.mNumGamesStarted, mine.mNumGamesFailed,
            mine.mNumGamesCancelled};
}

enum class Leave { Quit, FocusLoss };
enum class Moment { MidGame, GameOver };

class SyncAcrossQuits : public FirstLaunchServiceTest
{
protected:
    // A new account on the set-up screens, on the map.
    void newPlayer(ShellHarness& shell)
    {
        useService();
        shell.launch();
        ASSERT_NO_FATAL_FAILURE(createAccountOnTheSetupScreen(shell, "Maren", kEmail, kPassword));
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "no map";
        // The ticker's polls play no part here.
        if (Ticker* ticker = Ticker::Instance())
            ticker->setEnabled(false);
    }

    // Town, Mine, "Begin Mining".
    static void startMine(ShellHarness& shell)
    {
        if (!minetest::townShown(shell)) {
            MapPlaces::Box const town = MapPlaces::kWorldTown;
            shell.tap(town.centreX(), town.centreY());
            ASSERT_TRUE(shell.frameUntilUnseen([&] { return minetest::townShown(shell); })) << "town not shown";
        }
        ASSERT_NE(minetest::openMineScreen(shell), nullptr);
        ASSERT_NO_FATAL_FAILURE(minetest::beginMining(shell));
    }

    // One match made with a drag, in a running Mine.
    static void makeAMatch(ShellHarness& shell)
    {
        shell.frameForUnseen(4.0);
        minetest::arrangeMatchInRow(shell, 3);
        minetest::drag(shell, minetest::cellCentre(shell, 1, 3), minetest::cellCentre(shell, 0, 3));
        shell.frameForUnseen(2.0);
    }

    // Plays until Game Over shows; `settle`: and a second more, its upload most likely answered.
    static void playToGameOver(ShellHarness& shell, bool settle = true)
    {
        ASSERT_TRUE(shell.frameUntilUnseen(
            [&] { return minetest::topScreen<MarathonGameOverView>(shell) != nullptr; }, 400.0))
            << "the Mine did not end";
        if (settle)
            shell.frameForUnseen(1.0);
    }

    // Pause, "Stop Mining and Return to Map", "Leave Mine": back on the map.
    static void leaveMineFromItsPausedPage(ShellHarness& shell)
    {
        MarathonPausedView* page = minetest::openPausedPage(shell);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(minetest::tapButtonTitled(shell, "Stop Mining and Return to Map"));
        shell.frameForUnseen(1.0);
        ASSERT_TRUE(minetest::tapButtonTitled(shell, "Leave Mine")) << "no confirmation";
        ASSERT_TRUE(shell.frameUntilUnseen([&] { return FrontController::getGameMode(false) == 2; })) << "no map";
    }

    // Every upload answered and applied.
    static void uploadsAnswered(ShellHarness& shell)
    {
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [] { return AccountRepository::Instance() && AccountRepository::Instance()->uploadsInFlight() == 0; },
            kReplyBound))
            << "an upload was not answered";
        shell.frameForUnseen(0.5);
    }

    // A relaunch to the map, or to the Mine game a quit left running; "Choose Progress" must not
    // show on the way.
    static void relaunchToThePlay(ShellHarness& shell, char const* shot)
    {
        shell.relaunch();
        bool chose = false;
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] {
                chose = chose || screenOf<AccountCopyChoiceController>(shell) != nullptr;
                return chose || onTheMap(shell) ||
                       (shell.app().getMainView()->modalControllerCount() == 0 &&
                        minetest::minePolicy(shell) != nullptr && shell.app().getMainView()->isGameRunning());
            },
            kReplyBound))
            << "neither the map nor the game after the relaunch";
        // A game taken up again shows its loading panel first: "Click to Continue".
        for (int attempt = 0; attempt < 40 && LoadingPanel::count() != 0; ++attempt) {
            shell.frameForUnseen(0.5);
            shell.tap(160, 240);
        }
        shell.frameForUnseen(1.0);
        shell.screenshot(shot);
        ASSERT_FALSE(chose) << "\"Choose Progress\" against this computer's own copy";
        if (Ticker* ticker = Ticker::Instance())
            ticker->setEnabled(false);
    }

    // The account as the service holds it, read with this installation's own token.
    Counters serviceCounters(std::string const& device, std::string const& token) const
    {
        httplib::Client client = loopbackClient(mPort);
        client.set_read_timeout(120, 0);
        auto reply = client.Get(("/accounts/" + device + "/init_account.xml").c_str(),
                                httplib::Headers{{AccountRepository::kDeviceTokenHeader, token}});
        if (!reply || reply->status != 200)
            return {};
        std::span<uint8_t const> bytes(reinterpret_cast<uint8_t const*>(reply->body.data()), reply->body.size());
        onPointer<PlayerAccount> copy = AccountReplies::parseAccount(bytes);
        return copy ? countersOf(*copy) : Counters{};
    }

    // The revision the service holds, as it tells this installation (0: not told).
    int64_t serviceRevision(std::string const& device, std::string const& token) const
    {
        httplib::Client client = loopbackClient(mPort);
        client.set_read_timeout(120, 0);
        auto reply = client.Get(("/accounts/" + device + "/device_id_exists_status").c_str(),
                                httplib::Headers{{AccountRepository::kDeviceTokenHeader, token}});
        if (!reply || reply->status != 200 || !reply->has_header(AccountRepository::kAccountRevisionHeader))
            return 0;
        return AccountReplies::parseRevision(reply->get_header_value(AccountRepository::kAccountRevisionHeader))
            .value_or(0);
    }

    // The service holds the game's counters, and nothing was set aside.
    void expectInStep(ShellHarness& shell)
    {
        AccountRepository* accounts = AccountRepository::Instance();
        ASSERT_NE(accounts, nullptr);
        Counters const game = countersOf(*accounts->getLocalAccount());
        EXPECT_EQ(serviceCounters(PlayerAccount::getDeviceIdentifier(), accounts->getLocalDeviceToken().str()),
                  game);
        EXPECT_TRUE(accounts->isRemoteAccountUptodateNow());
        EXPECT_FALSE(accounts->hasServiceCopyToMeet());
        EXPECT_TRUE(keptCopies(shell).empty()) << "a copy was set aside";
    }

    void leaveAndComeBack(Leave leave, Moment moment, char const* name)
    {
        ShellHarness shell;
        ASSERT_NO_FATAL_FAILURE(newPlayer(shell));
        ASSERT_NO_FATAL_FAILURE(startMine(shell));
        if (moment == Moment::MidGame) {
            ASSERT_NO_FATAL_FAILURE(makeAMatch(shell));
        } else {
            // Left as soon as Game Over shows, the upload its end made still in flight.
            ASSERT_NO_FATAL_FAILURE(playToGameOver(shell, false));
        }
        shell.screenshot(std::string("sync-") + name + "-before-leaving");
        if (leave == Leave::FocusLoss) {
            // The window loses the focus and gets it back; the game goes on to its end.
            shell.app().resignActive();
            shell.frameForUnseen(1.0);
            shell.app().becomeActive();
            shell.frameForUnseen(1.0);
            if (moment == Moment::MidGame) {
                ASSERT_NO_FATAL_FAILURE(playToGameOver(shell));
            }
            ASSERT_NO_FATAL_FAILURE(uploadsAnswered(shell));
            ASSERT_NO_FATAL_FAILURE(expectInStep(shell));
        }
        if (leave == Leave::Quit) {
            // The application's terminate, as Ctrl+Q and the window's close both do: what it saved
            // reaches the service before the program ends.
            Counters const atQuit = countersOf(*AccountRepository::localAccountIfAny());
            std::string const device = PlayerAccount::getDeviceIdentifier();
            std::string const token = AccountRepository::Instance()->getLocalDeviceToken().str();
            shell.terminate();
            EXPECT_EQ(serviceCounters(device, token), atQuit) << "what the quit saved did not reach the service";
        }
        // A relaunch, a game left from its paused page, and another launch.
        ASSERT_NO_FATAL_FAILURE(relaunchToThePlay(shell, (std::string("sync-") + name + "-relaunched").c_str()));
        // A game quit in its middle goes on where it was.
        if (minetest::minePolicy(shell) == nullptr) {
            ASSERT_NO_FATAL_FAILURE(startMine(shell));
        }
        ASSERT_NO_FATAL_FAILURE(makeAMatch(shell));
        ASSERT_NO_FATAL_FAILURE(leaveMineFromItsPausedPage(shell));
        ASSERT_NO_FATAL_FAILURE(uploadsAnswered(shell));
        ASSERT_NO_FATAL_FAILURE(expectInStep(shell));
        ASSERT_NO_FATAL_FAILURE(relaunchToThePlay(shell, (std::string("sync-") + name + "-launched-again").c_str()));
        ASSERT_NO_FATAL_FAILURE(expectInStep(shell));
    }

    static AccountEmailPasswordAuthController* passwordPrompt(ShellHarness& shell)
    {
        auto* prompt = screenOf<AccountEmailPasswordAuthController>(shell);
        return prompt && prompt->form() ? prompt : nullptr;
    }

    // Menu, Profile: the sync button's title once the service has told which copy it holds.
    static std::string syncTitle(ShellHarness& shell, ProfileMenu*& profile)
    {
        openProfile(shell, profile);
        if (!profile)
            return "no profile";
        shell.frameUntilAnsweredUnseen([] { return false; }, 1.0);
        return profile->syncButton()->titleForState(ui::ControlStateNormal);
    }

    static void closeMenu(ShellHarness& shell)
    {
        shell.app().resumeGameFromMenu();
        shell.frameForUnseen(1.0);
    }
};

TEST_F(SyncAcrossQuits, AQuitInTheMiddleOfAGame) { leaveAndComeBack(Leave::Quit, Moment::MidGame, "quit-mid-game"); }

TEST_F(SyncAcrossQuits, AQuitAtGameOver) { leaveAndComeBack(Leave::Quit, Moment::GameOver, "quit-game-over"); }

TEST_F(SyncAcrossQuits, AFocusLossInTheMiddleOfAGame)
{
    leaveAndComeBack(Leave::FocusLoss, Moment::MidGame, "focus-mid-game");
}

TEST_F(SyncAcrossQuits, AFocusLossAtGameOver) { leaveAndComeBack(Leave::FocusLoss, Moment::GameOver, "focus-game-over"); }

// Killed while the upload is in flight: the account file is what it was as the upload left (it
// named the upload), and the reply is never read. The service took it.
TEST_F(SyncAcrossQuits, KilledWhileTheUploadIsInFlight)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(newPlayer(shell));
    ASSERT_NO_FATAL_FAILURE(startMine(shell));
    ASSERT_NO_FATAL_FAILURE(playToGameOver(shell));
    ASSERT_NO_FATAL_FAILURE(uploadsAnswered(shell));
    std::filesystem::path const file = shell.home() / "Documents" / AccountRepository::kSaveFileName;
    std::string const device = PlayerAccount::getDeviceIdentifier();
    std::string const token = AccountRepository::Instance()->getLocalDeviceToken().str();

    // Progress, saved and uploaded; the file as the upload leaves is what a kill leaves behind.
    shell.onGameThread([] {
        AccountRepository::localAccountIfAny()->getCharacter()->updateInventory(ResourceInventory(), 7);
        LocalAccountSave::save();
    });
    std::string const atTheKill = readFile(file);
    Counters const sent = countersOf(*AccountRepository::localAccountIfAny());
    ASSERT_NO_FATAL_FAILURE(uploadsAnswered(shell));
    ASSERT_EQ(serviceCounters(device, token), sent) << "the service did not take the upload";
    shell.terminate();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << atTheKill;
    }
    ASSERT_NO_FATAL_FAILURE(relaunchToThePlay(shell, "sync-killed-relaunched"));
    EXPECT_FALSE(AccountRepository::Instance()->isServiceHoldingThisCopy()) << "the reply was never read";
    ASSERT_NO_FATAL_FAILURE(startMine(shell));
    ASSERT_NO_FATAL_FAILURE(makeAMatch(shell));
    ASSERT_NO_FATAL_FAILURE(leaveMineFromItsPausedPage(shell));
    ASSERT_NO_FATAL_FAILURE(uploadsAnswered(shell));
    ASSERT_NO_FATAL_FAILURE(expectInStep(shell));
    ASSERT_NO_FATAL_FAILURE(relaunchToThePlay(shell, "sync-killed-launched-again"));
}

// The Profile's button tells the truth: synced only when the service holds this copy.
TEST_F(SyncAcrossQuits, TheProfileSaysSyncedOnlyWhenTheServiceHoldsThisCopy)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(newPlayer(shell));
    shell.onGameThread([] { LocalAccountSave::save(); });
    ASSERT_NO_FATAL_FAILURE(uploadsAnswered(shell));
    ProfileMenu* profile = nullptr;
    EXPECT_EQ(syncTitle(shell, profile), "Account Is Synced");
    shell.screenshot("sync-profile-synced");
    closeMenu(shell);

    // An upload the service took, its reply lost (the file as it left): "Sync With Remote", which
    // moves on from that copy without a choice.
    std::filesystem::path const file = shell.home() / "Documents" / AccountRepository::kSaveFileName;
    shell.onGameThread([] {
        AccountRepository::localAccountIfAny()->getCharacter()->updateInventory(ResourceInventory(), 4);
        LocalAccountSave::save();
    });
    std::string const asItLeft = readFile(file);
    ASSERT_NO_FATAL_FAILURE(uploadsAnswered(shell));
    shell.terminate();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << asItLeft;
    }
    ASSERT_NO_FATAL_FAILURE(relaunchToThePlay(shell, "sync-profile-reply-lost"));
    EXPECT_EQ(syncTitle(shell, profile), "Sync With Remote");
    shell.screenshot("sync-profile-not-synced-reply-lost");
    tapView(shell, profile->syncButton());
    ASSERT_NO_FATAL_FAILURE(uploadsAnswered(shell));
    EXPECT_EQ(screenOf<AccountCopyChoiceController>(shell), nullptr);
    EXPECT_EQ(profile->syncButton()->titleForState(ui::ControlStateNormal), "Account Is Synced");
    EXPECT_FALSE(profile->syncButton()->isEnabled());
    shell.screenshot("sync-profile-synced-after-moving-on");
    ASSERT_NO_FATAL_FAILURE(expectInStep(shell));
    closeMenu(shell);

    // The account signed in on another computer: not synced here, and the button leads to the
    // password prompt.
    std::string downloaded, uploaded;
    ASSERT_NO_FATAL_FAILURE(
        anotherInstallationPlaysOn(mPort, kOtherDevice, kEmail, kPassword, 10, 0, downloaded, uploaded));
    EXPECT_EQ(syncTitle(shell, profile), "Sync With Remote");
    shell.screenshot("sync-profile-moved-away");
    EXPECT_TRUE(profile->syncButton()->isEnabled());
    tapView(shell, profile->syncButton());
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return passwordPrompt(shell) != nullptr; }, kReplyBound))
        << "\"Sync With Remote\" did not ask for the password";
    shell.frameForUnseen(1.0);
    shell.screenshot("sync-profile-moved-away-prompt");
}

// A password changed on another computer revokes this installation's token: not synced.
TEST_F(SyncAcrossQuits, AfterThePasswordChangedElsewhereTheProfileSaysSyncWithRemote)
{
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(newPlayer(shell));
    {
        httplib::Client client = loopbackClient(mPort);
        client.set_read_timeout(120, 0);
        client.set_basic_auth(kEmail, kPassword);
        httplib::Params form{{"obfuscated_query_parameter_one", kEmail},
                             {"obfuscated_query_parameter_two", "tide-pool-43"},
                             {"obfuscated_query_parameter_three", kEmail}};
        auto reply = client.Post(("/accounts/" + PlayerAccount::getDeviceIdentifier() +
                                  "/obfuscated_action_name_two")
                                     .c_str(),
                                 form);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200) << reply->body;
    }
    ProfileMenu* profile = nullptr;
    EXPECT_EQ(syncTitle(shell, profile), "Sync With Remote");
    shell.screenshot("sync-profile-password-changed");
    tapView(shell, profile->syncButton());
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return passwordPrompt(shell) != nullptr; }, kReplyBound))
        << "\"Sync With Remote\" did not ask for the password";
}

// The service frozen (SIGSTOP) while it lives: what is sent to it waits in its socket.
class FrozenService
{
public:
    explicit FrozenService(int pid) : mPid(pid) { ::kill(mPid, SIGSTOP); }
    ~FrozenService() { thaw(); }
    FrozenService(FrozenService const&) = delete;
    FrozenService& operator=(FrozenService const&) = delete;
    void thaw()
    {
        if (mPid > 0)
            ::kill(mPid, SIGCONT);
        mPid = -1;
    }

private:
    int mPid;
};

// The quit's upload reaches a frozen service, which takes it once it runs again; the game never
// reads its reply. A launch with the service down follows, with a focus loss after another in the
// middle of a game, every upload failing; then the service is back. "Sync With Remote" moves on
// from the copy the quit sent: no "Choose Progress", now or at the next launch.
TEST_F(SyncAcrossQuits, AnUploadTakenWithItsReplyLostStaysThisComputersOwnThroughFailedUploads)
{
    constexpr int kFocusLosses = 24;
    ShellHarness shell;
    ASSERT_NO_FATAL_FAILURE(newPlayer(shell));
    ASSERT_NO_FATAL_FAILURE(startMine(shell));
    ASSERT_NO_FATAL_FAILURE(makeAMatch(shell));
    ASSERT_NO_FATAL_FAILURE(uploadsAnswered(shell));
    std::string const device = PlayerAccount::getDeviceIdentifier();
    std::string const token = AccountRepository::Instance()->getLocalDeviceToken().str();
    int64_t const before = serviceRevision(device, token);
    ASSERT_GT(before, 0);

    {
        // The quit waits for the upload's reply as long as it may, then ends.
        FrozenService frozen(mService->pid());
        shell.terminate();
    }
    ASSERT_TRUE(waitUntil([&] { return serviceRevision(device, token) == before + 1; }, 120.0))
        << "the service did not take the quit's upload";
    int const port = mPort;
    mService->stop();

    // A launch with the service down: the game goes on where it was, and loses the focus again
    // and again.
    ASSERT_NO_FATAL_FAILURE(relaunchToThePlay(shell, "sync-reply-lost-offline"));
    EXPECT_FALSE(AccountRepository::Instance()->isServiceHoldingThisCopy());
    for (int loss = 0; loss < kFocusLosses; ++loss) {
        shell.app().resignActive();
        shell.frameForUnseen(0.2);
        shell.app().becomeActive();
        ASSERT_NO_FATAL_FAILURE(uploadsAnswered(shell)) << "focus loss " << loss;
    }
    // Back on the map, where the menu is (the game's end uploads once more, in vain).
    if (minetest::minePolicy(shell) != nullptr) {
        ASSERT_NO_FATAL_FAILURE(leaveMineFromItsPausedPage(shell));
        ASSERT_NO_FATAL_FAILURE(uploadsAnswered(shell));
    }
    EXPECT_EQ(AccountRepository::Instance()->uploadsKept(), 1u) << "only the quit's upload may be held";

    // The service back: "Sync With Remote".
    ASSERT_NO_FATAL_FAILURE(startService("127.0.0.1:" + std::to_string(port)));
    ProfileMenu* profile = nullptr;
    EXPECT_EQ(syncTitle(shell, profile), "Sync With Remote");
    ASSERT_NE(profile, nullptr);
    shell.screenshot("sync-reply-lost-service-back");
    tapView(shell, profile->syncButton());
    ASSERT_NO_FATAL_FAILURE(uploadsAnswered(shell));
    EXPECT_EQ(screenOf<AccountCopyChoiceController>(shell), nullptr) << "\"Choose Progress\" was asked";
    EXPECT_EQ(profile->syncButton()->titleForState(ui::ControlStateNormal), "Account Is Synced");
    shell.screenshot("sync-reply-lost-synced");
    EXPECT_EQ(serviceRevision(device, token), before + 2) << "the copy went on from the quit's";
    ASSERT_NO_FATAL_FAILURE(expectInStep(shell));
    closeMenu(shell);
    ASSERT_NO_FATAL_FAILURE(relaunchToThePlay(shell, "sync-reply-lost-launched-again"));
    ASSERT_NO_FATAL_FAILURE(expectInStep(shell));
}

} // namespace sync_across_quits
