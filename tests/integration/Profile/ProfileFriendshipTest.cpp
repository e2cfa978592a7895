// The profile page's friendship button against the real web service (the quelm-service program
// on loopback, on a fresh SQLite file): Alice asks Bobby for a friendship from his profile, Bobby
// accepts from hers, and Alice ends it again. After every request the page rebuilds and its
// button follows the relationship the service then reports.

#include "support/service/ServiceProcess.h"
#include "unit/Community/CommunityTestSupport.h"
#include "unit/Web/WebTestSupport.h"

#include "Config/Config.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/MainMenu/Profile/ProfileMenu.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/NavigationController.h"
#include "Kernel/Resource/ResourceCredentials.h"

#include <httplib.h>

#include <cstdlib>
#include <filesystem>

namespace {

struct Player
{
    std::string name;
    int64_t id = 0;
    std::string email() const { return name + "@example.org"; }
};

class ProfileFriendshipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/quelm-profile-service-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        mFolder = folder;
        mService = std::make_unique<quelm::test::ServiceProcess>(
            QUELM_SERVICE_EXE, std::vector<std::string>{"--listen", "127.0.0.1:0", "--database",
                                                        "sqlite:" + (mFolder / "service.sqlite").string()});
        ASSERT_GT(mService->port(), 0) << mService->firstLine();
        setenv("QUELM_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(mService->port()) + "/").c_str(), 1);
        // The account requests take the service's address from the configuration.
        Config::Initialize();
        mWorld = std::make_unique<communitytest::CommunityWorld>();
        mWorld->makeLocalAccount(onRetainedPtr<NSString>("Local"));
        CharacterSummaryRepository::Initialize();
        ArenaGhostRepository::Initialize();
    }
    void TearDown() override
    {
        ArenaGhostRepository::Shutdown();
        CharacterSummaryRepository::Shutdown();
        ResourceCredentials::clear();
        mWorld.reset();
        Config::Shutdown();
        unsetenv("QUELM_SERVICE_URL");
        if (mService)
            mService->stop();
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }

    Player createAccount(std::string const& name)
    {
        httplib::Client client("127.0.0.1", mService->port());
        auto const reply =
            client.Post("/accounts.xml",
                        "device_identifier=device-" + name + "&character_classification_id=0&name=" + name +
                            "&email=" + name + "%40example.org&password=secret-1",
                        "application/x-www-form-urlencoded");
        EXPECT_TRUE(reply && reply->status == 200);
        Player player{name};
        std::string const body = reply ? reply->body : "";
        std::size_t const at = body.find("<character_id>");
        if (at != std::string::npos)
            player.id = std::atoll(body.c_str() + at + 14);
        EXPECT_GT(player.id, 0) << body;
        return player;
    }

    // Signs the game in as this player: the account requests and the resource requests.
    static void signInAs(Player const& player)
    {
        AccountRepository::Instance()->saveLocalEmailAndPassword(onRetainedPtr<NSString>(player.email()),
                                                                 onRetainedPtr<NSString>("secret-1"));
        ResourceCredentials::setLocalCredentials(onRetainedPtr<NSString>(player.email()),
                                                 onRetainedPtr<NSString>("secret-1"));
    }

    // The other player's profile, shown in a navigation controller, once its table is built.
    ns::Ref<ProfileMenu> openProfileOf(Player const& other)
    {
        onResourcePtr<CharacterSummary> handle(
            ResourceId<CharacterSummary>(static_cast<unsigned int>(other.id), IResourceId::kRemote));
        ns::Ref<ProfileMenu> page = ns::make<ProfileMenu>(handle, true, "Back");
        mNavigation = ns::make<ui::NavigationController>(page.get());
        page->view();
        EXPECT_TRUE(webtest::runUntil([&] { return page->tableController() != nullptr; })) << "never built";
        return page;
    }

    // Presses the header button and waits for the rebuilt page's button to change (each press in
    // this run changes the relationship).
    static std::string pressAndWaitForTheNextButton(ProfileMenu& page)
    {
        ui::Button* button = page.headerButton();
        EXPECT_NE(button, nullptr);
        if (!button)
            return "";
        std::string const before = button->currentTitle();
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        EXPECT_TRUE(webtest::runUntil([&] {
            return page.tableController() && page.headerButton() && page.headerButton()->currentTitle() != before;
        })) << "never rebuilt";
        return page.headerButton() ? page.headerButton()->currentTitle() : "";
    }

    std::filesystem::path mFolder;
    std::unique_ptr<quelm::test::ServiceProcess> mService;
    std::unique_ptr<communitytest::CommunityWorld> mWorld;
    ns::Ref<ui::NavigationController> mNavigation;
};

TEST_F(ProfileFriendshipTest, AskAcceptAndEndAFriendshipFromTheProfiles)
{
    Player const alice = createAccount("Alice");
    Player const bobby = createAccount("Bobby");

    signInAs(alice);
    ns::Ref<ProfileMenu> bobbysPage = openProfileOf(bobby);
    EXPECT_FALSE(bobbysPage->isShowingLocalCharacter());
    EXPECT_EQ(bobbysPage->relationshipStatus(), 1);
    ASSERT_NE(bobbysPage->headerButton(), nullptr);
    EXPECT_EQ(bobbysPage->headerButton()->currentTitle(), "Add Friend");
    EXPECT_EQ(bobbysPage->submenuLabelViews().size(), 3u);
    // Asked: the service reports Alice's own request, a disabled "Friendship Pending".
    EXPECT_EQ(pressAndWaitForTheNextButton(*bobbysPage), "Friendship Pending");
    EXPECT_FALSE(bobbysPage->headerButton()->isEnabled());
    bobbysPage = nullptr;

    signInAs(bobby);
    ns::Ref<ProfileMenu> alicesPage = openProfileOf(alice);
    EXPECT_EQ(alicesPage->headerButton()->currentTitle(), "Accept Friendship");
    EXPECT_EQ(pressAndWaitForTheNextButton(*alicesPage), "Delete Friend");
    alicesPage = nullptr;

    signInAs(alice);
    bobbysPage = openProfileOf(bobby);
    EXPECT_EQ(bobbysPage->headerButton()->currentTitle(), "Delete Friend");
    EXPECT_EQ(pressAndWaitForTheNextButton(*bobbysPage), "Add Friend");
}

} // namespace
