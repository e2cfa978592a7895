// The account paths a returning player takes, driven as a player drives them (taps and typed
// text on the real screens) against the real service on a loopback port, with the test keyring
// and, in the run named *WithoutAKeyring*, with none: a relaunch signs in with the device token
// and goes straight to the map; lost saves lead to "Retrieve Account", which tells a wrong
// password from a connection failure and keeps the local progress it finds intact; an e-mail
// another installation registered can be signed in to from the creation form; a game left in
// progress resumes after a retrieve. Screenshots of each screen are written for review.

#include "FlowSteps.h"
#include "e2e/Modes/Mine/MineDriver.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/BlockGame/Marathon/MarathonGameParameters.h"
#include "Game/BlockGame/Marathon/MarathonGameState.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/StartupMenus/AccountRegistration/AccountBrokenConnectionController.h"
#include "Game/StartupMenus/AccountRegistration/AccountCreateController.h"
#include "Game/StartupMenus/AccountRegistration/CharacterClassificationChoiceView.h"
#include "Host/Foundation/Paths.h"
#include "Host/Security/Keychain.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/Label.h"
#include "Platform/LoadingPanel.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace quelm::test;

namespace account_paths {

std::string const kEmail = "wren@example.org";
std::string const kPassword = "moss-and-5tone";

void typeInto(ShellHarness& shell, ui::TextField* field, std::string const& text)
{
    ASSERT_NE(field, nullptr);
    tapView(shell, field);
    ASSERT_TRUE(field->isFirstResponder());
    shell.host().input().text(text);
    shell.frame();
}

bool showsText(ui::View* view, std::string const& text)
{
    if (auto* label = dynamic_cast<ui::Label*>(view); label && label->text() == text && !label->isHidden())
        return true;
    for (ns::Ref<ui::View> const& child : view->subviews())
        if (showsText(child.get(), text))
            return true;
    return false;
}

// Whatever a run keeps of the account's credentials, in a keyring or in private files.
void forgetCredentials()
{
    for (char const* item :
         {AccountRepository::kEmailItem, AccountRepository::kPasswordItem, AccountRepository::kDeviceTokenItem}) {
        sec::Keychain::remove(item, ns::userStateDirectory());
        std::filesystem::remove(KeychainEntryWrapper::fallbackPathFor(item));
    }
}

void removeAccountSaves(ShellHarness& shell)
{
    for (auto const& entry : std::filesystem::directory_iterator(shell.home() / "Documents"))
        if (entry.path().filename().string().rfind("QuelmAccountData", 0) == 0)
            std::filesystem::remove(entry.path());
}

class AccountPaths : public FirstLaunchServiceTest
{
protected:
    void createAccount(ShellHarness& shell, std::string const& name, std::string const& email)
    {
        ASSERT_TRUE(shell.frameUntil([&] { return screenOf<AccountCreateController>(shell) != nullptr; }, kReplyBound))
            << "no account creation screen";
        shell.frameFor(1.0);
        AccountCreateController* create = screenOf<AccountCreateController>(shell);
        tapView(shell, create->choiceView()->subviews()[1].get());
        typeInto(shell, create->nameField(), name);
        typeInto(shell, create->emailField(), email);
        typeInto(shell, create->passwordField(), kPassword);
        typeInto(shell, create->passwordConfField(), kPassword);
        tapButton(shell, "Submit");
    }
    void createAndReachTheMap(ShellHarness& shell)
    {
        useService();
        shell.launch();
        createAccount(shell, "Wren", kEmail);
        ASSERT_TRUE(shell.frameUntil([&] { return onTheMap(shell); }, kReplyBound)) << "the map was not reached";
    }
    // The relaunch reaches the map; whether an account screen showed on the way.
    bool relaunchToTheMap(ShellHarness& shell)
    {
        bool sawAccountScreen = false;
        shell.relaunch();
        bool const reached = shell.frameUntil(
            [&] {
                sawAccountScreen |= screenOf<AccountCreateController>(shell) != nullptr ||
                                    screenOf<AccountEmailPasswordAuthController>(shell) != nullptr ||
                                    screenOf<AccountBrokenConnectionController>(shell) != nullptr;
                return onTheMap(shell);
            },
            kReplyBound);
        EXPECT_TRUE(reached) << "the relaunch did not reach the map";
        return sawAccountScreen;
    }
    AccountEmailPasswordAuthController* retrieveForm(ShellHarness& shell)
    {
        AccountEmailPasswordAuthController* retrieve = nullptr;
        bool const shown = shell.frameUntil(
            [&] {
                retrieve = screenOf<AccountEmailPasswordAuthController>(shell);
                return (retrieve && retrieve->form()) || screenOf<AccountBrokenConnectionController>(shell);
            },
            kReplyBound);
        EXPECT_TRUE(shown) << "neither the retrieve form nor the connection page";
        EXPECT_EQ(screenOf<AccountBrokenConnectionController>(shell), nullptr) << "the connection page, not the form";
        shell.frameFor(1.0); // the screen has slid in
        return retrieve && retrieve->form() ? retrieve : nullptr;
    }
    // Types the password (and the e-mail where the form asks for it) and submits.
    void submitRetrieve(ShellHarness& shell, AccountEmailPasswordAuthController* retrieve, std::string const& password)
    {
        EmailPasswordView* form = retrieve->form();
        if (form->emailField() && form->emailField()->text().empty())
            typeInto(shell, form->emailField(), kEmail);
        form->passwordField()->setText("");
        typeInto(shell, form->passwordField(), password);
        tapButton(shell, "Submit");
    }
    std::string serviceAccount()
    {
        httplib::Client client("127.0.0.1", mPort);
        client.set_basic_auth(kEmail, kPassword);
        auto reply = client.Get(("/accounts/" + PlayerAccount::getDeviceIdentifier() + "/init_account.xml").c_str());
        return reply && reply->status == 200 ? reply->body : "no reply";
    }
};

// Run with the session bus pointing nowhere: the device token kept in a private file signs the
// next launch in; nothing is asked and no pop-up covers the map; the password is in no file.
TEST_F(AccountPaths, WithoutAKeyringTheNextLaunchGoesStraightToTheMap)
{
    ShellHarness shell;
    createAndReachTheMap(shell);
    if (AccountRepository::isKeychainAvailable())
        GTEST_SKIP() << "a keyring answers here";
    shell.frameFor(1.0);
    shell.screenshot("no-keyring-map-after-creation");
    std::filesystem::path const tokenFile = KeychainEntryWrapper::fallbackPathFor(AccountRepository::kDeviceTokenItem);
    ASSERT_TRUE(std::filesystem::is_regular_file(tokenFile));
    EXPECT_EQ(std::filesystem::status(tokenFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    EXPECT_FALSE(relaunchToTheMap(shell)) << "an account screen showed";
    shell.frameFor(1.0);
    shell.screenshot("no-keyring-relaunch-map");
    EXPECT_EQ(AccountRepository::Instance()->getLocalAccount()->getCharacter()->getCharacterName().str(), "Wren");
    EXPECT_EQ(AccountRepository::Instance()->getLocalEmail().str(), kEmail);
    shell.terminate();
    for (auto const& entry : std::filesystem::recursive_directory_iterator(shell.home())) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(kPassword), std::string::npos) << entry.path();
    }
}

// Saves lost, the service knows the device (status 4): "Retrieve Account" asks for the password,
// with or without a device token the service takes. A wrong password is told as such (never as
// a connection failure); the right one reaches the map.
TEST_F(AccountPaths, LostSavesLeadToRetrieveAccountWhichTellsAWrongPasswordApart)
{
    ShellHarness shell;
    createAndReachTheMap(shell);
    for (bool const keepToken : {true, false}) {
        SCOPED_TRACE(keepToken ? "token kept" : "token lost too");
        shell.terminate();
        removeAccountSaves(shell);
        if (!keepToken)
            forgetCredentials();
        shell.relaunch();
        AccountEmailPasswordAuthController* retrieve = retrieveForm(shell);
        ASSERT_NE(retrieve, nullptr);
        shell.frameFor(1.0);
        shell.screenshot(keepToken ? "retrieve-with-token" : "retrieve-without-token");

        submitRetrieve(shell, retrieve, "not-the-password");
        ASSERT_TRUE(shell.frameUntil(
            [&] {
                return showsText(shell.app().getMainView(), AccountEmailPasswordAuthController::kWrongPasswordNotice) ||
                       screenOf<AccountBrokenConnectionController>(shell) != nullptr;
            },
            kReplyBound));
        shell.frameFor(0.5);
        shell.screenshot(keepToken ? "retrieve-wrong-password" : "retrieve-wrong-password-without-token");
        ASSERT_EQ(screenOf<AccountBrokenConnectionController>(shell), nullptr) << "a refusal shown as no connection";
        ASSERT_EQ(screenOf<AccountEmailPasswordAuthController>(shell), retrieve);

        submitRetrieve(shell, retrieve, kPassword);
        ASSERT_TRUE(shell.frameUntil([&] { return onTheMap(shell); }, kReplyBound)) << "the map was not reached";
        EXPECT_EQ(AccountRepository::Instance()->getLocalAccount()->getCharacter()->getCharacterName().str(), "Wren");
        EXPECT_TRUE(AccountRepository::Instance()->hasLocalCredentials());
    }
}

// A retrieve that gets no answer opens the connection page with "Retry", which goes back to the
// form once the service answers again.
TEST_F(AccountPaths, ARetrieveWithoutAnAnswerOffersRetry)
{
    ShellHarness shell;
    createAndReachTheMap(shell);
    shell.terminate();
    removeAccountSaves(shell);
    forgetCredentials();
    shell.relaunch();
    AccountEmailPasswordAuthController* retrieve = retrieveForm(shell);
    ASSERT_NE(retrieve, nullptr);
    int const port = mPort;
    mService->stop();
    submitRetrieve(shell, retrieve, kPassword);
    ASSERT_TRUE(
        shell.frameUntil([&] { return screenOf<AccountBrokenConnectionController>(shell) != nullptr; }, kReplyBound))
        << "no connection page";
    shell.frameFor(1.0);
    shell.screenshot("retrieve-no-answer");
    startService("127.0.0.1:" + std::to_string(port));
    tapButton(shell, "Retry");
    retrieve = retrieveForm(shell);
    ASSERT_NE(retrieve, nullptr);
    submitRetrieve(shell, retrieve, kPassword);
    ASSERT_TRUE(shell.frameUntil([&] { return onTheMap(shell); }, kReplyBound)) << "the map was not reached";
}

// Progress made while the service does not answer survives every way back in: a plain relaunch,
// a relaunch while the service is down, and a retrieve after the credentials were lost, which
// keeps the local account and hands it to the service.
TEST_F(AccountPaths, ProgressMadeOfflineSurvivesEveryRelaunchPath)
{
    ShellHarness shell;
    createAndReachTheMap(shell);
    int const port = mPort;
    mService->stop();
    shell.onGameThread([] {
        onPointer<CharacterDescriptor> character = AccountRepository::localAccountIfAny()->getCharacter();
        character->setHintViewed(7);
        character->setHintViewed(11);
    });
    ASSERT_TRUE(AccountRepository::Instance()->writeAccountFile());
    auto progressKept = [] {
        PlayerAccount* account = AccountRepository::localAccountIfAny();
        return account && account->getCharacter()->getViewedHints() == std::vector<int>{7, 11};
    };

    EXPECT_FALSE(relaunchToTheMap(shell)) << "offline, a complete account plays";
    EXPECT_TRUE(progressKept());
    startService("127.0.0.1:" + std::to_string(port));
    useService();
    EXPECT_FALSE(relaunchToTheMap(shell));
    EXPECT_TRUE(progressKept());

    shell.terminate();
    forgetCredentials();
    shell.relaunch();
    AccountEmailPasswordAuthController* retrieve = retrieveForm(shell);
    ASSERT_NE(retrieve, nullptr);
    submitRetrieve(shell, retrieve, kPassword);
    ASSERT_TRUE(shell.frameUntil([&] { return onTheMap(shell); }, kReplyBound)) << "the map was not reached";
    EXPECT_TRUE(progressKept()) << "the retrieve replaced the local account";
    ASSERT_TRUE(
        shell.frameUntil([&] { return AccountRepository::Instance()->isRemoteAccountUptodateNow(); }, kReplyBound))
        << "the kept account was not uploaded";
    std::string const uploaded = serviceAccount();
    EXPECT_NE(uploaded.find("11"), std::string::npos) << uploaded;
}

// A new installation whose player already has an account: the creation refused for the e-mail
// offers to sign in with the e-mail and password just typed, and that reaches the account.
TEST_F(AccountPaths, ATakenEmailOffersToSignInToItsAccount)
{
    {
        httplib::Client client("127.0.0.1", mPort);
        httplib::Params form{{"device_identifier", "7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
                             {"character_classification_id", "1"},
                             {"name", "Wren"},
                             {"email", kEmail},
                             {"password", kPassword}};
        auto reply = client.Post("/accounts.xml", form);
        ASSERT_TRUE(reply);
        ASSERT_NE(reply->body.find("<was_account_saved>1<"), std::string::npos) << reply->body;
    }
    ShellHarness shell;
    useService();
    shell.launch();
    createAccount(shell, "Another", kEmail);
    ASSERT_TRUE(shell.frameUntil([&] { return findButtonTitled(shell.app().getMainView(), "Sign In") != nullptr; },
                                 kReplyBound))
        << "the refusal offers no sign-in";
    shell.frameFor(0.5);
    shell.screenshot("email-taken-sign-in");
    tapButton(shell, "Sign In");
    ASSERT_TRUE(shell.frameUntil([&] { return onTheMap(shell); }, kReplyBound)) << "the map was not reached";
    shell.frameFor(1.0);
    shell.screenshot("email-taken-signed-in-map");
    EXPECT_EQ(AccountRepository::Instance()->getLocalAccount()->getCharacter()->getCharacterName().str(), "Wren");
    EXPECT_TRUE(AccountRepository::Instance()->hasLocalCredentials());
    EXPECT_FALSE(relaunchToTheMap(shell)) << "the next launch asked again";
}

// A Mine game left paused when the player quit: after a retrieve (the credentials were lost),
// the game resumes through its loading panel, whose "Tap to Continue" answers, and no pop-up
// pauses the game under the panel.
TEST_F(AccountPaths, AMineGameInProgressResumesAfterARetrieve)
{
    ShellHarness shell;
    createAndReachTheMap(shell);
    ASSERT_TRUE(shell.frameUntil([&] { return MapView::framesDrawn() > 3; })) << "map not shown";
    shell.frameFor(1.0);
    shell.screenshot("first-map-after-creation");
    // The Mine's "Begin Mining" (its place on the map waits behind the first launch's tutorials).
    FrontController::startFullScreenGameWithState(
        ObjectFactoryRegistrarcreateMarathonGameState::sAutoRegistrar,
        onPointer<ObjectFactory::IParameters>(new MarathonGameParameters(0, true, true)), kMarathonGameMode);
    ASSERT_TRUE(shell.frameUntil([&] { return LoadingPanel::count() == 1; })) << "no loading panel";
    for (int attempt = 0; attempt < 40 && LoadingPanel::count() != 0; ++attempt) {
        shell.frameFor(0.5);
        shell.tap(160, 240);
    }
    ASSERT_TRUE(shell.frameUntil([&] { return minetest::minePolicy(shell) != nullptr; })) << "the Mine did not start";
    shell.frameFor(1.0);
    shell.screenshot("mine-before-quit");
    shell.terminate(); // Ctrl+Q in a window (the first Mine game's tutorial is up: no pause page)

    forgetCredentials();
    shell.relaunch();
    AccountEmailPasswordAuthController* retrieve = retrieveForm(shell);
    ASSERT_NE(retrieve, nullptr);
    submitRetrieve(shell, retrieve, kPassword);
    bool const loading = shell.frameUntil([&] { return LoadingPanel::count() == 1; }, kReplyBound);
    shell.screenshot("retrieve-resumes-mine-loading");
    ASSERT_TRUE(loading) << "the game in progress did not load";
    shell.frameFor(1.0);
    shell.screenshot("retrieve-resumes-mine-loading");
    for (int attempt = 0; attempt < 40 && LoadingPanel::count() != 0; ++attempt) {
        shell.frameFor(0.5);
        shell.tap(160, 240);
    }
    EXPECT_EQ(LoadingPanel::count(), 0) << "\"Tap to Continue\" did not answer";
    ASSERT_TRUE(shell.frameUntil([&] { return minetest::minePolicy(shell) != nullptr; }, 30))
        << "the Mine did not resume";
    shell.frameFor(1.0);
    shell.screenshot("retrieve-resumed-mine");
}

} // namespace account_paths
