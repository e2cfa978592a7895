// The Profile page left open while the account is taken away on another computer, against the real
// service (quelm-service on loopback), headless on the fixed step: this installation (X) made the
// account, uploaded it and shows "Account Is Synced"; then another installation (Y, its own device)
// signs in with the password, or the password is changed elsewhere. Nothing here asks the service
// meanwhile (the ticker is held off), so the page still says synced; then
//  - the window loses the focus and regains it, or
//  - a page opened from Profile ("Level Details") is left with its back button,
// and the page asks the service again: the button reads "Sync With Remote", enabled, and the
// password is asked for over the game, saying why. Screenshots of each (QUELM_TEST_SCREENSHOTS
// keeps them).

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
    void takenElsewhereThenBack(Elsewhere elsewhere, Back back, std::string const& shotName);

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
    std::string const email = "idris@example.org";
    std::string const password = "mossy-stair-4";
    std::string const otherDevice = "6a7b8c9d-0e1f-4a2b-9c3d-4e5f6a7b8c9d";
    ShellHarness shell;
    useService();
    shell.launch();
    ASSERT_NO_FATAL_FAILURE(createAccountOnTheSetupScreen(shell, "Idris", email, password));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound)) << "no map";
    // No poll meets the refusal first: what brings it is what is tried here.
    Ticker* ticker = Ticker::Instance();
    ASSERT_NE(ticker, nullptr);
    ticker->setEnabled(false);
    AccountRepository* accounts = AccountRepository::Instance();
    shell.onGameThread([] { LocalAccountSave::save(); });
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return accounts->isServiceHoldingThisCopy(); }, kReplyBound));

    ProfileMenu* profile = nullptr;
    ASSERT_NO_FATAL_FAILURE(openProfile(shell, profile));
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return buttonTitle(profile) == kSynced; }, kReplyBound));
    EXPECT_FALSE(profile->syncButton()->isEnabled());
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

    if (elsewhere == Elsewhere::SignedInWithThePassword) {
        auto const signedIn = signInOnAnotherInstallation(mPort, otherDevice, email, password);
        ASSERT_TRUE(signedIn);
        ASSERT_EQ(signedIn->status, 200);
    } else {
        ASSERT_NO_FATAL_FAILURE(
            changePasswordElsewhere(mPort, PlayerAccount::getDeviceIdentifier(), email, password, "new-stair-5"));
    }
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
    EXPECT_EQ(passwordPrompt(shell)->form()->emailLabel()->text(), email);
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

} // namespace profile_account_taken_elsewhere
