// The Profile page left open while the account is taken away on another computer, against the real
// service (quelm-service on loopback), headless on the fixed step: this installation (X) made the
// account, uploaded it and shows "Account Is Synced"; then another installation (Y, its own device)
// signs in with the password, or the password is changed elsewhere. Nothing here asks the service
// meanwhile (the ticker is held off), so the page still says synced; then
//  - the window loses the focus and regains it, or
//  - a page opened from Profile ("Level Details") is left with its back button,
// and the page asks the service again: the button reads "Sync With Remote", enabled, and the
// password is asked for over the game, saying why. After a relaunch (the device token alone signs
// the requests in), the ticker's first poll after the move is refused and does the same while the
// page is open. Screenshots of each (QUELM_TEST_SCREENSHOTS keeps them).

#include "e2e/FirstLaunch/FlowSteps.h"
#include "e2e/Modes/RequiresBundle.h"

#include "Game/Accounts/AccountNotices.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/LocalAccountSave.h"
#include "Game/MainMenu/Profile/CharacterLevelSummaryView.h"
#include "Game/MainMenu/Profile/ProfileMenu.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/Ticker/Ticker.h"

#include <gtest/gtest.h>

#include <string>

namespace profile_account_taken_elsewhere {

using namespace quelm::test;

constexpr char const* kSynced = "Account Is Synced";
constexpr char const* kNotSynced = "Sync With Remote";

// How the account is taken away, and how the player comes back to the page.
enum class Elsewhere { SignedInWithThePassword, PasswordChanged };
enum class Back { FocusRegained, PageBackToTheFront };

class ProfileAccountTakenElsewhere : public FirstLaunchServiceTest
{
protected:
    static constexpr char const* kEmail = "idris@example.org";
    static constexpr char const* kPassword = "mossy-stair-4";
    static constexpr char const* kOtherDevice = "6a7b8c9d-0e1f-4a2b-9c3d-4e5f6a7b8c9d";

    void takenElsewhereThenBack(Elsewhere elsewhere, Back back, std::string const& shotName);

    // The account made on this installation (then, with `relaunched`, launched again: its requests
    // go with the device token alone) and uploaded; the ticker held off, so that no poll meets a
    // refusal unasked; Profile open, saying "Account Is Synced".
    void profileShownSynced(ShellHarness& shell, ProfileMenu*& profile, bool relaunched)
    {
        useService();
        shell.launch();
        ASSERT_NO_FATAL_FAILURE(createAccountOnTheSetupScreen(shell, "Idris", kEmail, kPassword));
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "no map";
        if (relaunched) {
            shell.relaunch();
            ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "no map";
        }
        Ticker* ticker = Ticker::Instance();
        ASSERT_NE(ticker, nullptr);
        ticker->setEnabled(false);
        shell.onGameThread([] { LocalAccountSave::save(); });
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] { return AccountRepository::Instance()->isServiceHoldingThisCopy(); }, kReplyBound));
        ASSERT_NO_FATAL_FAILURE(openProfile(shell, profile));
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return buttonTitle(profile) == kSynced; }, kReplyBound));
        EXPECT_FALSE(profile->syncButton()->isEnabled());
    }

    void signInOnTheOtherInstallation() const
    {
        auto const signedIn = signInOnAnotherInstallation(mPort, kOtherDevice, kEmail, kPassword);
        ASSERT_TRUE(signedIn);
        ASSERT_EQ(signedIn->status, 200);
    }

    void SetUp() override
    {
        QUELM_REQUIRE_BUNDLE();
        FirstLaunchServiceTest::SetUp();
    }

    static AccountEmailPasswordAuthController* passwordPrompt(ShellHarness& shell)
    {
        auto* prompt = screenOf<AccountEmailPasswordAuthController>(shell);
        return prompt && prompt->form() ? prompt : nullptr;
    }

    static std::string buttonTitle(ProfileMenu* profile)
    {
        return profile->syncButton() ? profile->syncButton()->titleForState(ui::ControlStateNormal) : "no button";
    }

    static VYUINavigationController* menuNavigation(ShellHarness& shell)
    {
        MainMenuHubViewController* hub = shell.app().getActiveMainMenu();
        return hub ? hub->getNavigationController() : nullptr;
    }
};

// X shows Profile synced; the account is taken away elsewhere; X comes back (`back`).
void ProfileAccountTakenElsewhere::takenElsewhereThenBack(Elsewhere elsewhere, Back back, std::string const& shotName)
{
    ShellHarness shell;
    ProfileMenu* profile = nullptr;
    ASSERT_NO_FATAL_FAILURE(profileShownSynced(shell, profile, false));
    AccountRepository* accounts = AccountRepository::Instance();
    if (back == Back::FocusRegained) {
        // The player goes to the other computer's window: the focus loss uploads the account, which
        // the service still takes.
        shell.app().resignActive();
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] { return accounts->uploadsInFlight() == 0 && accounts->isServiceHoldingThisCopy(); }, kReplyBound));
    } else {
        profile->itemSelectedInSection(1, 0);
        ASSERT_TRUE(shell.frameUntilUnseen([&] {
            VYUINavigationController* navigation = menuNavigation(shell);
            return navigation && dynamic_cast<CharacterLevelSummaryView*>(navigation->topViewController());
        })) << "Level Details did not open";
        shell.frameForUnseen(1.0);
    }

    if (elsewhere == Elsewhere::SignedInWithThePassword)
        ASSERT_NO_FATAL_FAILURE(signInOnTheOtherInstallation());
    else
        ASSERT_NO_FATAL_FAILURE(
            changePasswordElsewhere(mPort, PlayerAccount::getDeviceIdentifier(), kEmail, kPassword, "new-stair-5"));
    // Left alone, the page has nothing that tells it.
    shell.frameForUnseen(2.0);
    ASSERT_TRUE(shell.awaitTransfers());
    shell.frameForUnseen(0.5);
    EXPECT_EQ(passwordPrompt(shell), nullptr);
    EXPECT_EQ(buttonTitle(profile), kSynced) << "the page learnt it without asking";

    if (back == Back::FocusRegained) {
        shell.app().becomeActive();
    } else {
        tapButton(shell, "Profile");
        ASSERT_TRUE(shell.frameUntilUnseen([&] {
            VYUINavigationController* navigation = menuNavigation(shell);
            return navigation && navigation->topViewController() == profile;
        })) << "not back on Profile";
    }
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return buttonTitle(profile) == kNotSynced && passwordPrompt(shell) != nullptr; }, kReplyBound))
        << "button: " << buttonTitle(profile) << ", prompt: " << (passwordPrompt(shell) ? "yes" : "no");
    EXPECT_TRUE(profile->syncButton()->isEnabled());
    shell.frameForUnseen(1.0);
    shell.screenshot(shotName);
    std::string const why = elsewhere == Elsewhere::SignedInWithThePassword ? AccountNotices::kUsedElsewhereText
                                                                            : AccountNotices::kPasswordNeededText;
    EXPECT_EQ(passwordPrompt(shell)->form()->getMessageBasedOnViewType(),
              why + std::string(" Enter your password below to continue."));
    ASSERT_NE(passwordPrompt(shell)->form()->emailLabel(), nullptr);
    EXPECT_EQ(passwordPrompt(shell)->form()->emailLabel()->text(), kEmail);
}

TEST_F(ProfileAccountTakenElsewhere, SignedInElsewhereTheFocusRegainedAsksAgain)
{
    takenElsewhereThenBack(Elsewhere::SignedInWithThePassword, Back::FocusRegained, "profile-elsewhere-focus");
}

TEST_F(ProfileAccountTakenElsewhere, PasswordChangedElsewhereTheFocusRegainedAsksAgain)
{
    takenElsewhereThenBack(Elsewhere::PasswordChanged, Back::FocusRegained, "profile-password-changed-focus");
}

TEST_F(ProfileAccountTakenElsewhere, SignedInElsewhereBackFromLevelDetailsAsksAgain)
{
    takenElsewhereThenBack(Elsewhere::SignedInWithThePassword, Back::PageBackToTheFront, "profile-elsewhere-back");
}

// After a relaunch the game signs in with its device token alone: once the account moved, the
// ticker's next poll is refused, and Profile, open meanwhile, follows at once (the prompt over the
// game, the button no longer synced).
TEST_F(ProfileAccountTakenElsewhere, SignedInElsewhereARefusedPollWhileProfileIsOpenAsksAtOnce)
{
    ShellHarness shell;
    ProfileMenu* profile = nullptr;
    ASSERT_NO_FATAL_FAILURE(profileShownSynced(shell, profile, true));
    ASSERT_NO_FATAL_FAILURE(signInOnTheOtherInstallation());
    Ticker* ticker = Ticker::Instance();
    ticker->setEnabled(true);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return buttonTitle(profile) == kNotSynced && passwordPrompt(shell) != nullptr; }, kReplyBound))
        << "button: " << buttonTitle(profile) << ", prompt: " << (passwordPrompt(shell) ? "yes" : "no");
    shell.frameForUnseen(1.0);
    shell.screenshot("profile-elsewhere-poll-refused");
    EXPECT_EQ(passwordPrompt(shell)->form()->getMessageBasedOnViewType(),
              std::string(AccountNotices::kUsedElsewhereText) + " Enter your password below to continue.");
}

} // namespace profile_account_taken_elsewhere
