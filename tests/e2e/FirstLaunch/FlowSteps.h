#pragma once
// What the first-launch end-to-end runs do alike: find the screen on top of the start-up
// modal, tap views and buttons as a player does, and run the game's own service on a loopback
// port with its own SQLite file.

#include "support/FirstLaunch.h"
#include "support/MapPlaces.h"
#include "support/service/LoopbackClient.h"
#include "support/service/ServiceProcess.h"
#include "support/shell/ShellHarness.h"
#include "support/shell/ViewTree.h"

#include "Game/Accounts/AccountCopies.h"
#include "Game/Accounts/AccountReplies.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Character/CharacterDescriptor.h"
#include "Game/Character/ResourceInventory.h"
#include "Game/MainMenu/Profile/ProfileMenu.h"
#include "Game/MainMenuTabbed/MainMenuHubViewController.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/Menus/VYUIViewController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountEmailPasswordAuthController.h"
#include "Game/StartupMenus/AccountIdentifiedWizard/AccountIdentifiedPromptController.h"
#include "Game/StartupMenus/AccountRegistration/AccountBrokenConnectionController.h"
#include "Game/StartupMenus/AccountRegistration/AccountCreateController.h"
#include "Game/StartupMenus/AccountRegistration/CharacterClassificationChoiceView.h"
#include "Game/StartupMenus/UnattendedFirstLaunch.h"
#include "Host/UIKit/Input.h"
#include "Host/UIKit/Label.h"
#include "Host/UIKit/TextField.h"
#include "Kernel/Xml/XmlWriter.h"
#include "Platform/Email/EmailPrompter.h"
#include "Platform/FrontController.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace quelm::test {

// The screen on top of the start-up modal's navigation, or null once the modal is gone.
inline ui::ViewController* flowScreen(ShellHarness& shell)
{
    ns::Ref<ui::ViewController> top = shell.app().getMainView()->getTopViewController();
    if (!top || shell.app().getMainView()->modalControllerCount() == 0)
        return nullptr;
    if (auto* navigation = dynamic_cast<ui::NavigationController*>(top.get()))
        return navigation->topViewController();
    if (auto* screen = dynamic_cast<VYUIViewController*>(top.get()))
        if (VYUINavigationController* navigation = screen->getNavigationController())
            return navigation->topViewController();
    return top.get();
}

template <typename T> T* screenOf(ShellHarness& shell) { return dynamic_cast<T*>(flowScreen(shell)); }

inline bool onTheMap(ShellHarness& shell)
{
    return shell.app().getMainView()->modalControllerCount() == 0 && FrontController::getGameMode(false) == 2;
}

inline void tapView(ShellHarness& shell, ui::View* view)
{
    ui::Rect const at = onScreen(view);
    shell.tap(at.midX(), at.midY());
}

inline void tapButton(ShellHarness& shell, std::string const& title)
{
    ui::Button* button = findButtonTitled(shell.app().getMainView(), title);
    ASSERT_NE(button, nullptr) << "no button " << title;
    tapView(shell, button);
}

// A tap gives the field the focus, then the text is typed at the end of what it holds.
inline void typeIntoField(ShellHarness& shell, ui::TextField* field, std::string const& text)
{
    ASSERT_NE(field, nullptr);
    tapView(shell, field);
    ASSERT_TRUE(field->isFirstResponder());
    shell.host().input().text(text);
    shell.frame();
}

// Whether a label under `view` (itself included) shows `text` and is not hidden.
inline bool showsText(ui::View* view, std::string const& text)
{
    if (auto* label = dynamic_cast<ui::Label*>(view); label && label->text() == text && !label->isHidden())
        return true;
    for (ns::Ref<ui::View> const& child : view->subviews())
        if (showsText(child.get(), text))
            return true;
    return false;
}

// Quits, deletes the account's save files (the rest of the data folder stays) and launches again.
inline void relaunchWithoutTheAccountSaves(ShellHarness& shell)
{
    shell.terminate();
    for (auto const& entry : std::filesystem::directory_iterator(shell.home() / "Documents"))
        if (entry.path().filename().string().rfind("QuelmAccountData", 0) == 0)
            std::filesystem::remove(entry.path());
    shell.relaunch();
}

// "Retrieve Account" with its form, or the connection page, is on top.
inline bool retrieveFormOrConnectionPage(ShellHarness& shell)
{
    auto* retrieve = screenOf<AccountEmailPasswordAuthController>(shell);
    return (retrieve && retrieve->form()) || screenOf<AccountBrokenConnectionController>(shell);
}

// A bound in simulated seconds for the game's own steps around a service's answer, waited for
// with frameUntilAnswered: the answer itself costs no frames however long the service takes
// (password hashing takes real time), so this bounds the game, never the machine's speed.
inline constexpr double kReplyBound = 60;

// A new player's account on the creation screen of a launch that has just begun: the second
// class, the name, the e-mail and the password twice, then "Submit" (what follows is the
// caller's to wait for).
inline void createAccountOnTheSetupScreen(ShellHarness& shell, std::string const& name, std::string const& email,
                                          std::string const& password)
{
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen([&] { return screenOf<AccountCreateController>(shell) != nullptr; },
                                               kReplyBound))
        << "no account creation screen";
    shell.frameForUnseen(1.0);
    AccountCreateController* create = screenOf<AccountCreateController>(shell);
    tapView(shell, create->choiceView()->subviews()[1].get());
    typeIntoField(shell, create->nameField(), name);
    typeIntoField(shell, create->emailField(), email);
    typeIntoField(shell, create->passwordField(), password);
    typeIntoField(shell, create->passwordConfField(), password);
    tapButton(shell, "Submit");
}

// Launches again until the recognised character's card asks "Yes", and takes its picture.
inline void relaunchToTheRecognisedCharacter(ShellHarness& shell, char const* shot)
{
    shell.relaunch();
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            return screenOf<AccountIdentifiedPromptController>(shell) &&
                   findButtonTitled(shell.app().getMainView(), "Yes");
        },
        kReplyBound))
        << "the character was not recognised";
    shell.frameForUnseen(1.0);
    shell.screenshot(shot);
}

// Another installation (`device`) signs in to the service on `port` with the e-mail and password
// (the account moves there), plays on (`crystals` more, `mines` more Mine games, last played at
// 1.7e9 s) and uploads its copy based on the revision it downloaded, which `downloaded` is set
// to; `uploaded` is the revision the service names for the upload. (Read and written by the
// game's own account code, on this thread as the game's replies are.)
// Another installation (`device`) signs in to the service on `port` with the e-mail and password,
// as "Retrieve Account" does: the account moves there. The service's reply.
inline httplib::Result signInOnAnotherInstallation(int port, std::string const& device, std::string const& email,
                                                   std::string const& password)
{
    httplib::Client client("127.0.0.1", port);
    // The service hashes passwords (slow on a loaded machine): replies are waited for long.
    client.set_read_timeout(120, 0);
    client.set_basic_auth(email, password);
    return client.Get(("/accounts/" + device + "/init_account.xml").c_str());
}

inline void anotherInstallationPlaysOn(int port, std::string const& device, std::string const& email,
                                       std::string const& password, int crystals, unsigned int mines,
                                       std::string& downloaded, std::string& uploaded)
{
    auto download = signInOnAnotherInstallation(port, device, email, password);
    ASSERT_TRUE(download);
    ASSERT_EQ(download->status, 200);
    std::string const token = download->get_header_value("X-Quelm-Device-Token");
    downloaded = download->get_header_value("X-Quelm-Account-Revision");
    std::span<uint8_t const> bytes(reinterpret_cast<uint8_t const*>(download->body.data()), download->body.size());
    onPointer<PlayerAccount> copy = AccountReplies::parseAccount(bytes);
    ASSERT_TRUE(copy);
    copy->getCharacter()->updateInventory(ResourceInventory(), crystals);
    copy->stats().mMining.mNumGamesStarted += mines;
    copy->stats().mMining.mTotalTimePlayed += 90.0 * mines;
    copy->notePlayedAt(1.7e9);
    onPointer<XmlWriter> writer(new XmlWriter("account"));
    copy->save(writer.get());
    std::string const body =
        "account_xml=" + EmailPrompter::convertToValidParameter(writer->buildAndGetDocument()).str() +
        "&account_revision=" + downloaded;
    httplib::Client uploader("127.0.0.1", port);
    auto upload =
        uploader.Post(("/accounts/" + device + "/update_account").c_str(),
                      httplib::Headers{{"X-Quelm-Device-Token", token}}, body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(upload);
    ASSERT_EQ(upload->status, 200) << upload->body;
    uploaded = upload->get_header_value("X-Quelm-Account-Revision");
}

// The password of the account on `device` changed to `newPassword` from elsewhere, with the current
// one: the service revokes every device token of the account but the one it hands the asker
// (thrown away here).
inline void changePasswordElsewhere(int port, std::string const& device, std::string const& email,
                                    std::string const& password, std::string const& newPassword)
{
    httplib::Client client("127.0.0.1", port);
    // The service hashes passwords (slow on a loaded machine): replies are waited for long.
    client.set_read_timeout(120, 0);
    client.set_basic_auth(email, password);
    httplib::Params const form{{"obfuscated_query_parameter_one", email},
                               {"obfuscated_query_parameter_two", newPassword},
                               {"obfuscated_query_parameter_three", email}};
    auto reply = client.Post(("/accounts/" + device + "/obfuscated_action_name_two").c_str(), form);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200);
    ASSERT_NE(reply->body.find(">1<"), std::string::npos) << reply->body;
}

// While alive, the pop-up tutorials run as for a player.
class TutorialsOn
{
public:
    TutorialsOn()
    {
        if (char const* value = std::getenv("QUELM_NO_TUTORIALS"))
            mPrevious = value;
        setenv("QUELM_NO_TUTORIALS", "0", 1);
    }
    ~TutorialsOn()
    {
        if (mPrevious)
            setenv("QUELM_NO_TUTORIALS", mPrevious->c_str(), 1);
        else
            unsetenv("QUELM_NO_TUTORIALS");
    }
    TutorialsOn(TutorialsOn const&) = delete;
    TutorialsOn& operator=(TutorialsOn const&) = delete;

private:
    std::optional<std::string> mPrevious;
};

// The service on a loopback port over a fresh SQLite file named after the running test.
class FirstLaunchServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDatabase = std::filesystem::temp_directory_path() /
                    ("quelm-first-launch-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        std::filesystem::remove(mDatabase);
        startService("127.0.0.1:0");
    }
    void TearDown() override
    {
        mService.reset();
        // With its write-ahead log and index, which a service stopped hard leaves beside it.
        for (char const* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(mDatabase.string() + suffix);
    }
    void startService(std::string const& listen)
    {
        std::vector<std::string> arguments{"--listen", listen, "--database", "sqlite:" + mDatabase.string()};
        arguments.insert(arguments.end(), mServiceOptions.begin(), mServiceOptions.end());
        mService = std::make_unique<ServiceProcess>(QUELM_SERVICE_EXE, arguments);
        ASSERT_NE(mService->port(), 0) << mService->firstLine();
        mPort = mService->port();
    }
    // Points the game at the service; after the harness is made (it names an unreachable one).
    void useService() const
    {
        setenv("QUELM_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(mPort) + "/").c_str(), 1);
    }
    // An account made on another computer (`device`), straight through the service.
    void createAccountElsewhere(std::string const& device, std::string const& name, std::string const& email,
                                std::string const& password) const
    {
        httplib::Client client = loopbackClient(mPort);
        client.set_read_timeout(120, 0);
        httplib::Params form{{"device_identifier", device},
                             {"character_classification_id", "1"},
                             {"name", name},
                             {"email", email},
                             {"password", password}};
        auto reply = client.Post("/accounts.xml", form);
        ASSERT_TRUE(reply);
        ASSERT_NE(reply->body.find("<was_account_saved>1<"), std::string::npos) << reply->body;
    }
    // A character named `name` made on this computer while the service could not be reached, and
    // played (8 crystals, then `alsoOffline`, if any, before the quit); then, the service
    // answering, "Setup Account" with an e-mail another account holds: the refusal offers
    // "Sign In" within `bound`.
    void playOfflineThenMeetATakenEmail(ShellHarness& shell, std::string const& name, std::string const& email,
                                        std::string const& password, double bound,
                                        std::function<void(ShellHarness&)> const& alsoOffline = {}) const
    {
        setenv(UnattendedFirstLaunch::kVariable, name.c_str(), 1);
        shell.launch();
        ASSERT_TRUE(shell.frameUntilUnseen([&] { return onTheMap(shell); })) << "no map offline";
        shell.onGameThread(
            [] { AccountRepository::localAccountIfAny()->getCharacter()->updateInventory(ResourceInventory(), 8); });
        ASSERT_TRUE(AccountRepository::Instance()->writeAccountFile());
        if (alsoOffline) {
            ASSERT_NO_FATAL_FAILURE(alsoOffline(shell));
        }
        shell.terminate();

        setenv(UnattendedFirstLaunch::kVariable, "", 1);
        useService();
        shell.relaunch();
        ASSERT_NO_FATAL_FAILURE(createAccountOnTheSetupScreen(shell, name, email, password));
        ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
            [&] { return findButtonTitled(shell.app().getMainView(), "Sign In") != nullptr; }, bound))
            << "the refusal offers no sign-in";
    }

    AttendedFirstLaunch mAttended;
    // More options for the service, set before SetUp.
    std::vector<std::string> mServiceOptions;
    std::filesystem::path mDatabase;
    std::unique_ptr<ServiceProcess> mService;
    int mPort = 0;
};

// Menu on the map, then the hub's "Profile": the player's own page once it has loaded.
inline void openProfile(ShellHarness& shell, ProfileMenu*& profile)
{
    MapPlaces::Box const menu = MapPlaces::kMenuButton;
    shell.tap(menu.centreX(), menu.centreY());
    ASSERT_TRUE(shell.frameUntilUnseen([&] { return shell.app().getActiveMainMenu() != nullptr; }));
    shell.frameForUnseen(1.0);
    ui::Rect const profileButton = MainMenuHubViewController::buttonFrame(1);
    shell.tap(profileButton.midX(), profileButton.midY());
    ASSERT_TRUE(shell.frameUntilAnsweredUnseen(
        [&] {
            MainMenuHubViewController* hub = shell.app().getActiveMainMenu();
            VYUINavigationController* navigation = hub ? hub->getNavigationController() : nullptr;
            profile = navigation ? dynamic_cast<ProfileMenu*>(navigation->topViewController()) : nullptr;
            return profile && profile->syncButton();
        },
        kReplyBound));
    shell.frameForUnseen(1.0);
}

// The copies of the account kept aside in the data folder (a copy not chosen, or replaced
// without a choice).
inline std::vector<std::filesystem::path> keptCopies(ShellHarness& shell)
{
    std::vector<std::filesystem::path> found;
    for (auto const& entry : std::filesystem::directory_iterator(shell.home() / "Documents"))
        if (entry.path().filename().string().rfind(AccountCopies::kBackupPrefix, 0) == 0)
            found.push_back(entry.path());
    return found;
}

} // namespace quelm::test
