// The account paths a returning player takes, driven as a player drives them (taps and typed
// text on the real screens) against the real service on a loopback port, with the test keyring
// and, in the run named *WithoutAKeyring*, with none: a relaunch signs in with the device token
// and goes straight to the map; lost saves lead to "Retrieve Account", which tells a wrong
// password from a connection failure and keeps the local progress it finds intact; an e-mail
// another installation registered can be signed in to from the creation form; a game left in
// progress resumes after a retrieve. Screenshots of each screen are written for review.

#include "FlowSteps.h"
#include "e2e/Modes/Mine/MineDriver.h"

#include "Game/Accounts/AccountReplies.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/DeviceIdentifier.h"
#include "Game/Accounts/KeychainEntryWrapper.h"
#include "Game/BlockGame/Marathon/MarathonGameParameters.h"
#include "Game/BlockGame/Marathon/MarathonGameState.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteLabel.h"
#include "Game/Menus/CustomUI/UILiteWrapperView.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordSetupController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountIdentifiedPromptController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/EmailPasswordView.h"
#include "Game/StartupMenus/AccountRegistration/AccountBrokenConnectionController.h"
#include "Game/StartupMenus/AccountRegistration/AccountCreateController.h"
#include "Game/StartupMenus/AccountRegistration/AccountInformationController.h"
#include "Game/StartupMenus/AccountRegistration/CharacterClassificationChoiceView.h"
#include "Host/Foundation/Paths.h"
#include "Host/Foundation/UserDefaults.h"
#include "Host/Security/Keychain.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/Pasteboard.h"
#include "Platform/LoadingPanel.h"
#include "support/service/LoopbackClient.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using namespace quelm::test;

namespace account_paths {

std::string const kEmail = "wren@example.org";
std::string const kPassword = "moss-and-5tone";

// Whatever a run keeps of the account's credentials, in a keyring or in private files.
void forgetCredentials()
{
    for (char const* item :
         {AccountRepository::kEmailItem, AccountRepository::kPasswordItem, AccountRepository::kDeviceTokenItem}) {
        sec::Keychain::remove(item, ns::userStateDirectory());
        std::filesystem::remove(KeychainEntryWrapper::fallbackPathFor(item));
    }
}

// Credentials the service no longer takes, as after a password changed elsewhere: another device
// token and, where a keyring keeps one, another password.
void plantRefusedCredentials()
{
    KeychainEntryWrapper(AccountRepository::kDeviceTokenItem, KeychainEntryWrapper::Fallback::PrivateFile)
        .setData(onRetainedPtr<NSString>(std::string(64, '0')));
    KeychainEntryWrapper(AccountRepository::kPasswordItem).setData(onRetainedPtr<NSString>("not-the-password"));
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
    // The player's account, made on the service from another installation.
    void createTheAccountOnAnotherDevice()
    {
        httplib::Client client = quelm::test::loopbackClient(mPort);
        httplib::Params form{{"device_identifier", "7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
                             {"character_classification_id", "1"},
                             {"name", "Wren"},
                             {"email", kEmail},
                             {"password", kPassword}};
        auto reply = client.Post("/accounts.xml", form);
        ASSERT_TRUE(reply);
        ASSERT_NE(reply->body.find("<was_account_saved>1<"), std::string::npos) << reply->body;
    }

    void createAndReachTheMap(ShellHarness& shell)
    {
        useService();
        shell.launch();
        createAccountOnTheSetupScreen(shell, "Wren", kEmail, kPassword);
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
            << "the map was not reached";
    }
    // The map, reached after a request of the form got no answer: whether the connection page
    // showed, offered "Retry", and "Retry" (tapped once the service answers again) went on.
    void retryOnceTheServiceAnswers(ShellHarness& shell, char const* shot)
    {
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] { return screenOf<AccountBrokenConnectionController>(shell) != nullptr; }, kReplyBound))
            << "no connection page";
        shell.frameForUnseen(1.0);
        shell.screenshot(shot);
        ASSERT_NE(findButtonTitled(shell.app().getMainView(), "Retry"), nullptr) << "the page offers no \"Retry\"";
        startService("127.0.0.1:" + std::to_string(mStoppedPort));
        tapButton(shell, "Retry");
    }
    // Stops the service; retryOnceTheServiceAnswers starts it again on the same port.
    void stopService()
    {
        mStoppedPort = mPort;
        mService->stop();
    }
    // A refusal's notice is up in a pop-up over the same screen, never the connection page; "OK"
    // closes it.
    void expectRefusalNotice(ShellHarness& shell, std::string const& notice, char const* shot)
    {
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] {
                return showsText(shell.app().getMainView(), notice) ||
                       screenOf<AccountBrokenConnectionController>(shell) != nullptr;
            },
            kReplyBound))
            << "neither the notice nor the connection page";
        shell.frameForUnseen(0.5);
        shell.screenshot(shot);
        ASSERT_EQ(screenOf<AccountBrokenConnectionController>(shell), nullptr) << "a refusal shown as no connection";
        tapButton(shell, "OK");
        shell.frameForUnseen(0.5);
        EXPECT_FALSE(showsText(shell.app().getMainView(), notice));
    }
    // Another installation signs in with the account's e-mail and password: this one's token is
    // revoked and its next status check recognises the character (status 2).
    void anotherInstallationTakesTheAccount()
    {
        httplib::Client client = quelm::test::loopbackClient(mPort);
        client.set_basic_auth(kEmail, kPassword);
        auto reply = client.Get("/accounts/0b1c2d3e-4f50-4617-8293-a4b5c6d7e8f9/init_account.xml");
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
    }
    // The recognised character's card with its "Yes", or the connection page.
    AccountIdentifiedPromptController* promptWithCard(ShellHarness& shell)
    {
        bool const shown = shell.frameUntilAnsweredUnseen(
            [&] {
                return (screenOf<AccountIdentifiedPromptController>(shell) &&
                        findButtonTitled(shell.app().getMainView(), "Yes")) ||
                       screenOf<AccountBrokenConnectionController>(shell);
            },
            kReplyBound);
        EXPECT_TRUE(shown) << "neither the card nor the connection page";
        EXPECT_EQ(screenOf<AccountBrokenConnectionController>(shell), nullptr) << "the connection page, not the card";
        shell.frameForUnseen(1.0);
        return findButtonTitled(shell.app().getMainView(), "Yes") ? screenOf<AccountIdentifiedPromptController>(shell)
                                                                  : nullptr;
    }
    // Under the name, the card shows the level as the Profile card does: the title beside its
    // 30 x 30 icon, over "Level 0"; not the class's name.
    static void expectTheLevelTitleUnderTheName(AccountIdentifiedPromptController* prompt, std::string const& title)
    {
        std::vector<UILiteView*> parts;
        std::function<void(UILiteView*)> const liteParts = [&](UILiteView* lite) {
            parts.push_back(lite);
            for (ns::Ref<UILiteView> const& child : lite->children())
                liteParts(child.get());
        };
        std::function<void(ui::View*)> const hosted = [&](ui::View* view) {
            if (auto* wrapper = dynamic_cast<UILiteWrapperView*>(view); wrapper && wrapper->getLiteView())
                liteParts(wrapper->getLiteView());
            for (ns::Ref<ui::View> const& child : view->subviews())
                hosted(child.get());
        };
        hosted(prompt->view());
        auto const labelled = [&](std::string const& text) -> UILiteLabel* {
            for (UILiteView* part : parts)
                if (auto* label = dynamic_cast<UILiteLabel*>(part); label && label->text() == text)
                    return label;
            return nullptr;
        };
        UILiteLabel* titleLabel = labelled(title);
        ASSERT_NE(titleLabel, nullptr) << "no level title";
        EXPECT_NE(labelled("Level 0"), nullptr);
        bool iconBeside = false;
        for (UILiteView* part : parts)
            if (auto* icon = dynamic_cast<UILiteImageView*>(part); icon && icon->image())
                iconBeside |=
                    icon->frame() == ui::Rect(titleLabel->frame().x() - 35, titleLabel->frame().y() + 2, 30, 30);
        EXPECT_TRUE(iconBeside) << "no 30 x 30 icon beside the title";
        onPointer<CharacterClassification> const classification =
            AccountRepository::Instance()->getLocalAccount()->getCharacter()->getCharacterClassification();
        ASSERT_TRUE(classification);
        EXPECT_FALSE(showsText(prompt->view(), classification->getName().str())) << "the class's name shows";
    }
    // "Retrieve Account" is on top, never the connection page.
    void expectRetrieveAccount(ShellHarness& shell, char const* shot)
    {
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return retrieveFormOrConnectionPage(shell); }, kReplyBound))
            << "neither the retrieve form nor the connection page";
        shell.frameForUnseen(1.0);
        shell.screenshot(shot);
        EXPECT_EQ(screenOf<AccountBrokenConnectionController>(shell), nullptr) << "a refusal shown as no connection";
        EXPECT_NE(screenOf<AccountEmailPasswordAuthController>(shell), nullptr);
    }
    // The local character loses its name (a character not set up), kept in the save file.
    void forgetTheCharacterName(ShellHarness& shell)
    {
        shell.onGameThread([] {
            AccountRepository::localAccountIfAny()->getCharacter()->setCharacterName(onRetainedPtr<NSString>(""));
        });
        ASSERT_TRUE(AccountRepository::Instance()->writeAccountFile());
    }

    int mStoppedPort = 0;

    // The relaunch reaches the map; whether an account screen showed on the way.
    bool relaunchToTheMap(ShellHarness& shell)
    {
        bool sawAccountScreen = false;
        shell.relaunch();
        bool const reached = shell.frameUntilAnsweredUnseen(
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
        bool const shown = shell.frameUntilAnsweredUnseen(
            [&] {
                retrieve = screenOf<AccountEmailPasswordAuthController>(shell);
                return (retrieve && retrieve->form()) || screenOf<AccountBrokenConnectionController>(shell);
            },
            kReplyBound);
        EXPECT_TRUE(shown) << "neither the retrieve form nor the connection page";
        EXPECT_EQ(screenOf<AccountBrokenConnectionController>(shell), nullptr) << "the connection page, not the form";
        shell.frameForUnseen(1.0); // the screen has slid in
        return retrieve && retrieve->form() ? retrieve : nullptr;
    }
    // Types the password (and the e-mail where the form asks for it) and submits.
    void submitRetrieve(ShellHarness& shell, AccountEmailPasswordAuthController* retrieve, std::string const& password)
    {
        EmailPasswordView* form = retrieve->form();
        if (form->emailField() && form->emailField()->text().empty())
            typeIntoField(shell, form->emailField(), kEmail);
        form->passwordField()->setText("");
        typeIntoField(shell, form->passwordField(), password);
        tapButton(shell, "Submit");
    }
    std::string serviceAccount()
    {
        httplib::Client client = quelm::test::loopbackClient(mPort);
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
    shell.frameForUnseen(1.0);
    shell.screenshot("no-keyring-map-after-creation");
    std::filesystem::path const tokenFile = KeychainEntryWrapper::fallbackPathFor(AccountRepository::kDeviceTokenItem);
    ASSERT_TRUE(std::filesystem::is_regular_file(tokenFile));
    EXPECT_EQ(std::filesystem::status(tokenFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    EXPECT_FALSE(relaunchToTheMap(shell)) << "an account screen showed";
    shell.frameForUnseen(1.0);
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
        shell.frameForUnseen(1.0);
        shell.screenshot(keepToken ? "retrieve-with-token" : "retrieve-without-token");

        submitRetrieve(shell, retrieve, "not-the-password");
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] {
                return showsText(shell.app().getMainView(), AccountEmailPasswordAuthController::kWrongPasswordNotice) ||
                       screenOf<AccountBrokenConnectionController>(shell) != nullptr;
            },
            kReplyBound));
        shell.frameForUnseen(0.5);
        shell.screenshot(keepToken ? "retrieve-wrong-password" : "retrieve-wrong-password-without-token");
        ASSERT_EQ(screenOf<AccountBrokenConnectionController>(shell), nullptr) << "a refusal shown as no connection";
        ASSERT_EQ(screenOf<AccountEmailPasswordAuthController>(shell), retrieve);

        submitRetrieve(shell, retrieve, kPassword);
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
            << "the map was not reached";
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
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return screenOf<AccountBrokenConnectionController>(shell) != nullptr; }, kReplyBound))
        << "no connection page";
    shell.frameForUnseen(1.0);
    shell.screenshot("retrieve-no-answer");
    startService("127.0.0.1:" + std::to_string(port));
    tapButton(shell, "Retry");
    retrieve = retrieveForm(shell);
    ASSERT_NE(retrieve, nullptr);
    submitRetrieve(shell, retrieve, kPassword);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
        << "the map was not reached";
}

// The setup form's two requests, the creation and the sign-in its taken-e-mail refusal offers:
// a refusal by the service (a password holding a NUL byte, 400; a wrong password, 401) shows the
// request's notice over the form; no answer opens the connection page, whose "Retry", once the
// service answers again, sends the request again and reaches the map.
TEST_F(AccountPaths, TheSetupFormTellsARefusalFromNoAnswer)
{
    ASSERT_NO_FATAL_FAILURE(createTheAccountOnAnotherDevice());
    struct Case
    {
        char const* name;
        bool signIn;   // the sign-in offered for the taken e-mail, else the creation
        bool answered; // the service answers (with a refusal)
    };
    ShellHarness shell;
    useService();
    bool launched = false;
    for (Case const& c : {Case{"Ashby", false, true}, Case{"Birch", false, false}, Case{"Cedar", true, true},
                          Case{"Dogwood", true, false}}) {
        SCOPED_TRACE(c.name);
        std::string const shot =
            std::string("setup-") + (c.signIn ? "sign-in-" : "create-") + (c.answered ? "refused" : "no-answer");
        // Each case a new installation: no saves, no credentials, a device of its own.
        if (launched) {
            shell.terminate();
            removeAccountSaves(shell);
            forgetCredentials();
        }
        // (The process's defaults are read once, from the first test's home: the value in memory
        // is the one the game reads.)
        ns::UserDefaults::standard().setString(DeviceIdentifier::makeRandomUuid(), DeviceIdentifier::kDefaultsKey);
        if (launched)
            shell.relaunch();
        else
            shell.launch();
        launched = true;
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return screenOf<AccountCreateController>(shell) != nullptr; },
                                                   kReplyBound));
        shell.frameForUnseen(1.0);
        AccountCreateController* create = screenOf<AccountCreateController>(shell);
        tapView(shell, create->choiceView()->subviews()[1].get());
        typeIntoField(shell, create->nameField(), c.name);
        typeIntoField(shell, create->emailField(), c.signIn ? kEmail : std::string(c.name) + "@example.org");
        if (!c.signIn && c.answered) {
            // Pasted with a NUL byte in it: the service refuses the form.
            ui::Pasteboard::setText(std::string("moss\0and-5tone", 14));
            for (ui::TextField* field : {create->passwordField(), create->passwordConfField()}) {
                tapView(shell, field);
                shell.host().input().keyDown(ui::Key::V, false, ui::KeyModifiers{false, true});
                shell.host().input().keyUp(ui::Key::V);
                shell.frame();
            }
            ASSERT_EQ(create->passwordField()->text().size(), 14u);
        } else {
            std::string const password = c.signIn && c.answered ? "not-the-password" : kPassword;
            typeIntoField(shell, create->passwordField(), password);
            typeIntoField(shell, create->passwordConfField(), password);
        }
        if (!c.signIn && !c.answered)
            stopService();
        tapButton(shell, "Submit");
        if (c.signIn) {
            ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
                [&] { return findButtonTitled(shell.app().getMainView(), "Sign In") != nullptr; }, kReplyBound))
                << "the refusal offers no sign-in";
            shell.frameForUnseen(0.5);
            if (!c.answered)
                stopService();
            tapButton(shell, "Sign In");
        }
        if (c.answered) {
            expectRefusalNotice(
                shell, c.signIn ? AccountCreateController::kSignInRefusedText : AccountReplies::emailStatusText(0),
                shot.c_str());
            EXPECT_TRUE(create->nameField()->isEnabled()) << "the form is left unusable";
            EXPECT_EQ(AccountRepository::Instance()->getLocalAccount(), nullptr);
            continue;
        }
        retryOnceTheServiceAnswers(shell, shot.c_str());
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
            << "\"Retry\" did not go on";
        EXPECT_EQ(AccountRepository::Instance()->getLocalAccount()->getCharacter()->getCharacterName().str(),
                  c.signIn ? "Wren" : c.name);
    }
}

// "Character Setup" (a local character without a name, after the status check): the renaming
// refused for credentials the service no longer takes (since the status check) shows its notice
// over the screen; with no
// answer the connection page's "Retry" renames once the service answers again and reaches the map.
TEST_F(AccountPaths, TheCharacterSetupTellsARefusalFromNoAnswer)
{
    ShellHarness shell;
    createAndReachTheMap(shell);
    for (bool const answered : {false, true}) {
        SCOPED_TRACE(answered ? "refused" : "no answer");
        forgetTheCharacterName(shell);
        shell.terminate();
        shell.relaunch();
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] { return screenOf<AccountInformationController>(shell) != nullptr; }, kReplyBound))
            << "no character setup";
        shell.frameForUnseen(1.0);
        // Refused after the status check took them (a token planted before the launch is told
        // apart there, and leads to "Retrieve Account").
        if (answered) {
            AccountRepository* accounts = AccountRepository::Instance();
            accounts->saveLocalDeviceToken(onRetainedPtr<NSString>(std::string(64, '0')));
            accounts->saveLocalEmailAndPassword(accounts->getLocalEmail(), onRetainedPtr<NSString>("not-the-password"));
        }
        AccountInformationController* setup = screenOf<AccountInformationController>(shell);
        tapView(shell, setup->choiceView()->subviews()[1].get());
        typeIntoField(shell, setup->nameField(), "Wren");
        if (!answered)
            stopService();
        tapButton(shell, "Submit");
        if (answered) {
            expectRefusalNotice(shell, AccountScreenParts::kRefusedCredentialsNotice, "character-setup-refused");
            EXPECT_TRUE(setup->nameField()->isEnabled()) << "the name field is left unusable";
            continue;
        }
        retryOnceTheServiceAnswers(shell, "character-setup-no-answer");
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
            << "\"Retry\" did not go on";
        EXPECT_TRUE(AccountRepository::Instance()->getLocalAccount()->isCharacterSetup());
    }
}

// "Authenticated!" (another installation took the account): the summary or the download refused
// leads to "Retrieve Account", never to the connection page; with no answer the connection page's
// "Retry" asks again once the service answers, and goes on.
TEST_F(AccountPaths, TheRecognisedCharacterPromptTellsARefusalFromNoAnswer)
{
    ShellHarness shell;
    createAndReachTheMap(shell);

    // "Yes" without an answer; "Retry" downloads once the service answers: with the keyring's
    // e-mail and password the account comes back; without them the service asks for them.
    shell.terminate();
    anotherInstallationTakesTheAccount();
    shell.relaunch();
    AccountIdentifiedPromptController* prompt = promptWithCard(shell);
    ASSERT_NE(prompt, nullptr);
    shell.screenshot("prompt-card");
    ASSERT_NO_FATAL_FAILURE(expectTheLevelTitleUnderTheName(prompt, "Neophyte"));
    stopService();
    tapButton(shell, "Yes");
    retryOnceTheServiceAnswers(shell, "prompt-download-no-answer");
    if (AccountRepository::isKeychainAvailable()) {
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] {
                auto* setup = screenOf<AccountEmailPasswordSetupController>(shell);
                return (setup && setup->form()) || screenOf<AccountBrokenConnectionController>(shell);
            },
            kReplyBound));
        EXPECT_EQ(screenOf<AccountBrokenConnectionController>(shell), nullptr);
    } else {
        expectRetrieveAccount(shell, "prompt-download-retried-without-keyring");
    }

    // "Yes" refused (the stored password is no longer the account's).
    shell.terminate();
    anotherInstallationTakesTheAccount();
    plantRefusedCredentials();
    shell.relaunch();
    ASSERT_NE(promptWithCard(shell), nullptr);
    tapButton(shell, "Yes");
    expectRetrieveAccount(shell, "prompt-download-refused");

    // The saves lost as well: the character's summary is refused; the retrieve signs in.
    shell.terminate();
    removeAccountSaves(shell);
    shell.relaunch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            return screenOf<AccountIdentifiedPromptController>(shell) != nullptr ||
                   screenOf<AccountEmailPasswordAuthController>(shell) != nullptr;
        },
        kReplyBound));
    // The prompt opens the retrieve form over itself once the summary is refused (the service
    // may answer before any frame shows the prompt alone).
    auto* const top = dynamic_cast<VYUIViewController*>(flowScreen(shell));
    ASSERT_TRUE(top && top->getNavigationController());
    auto const& opened = top->getNavigationController()->viewControllers();
    EXPECT_TRUE(std::any_of(opened.begin(), opened.end(), [](auto const& screen) {
        return dynamic_cast<AccountIdentifiedPromptController*>(screen.get()) != nullptr;
    })) << "the character was not recognised";
    AccountEmailPasswordAuthController* retrieve = retrieveForm(shell);
    ASSERT_NE(retrieve, nullptr);
    shell.screenshot("prompt-summary-refused");
    submitRetrieve(shell, retrieve, kPassword);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
        << "the map was not reached";

    // The summary without an answer (the saves lost, the service down, the prompt opened as a
    // status check answering 2 opens it): "Retry" asks again once the service answers, which
    // refuses the summary to an installation whose lost saves took its credentials along, and
    // "Retrieve Account" follows.
    shell.terminate();
    removeAccountSaves(shell);
    stopService();
    shell.relaunch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return screenOf<AccountBrokenConnectionController>(shell) != nullptr; }, kReplyBound));
    shell.frameForUnseen(1.0);
    screenOf<AccountBrokenConnectionController>(shell)->getNavigationController()->pushViewController(
        ns::make<AccountIdentifiedPromptController>(2).get(), true);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            auto* page = screenOf<AccountBrokenConnectionController>(shell);
            if (!page)
                return false;
            auto const& screens = page->getNavigationController()->viewControllers();
            return dynamic_cast<AccountIdentifiedPromptController*>(screens[screens.size() - 2].get()) != nullptr;
        },
        kReplyBound))
        << "no connection page over the prompt";
    retryOnceTheServiceAnswers(shell, "prompt-summary-no-answer");
    expectRetrieveAccount(shell, "prompt-summary-retried");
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
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
        << "the map was not reached";
    EXPECT_TRUE(progressKept()) << "the retrieve replaced the local account";
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return AccountRepository::Instance()->isRemoteAccountUptodateNow(); }, kReplyBound))
        << "the kept account was not uploaded";
    std::string const uploaded = serviceAccount();
    EXPECT_NE(uploaded.find("11"), std::string::npos) << uploaded;
}

// A new installation whose player already has an account: the creation refused for the e-mail
// offers to sign in with the e-mail and password just typed, and that reaches the account.
TEST_F(AccountPaths, ATakenEmailOffersToSignInToItsAccount)
{
    ASSERT_NO_FATAL_FAILURE(createTheAccountOnAnotherDevice());
    ShellHarness shell;
    useService();
    shell.launch();
    createAccountOnTheSetupScreen(shell, "Another", kEmail, kPassword);
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] { return findButtonTitled(shell.app().getMainView(), "Sign In") != nullptr; }, kReplyBound))
        << "the refusal offers no sign-in";
    shell.frameForUnseen(0.5);
    shell.screenshot("email-taken-sign-in");
    tapButton(shell, "Sign In");
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return onTheMap(shell); }, kReplyBound))
        << "the map was not reached";
    shell.frameForUnseen(1.0);
    shell.screenshot("email-taken-signed-in-map");
    EXPECT_EQ(AccountRepository::Instance()->getLocalAccount()->getCharacter()->getCharacterName().str(), "Wren");
    EXPECT_TRUE(AccountRepository::Instance()->hasLocalCredentials());
    EXPECT_FALSE(relaunchToTheMap(shell)) << "the next launch asked again";
}

// A Mine game left paused when the player quit: after a retrieve (the credentials were lost),
// the game resumes through its loading panel, whose "Click to Continue" answers, and no pop-up
// pauses the game under the panel.
TEST_F(AccountPaths, AMineGameInProgressResumesAfterARetrieve)
{
    ShellHarness shell;
    createAndReachTheMap(shell);
    ASSERT_TRUE(shell.frameUntil([&] { return MapView::framesDrawn() > 3; })) << "map not shown";
    shell.frameForUnseen(1.0);
    shell.screenshot("first-map-after-creation");
    // The Mine's "Begin Mining" (its place on the map waits behind the first launch's tutorials).
    FrontController::startFullScreenGameWithState(
        ObjectFactoryRegistrarcreateMarathonGameState::sAutoRegistrar,
        onPointer<ObjectFactory::IParameters>(new MarathonGameParameters(0, true, true)), kMarathonGameMode);
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return LoadingPanel::count() == 1; })) << "no loading panel";
    for (int attempt = 0; attempt < 40 && LoadingPanel::count() != 0; ++attempt) {
        shell.frameForUnseen(0.5);
        shell.tap(160, 240);
    }
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return minetest::minePolicy(shell) != nullptr; }))
        << "the Mine did not start";
    shell.frameForUnseen(1.0);
    shell.screenshot("mine-before-quit");
    shell.terminate(); // Ctrl+Q in a window (the first Mine game's tutorial is up: no pause page)

    forgetCredentials();
    shell.relaunch();
    AccountEmailPasswordAuthController* retrieve = retrieveForm(shell);
    ASSERT_NE(retrieve, nullptr);
    submitRetrieve(shell, retrieve, kPassword);
    bool const loading = shell.frameUntilAnsweredUnseen([&] { return LoadingPanel::count() == 1; }, kReplyBound);
    shell.screenshot("retrieve-resumes-mine-loading");
    ASSERT_TRUE(loading) << "the game in progress did not load";
    shell.frameForUnseen(1.0);
    shell.screenshot("retrieve-resumes-mine-loading");
    for (int attempt = 0; attempt < 40 && LoadingPanel::count() != 0; ++attempt) {
        shell.frameForUnseen(0.5);
        shell.tap(160, 240);
    }
    EXPECT_EQ(LoadingPanel::count(), 0) << "\"Click to Continue\" did not answer";
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return minetest::minePolicy(shell) != nullptr; }, 30))
        << "the Mine did not resume";
    shell.frameForUnseen(1.0);
    shell.screenshot("retrieve-resumed-mine");
}

} // namespace account_paths
