// The social pages played against the game's own web service, run in-process on loopback with
// a fresh SQLite file: the local player "Ravo", a second player "Bowen", a third "Cyrus" and eleven friends who each
// wrote on Ravo's wall. Over the running map the player opens the Friendships menu, the friend
// requests and the friends list; searches names and pages the results; sends Bowen a request that
// Bowen accepts through the service; writes on Bowen's wall; reads their own wall and news feed; and
// opens each news item's page. Every list pages with its "more" row. Screenshots are saved at
// each screen to be looked at.

#include "e2e/Modes/RequiresBundle.h"
#include "e2e/Social/SignedInLaunch.h"
#include "integration/Service/SqliteServiceTest.h"
#include "support/FirstLaunch.h"
#include "support/shell/ShellHarness.h"
#include "support/shell/ViewTree.h"
#include "unit/Web/WebTestSupport.h"

#include "Game/Accounts/AccountRepository.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Accounts/LocalAccountSave.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/MainMenu/Profile/ProfileMenu.h"
#include "Game/MainMenuTabbed/Friends/CharacterListPage.h"
#include "Game/MainMenuTabbed/Friends/CharacterSummaryViewController.h"
#include "Game/MainMenuTabbed/Friends/CommunityMenu.h"
#include "Game/MainMenuTabbed/Friends/FriendsSearchView.h"
#include "Game/MainMenuTabbed/NewsFeed/NewsFeedMenu.h"
#include "Game/MainMenuTabbed/NewsFeed/NewsFeedTableViewController.h"
#include "Game/MainMenuTabbed/PageLinks/CommunityPageLinks.h"
#include "Game/MainMenuTabbed/Wall/AddWallCommentController.h"
#include "Game/MainMenuTabbed/Wall/WallCommentViewController.h"
#include "Game/MainMenuTabbed/Wall/WallMenu.h"
#include "Game/MapState/MapView.h"
#include "Game/Menus/CustomUI/PrettyTextArea.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/UIKit/TableView.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "Kernel/Resource/onOCResourcePtr.h"
#include "Platform/FrontController.h"
#include "Platform/MainApplication.h"
#include "Platform/MainView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using quelm::test::CreatedAccount;
using quelm::test::ServiceHarness;
using quelm::test::ShellHarness;

std::string number(int64_t id) { return std::to_string(id); }

onResourcePtr<CharacterSummary> remoteSummary(int64_t id)
{
    return onResourcePtr<CharacterSummary>(ResourceId<CharacterSummary>(unsigned(id), IResourceId::kRemote));
}

class SocialEndToEnd : public quelm::test::SqliteServiceTest
{
protected:
    void SetUp() override
    {
        QUELM_REQUIRE_BUNDLE();
        startService("social-e2e");
    }

    // Ravo's friend: asked by the friend, accepted by Ravo, then writes on Ravo's wall.
    void seedFriend(CreatedAccount const& ravo, std::string const& name)
    {
        CreatedAccount const friendAccount = service->createAccount(name);
        ASSERT_EQ(service->post("characters/" + number(ravo.id) + "/add_friend.xml", "", "", friendAccount.credentials)
                      .status,
                  200);
        ASSERT_EQ(service->post("characters/" + number(friendAccount.id) + "/add_friend.xml", "", "", ravo.credentials)
                      .status,
                  200);
        ASSERT_EQ(service
                      ->postMultipart(
                          "comments.xml",
                          {{"comment[body]", "Hello from " + name}, {"comment[character_to][id]", number(ravo.id)}},
                          friendAccount.credentials)
                      .status,
                  200);
    }

    VYUIViewController* top() const
    {
        return dynamic_cast<VYUIViewController*>(shell->app().getMainView()->getTopViewController().get());
    }
    VYUINavigationController* navigation() const { return top() ? top()->getNavigationController() : nullptr; }
    // The page on top of the menu stack.
    VYUIViewController* shown() const
    {
        VYUINavigationController* nav = navigation();
        return nav ? nav->getLastController() : nullptr;
    }
    bool loaded(VYUIViewController& page)
    {
        return shell->frameUntilAnswered(
            [&] {
                VYUIViewController* overlay = page.loadingViewController();
                bool const loading = overlay && overlay->view() && overlay->view()->superview();
                return page.actionSheet() || !loading;
            },
            30);
    }
    void shoot(std::string const& name)
    {
        shell->frameFor(0.7);
        std::string const path = shell->screenshot("social-" + name);
        std::cout << "screenshot: " << path << "\n";
    }
    void push(VYUIViewController* page)
    {
        navigation()->pushViewController(page, false);
        shell->frameFor(0.2);
    }
    void back()
    {
        navigation()->popViewControllerAnimated(false);
        shell->frameFor(0.2);
    }

    std::unique_ptr<ShellHarness> shell;
    // Nothing here checks the cost of a password hash.
    quelm::test::LeastPasswordHashCost mLeastHashCost;
};

TEST_F(SocialEndToEnd, FriendsSearchWallAndNewsFeedAgainstTheService)
{
    CreatedAccount const ravo = service->createAccount("Ravo");
    CreatedAccount const bo = service->createAccount("Bowen");
    CreatedAccount const cy = service->createAccount("Cyrus");
    for (int i = 1; i <= 11; ++i)
        seedFriend(ravo, (i < 10 ? "Friend0" : "Friend") + std::to_string(i));
    // Cy asks Ravo, who has not answered yet: the friend requests list shows it.
    ASSERT_EQ(service->post("characters/" + number(ravo.id) + "/add_friend.xml", "", "", cy.credentials).status, 200);

    ASSERT_NO_FATAL_FAILURE(quelm::test::launchSignedInAs(shell, *service, ravo));

    // The Friendships menu, as the main menu opens it.
    ns::Ref<VYUIViewController> friendships = CommunityPageLinks::friendships(false, "Main Menu");
    friendships->setBackgroundImageName("BlueForestMenuBackground.png");
    FrontController::pauseGameAndDisplayModalController(friendships.get());
    ASSERT_TRUE(shell->frameUntil([&] { return shown() == friendships.get(); }));
    shoot("friendships");

    // Friend Requests: Bo's request.
    auto* menu = dynamic_cast<CommunityMenu*>(friendships.get());
    ASSERT_NE(menu, nullptr);
    menu->pendingFriendsButtonPressed(nullptr);
    auto* requests = dynamic_cast<FriendRequestsList*>(shown());
    ASSERT_NE(requests, nullptr);
    ASSERT_TRUE(loaded(*requests));
    ASSERT_NE(requests->table(), nullptr);
    ASSERT_EQ(requests->table()->characterSummaries().size(), 1u);
    EXPECT_EQ(requests->table()->characterSummaries().front().getCurrentId().getRemoteId(), unsigned(cy.id));
    EXPECT_FALSE(requests->table()->section()->isBottomMoreEnabled());
    shoot("friend-requests");
    back();

    // Search "Friend": 11 names, 10 a page; "View More" brings the 11th and dims.
    ns::Ref<VYUIViewController> searchPage = CommunityPageLinks::characterSearch();
    push(searchPage.get());
    auto* search = dynamic_cast<FriendsSearchView*>(searchPage.get());
    search->nameField()->setText("Friend");
    search->_searchCharactersSubmit(nullptr);
    ASSERT_TRUE(loaded(*search));
    EXPECT_EQ(search->table()->characterSummaries().size(), 10u);
    EXPECT_TRUE(search->table()->section()->isBottomMoreEnabled());
    shoot("search-first-page");
    search->onRequestMoreFriends(0);
    ASSERT_TRUE(loaded(*search));
    EXPECT_EQ(search->table()->characterSummaries().size(), 11u);
    EXPECT_FALSE(search->table()->section()->isBottomMoreEnabled());
    // Search a name: Bo; a chosen row opens the profile.
    search->nameField()->setText("Bowen");
    search->_searchCharactersSubmit(nullptr);
    ASSERT_TRUE(loaded(*search));
    ASSERT_EQ(search->table()->characterSummaries().size(), 1u);
    shoot("search-bo");
    search->table()->itemSelectedInSection(0, 0);
    shell->frameFor(0.5);
    EXPECT_EQ(shown()->title(), "Profile");
    back();
    back();

    // Ravo sends Bo a request from the game; Bo accepts it through the service.
    auto recorder = ns::make<webtest::DelegateRecorder>();
    CharacterSummaryRepository::Instance()->addFriend(remoteSummary(bo.id), recorder->success(), recorder->failure());
    ASSERT_TRUE(shell->frameUntilAnswered([&] { return recorder->total() == 1; }, 30));
    ASSERT_EQ(recorder->successCount(), 1u);
    ASSERT_EQ(service->post("characters/" + number(ravo.id) + "/add_friend.xml", "", "", bo.credentials).status, 200);

    // The friends list: 11 friends and Bo, 10 a page.
    menu->friendsButtonPressed(nullptr);
    auto* friendsList = dynamic_cast<FriendsListMenu*>(shown());
    ASSERT_NE(friendsList, nullptr);
    ASSERT_TRUE(loaded(*friendsList));
    ASSERT_NE(friendsList->table(), nullptr);
    EXPECT_EQ(friendsList->table()->characterSummaries().size(), 10u);
    EXPECT_TRUE(friendsList->table()->section()->isBottomMoreEnabled());
    shoot("friends-first-page");
    friendsList->onRequestMoreFriends(0);
    ASSERT_TRUE(loaded(*friendsList));
    EXPECT_EQ(friendsList->table()->characterSummaries().size(), 12u);
    EXPECT_FALSE(friendsList->table()->section()->isBottomMoreEnabled());
    bool boIsAFriend = false;
    for (auto const& character : friendsList->table()->characterSummaries())
        boIsAFriend = boIsAFriend || character.getCurrentId().getRemoteId() == unsigned(bo.id);
    EXPECT_TRUE(boIsAFriend) << "Bo's acceptance not shown";
    shoot("friends-second-page");
    back();

    // Bo's wall: Ravo writes on it.
    ns::Ref<VYUIViewController> boWall = CommunityPageLinks::wallOf(remoteSummary(bo.id), true, "Profile");
    push(boWall.get());
    auto* wall = dynamic_cast<WallMenu*>(boWall.get());
    ASSERT_TRUE(loaded(*wall));
    ASSERT_NE(wall->addCommentButton(), nullptr);
    EXPECT_TRUE(wall->table()->comments().empty());
    shoot("wall-of-bo-empty");
    wall->onAddComment(nullptr);
    auto* add = dynamic_cast<AddWallCommentController*>(shown());
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(shell->frameUntilAnswered([&] { return add->textArea() != nullptr; }, 30));
    EXPECT_EQ(add->messageLabel()->text(), "Posting on Bowen's wall");
    std::string const text = "Good duel & see you at the <Tavern>!";
    add->textArea()->textView()->setText(text);
    shoot("add-comment");
    add->submitCommentPressed(nullptr);
    ASSERT_TRUE(shell->frameUntilAnswered([&] { return add->actionSheet() != nullptr; }, 30));
    EXPECT_EQ(add->actionSheet()->title(), "Your comment was posted.");
    shoot("comment-posted");
    add->onCommentSavedAccepted();
    ASSERT_TRUE(shell->frameUntil([&] { return shown() == wall; }));
    ASSERT_EQ(wall->table()->comments().size(), 1u);
    shoot("wall-of-bo");
    EXPECT_EQ(service->get("comments.xml?character_id=" + number(bo.id)).value("comments.comment.body"), text);
    back();

    // Ravo's own wall: no "Add Comment"; eleven comments, 10 a page.
    onResourcePtr<CharacterSummary> own = AccountRepository::Instance()->getLocalAccount()->getCharacterSummary();
    ns::Ref<VYUIViewController> ownWallPage = CommunityPageLinks::wallOf(own, true, "Profile");
    push(ownWallPage.get());
    auto* ownWall = dynamic_cast<WallMenu*>(ownWallPage.get());
    ASSERT_TRUE(loaded(*ownWall));
    EXPECT_EQ(ownWall->addCommentButton(), nullptr);
    EXPECT_EQ(ownWall->table()->comments().size(), 10u);
    EXPECT_TRUE(ownWall->table()->section()->isBottomMoreEnabled());
    shoot("own-wall");
    ownWall->onRequestOlderComments(0);
    ASSERT_TRUE(loaded(*ownWall));
    EXPECT_EQ(ownWall->table()->comments().size(), 11u);
    EXPECT_FALSE(ownWall->table()->section()->isBottomMoreEnabled());
    // A comment row's poster part opens the poster's wall.
    onResourcePtr<IResource> firstComment(ownWall->table()->comments().front());
    ownWall->table()->commentSelected(onOCResourcePtr::resourcePtrWith(&firstComment).get(), 0);
    shell->frameFor(0.5);
    EXPECT_EQ(shown()->title(), "Character Wall");
    EXPECT_NE(shown(), ownWall);
    back();
    back();

    // The news feed: every item opens its page; older items page in.
    ns::Ref<VYUIViewController> feedPage = CommunityPageLinks::newsFeedOf(own, false, "Main Menu");
    push(feedPage.get());
    auto* feed = dynamic_cast<NewsFeedMenu*>(feedPage.get());
    ASSERT_TRUE(loaded(*feed));
    ASSERT_NE(feed->table(), nullptr);
    EXPECT_EQ(feed->table()->newsItems().size(), 10u);
    EXPECT_TRUE(feed->table()->section()->isBottomMoreEnabled());
    shoot("news-feed");
    while (feed->table()->section()->isBottomMoreEnabled()) {
        size_t const before = feed->table()->newsItems().size();
        feed->onRequestOlderNewsItems(0);
        ASSERT_TRUE(loaded(*feed));
        ASSERT_GT(feed->table()->newsItems().size(), before);
    }
    shoot("news-feed-all");
    std::map<std::string, int> opened;
    for (size_t row = 0; row < feed->table()->newsItems().size(); ++row) {
        NewsItem* item = feed->table()->newsItems()[row].getOrLoadFromInMemoryCache();
        ASSERT_NE(item, nullptr);
        feed->table()->itemSelectedInSection(0, int(row));
        shell->frameFor(0.3);
        if (shown() != feed) {
            opened[item->getActivityType().str() + " -> " + shown()->title()]++;
            back();
        } else {
            opened[item->getActivityType().str() + " -> nothing"]++;
        }
    }
    for (auto const& [what, count] : opened)
        std::cout << "news item " << what << ": " << count << "\n";
    EXPECT_EQ(opened["comment_posted -> Character Wall"], 11);
    for (auto const& [what, count] : opened)
        EXPECT_EQ(what.find("-> nothing") == std::string::npos || what.find("friendship_denied") == 0 ||
                      what.find("global_comment_posted") == 0,
                  true)
            << what;
    back();

    // Bowen's feed: Ravo's comment on Bowen's wall. (Friendship items show only in their
    // reader's own feed: Ravo's request is Bowen's to read, so none shows here.)
    ns::Ref<VYUIViewController> boFeedPage = CommunityPageLinks::newsFeedOf(remoteSummary(bo.id), true, "Profile");
    push(boFeedPage.get());
    auto* boFeed = dynamic_cast<NewsFeedMenu*>(boFeedPage.get());
    ASSERT_TRUE(loaded(*boFeed));
    ASSERT_NE(boFeed->table(), nullptr);
    shoot("news-feed-of-bowen");
    std::map<std::string, std::string> boOpened;
    for (size_t row = 0; row < boFeed->table()->newsItems().size(); ++row) {
        NewsItem* item = boFeed->table()->newsItems()[row].getOrLoadFromInMemoryCache();
        ASSERT_NE(item, nullptr);
        boFeed->table()->itemSelectedInSection(0, int(row));
        shell->frameFor(0.3);
        boOpened[item->getActivityType().str()] = shown() != boFeed ? shown()->title() : "nothing";
        if (shown() != boFeed)
            back();
    }
    EXPECT_EQ(boOpened, (std::map<std::string, std::string>{{"comment_posted", "Character Wall"}}));
    back();
    FrontController::unpauseGameAndPopModalControllers();
    shell->terminate();
}

// A player opens a request's profile from "Friend Requests", accepts it there and goes back:
// the list no longer holds the requester.
TEST_F(SocialEndToEnd, AnAcceptedRequestLeavesTheFriendRequestsList)
{
    CreatedAccount const ravo = service->createAccount("Ravo");
    CreatedAccount const cy = service->createAccount("Cyrus");
    ASSERT_EQ(service->post("characters/" + number(ravo.id) + "/add_friend.xml", "", "", cy.credentials).status, 200);

    shell = std::make_unique<ShellHarness>();
    setenv("QUELM_SERVICE_URL", ("http://127.0.0.1:" + std::to_string(service->port()) + "/").c_str(), 1);
    shell->launch();
    ASSERT_TRUE(shell->frameUntil([&] { return MapView::framesDrawn() > 3; })) << "map not shown";
    ASSERT_TRUE(quelm::test::makeAccountAsTheFlowDoes());
    AccountRepository::Instance()->getLocalAccount()->setCharacterSummaryByRemoteId(
        ResourceId<CharacterSummary>(unsigned(ravo.id), IResourceId::kRemote));
    // Signed in as the account screens leave a player: the pair kept for the account requests
    // too (the relationship to a character is one of them).
    AccountRepository::Instance()->saveLocalEmailAndPassword(onRetainedPtr<NSString>(ravo.credentials.email),
                                                             onRetainedPtr<NSString>(ravo.credentials.password));

    ns::Ref<VYUIViewController> friendships = CommunityPageLinks::friendships(false, "Main Menu");
    friendships->setBackgroundImageName("BlueForestMenuBackground.png");
    FrontController::pauseGameAndDisplayModalController(friendships.get());
    ASSERT_TRUE(shell->frameUntil([&] { return shown() == friendships.get(); }));
    dynamic_cast<CommunityMenu*>(friendships.get())->pendingFriendsButtonPressed(nullptr);
    auto* requests = dynamic_cast<FriendRequestsList*>(shown());
    ASSERT_NE(requests, nullptr);
    ASSERT_TRUE(loaded(*requests));
    ASSERT_EQ(requests->table()->characterSummaries().size(), 1u);
    shoot("requests-before-accepting");

    // A click on Cyrus's row opens the profile.
    UILiteTableViewSection* section = requests->table()->getSection(0);
    ui::TableView* rows = requests->table()->tableView();
    ui::Rect const row =
        rows->convertRectToView(rows->rectForRowAtIndexPath({0, section->contentIndexToRowIndex(0)}), nullptr);
    shell->tap(row.midX(), row.midY());
    ASSERT_TRUE(shell->frameUntil([&] { return shown() != requests; }, 5.0));
    auto* profile = dynamic_cast<ProfileMenu*>(shown());
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(loaded(*profile));
    shoot("requester-profile");
    // Cyrus asked: the profile offers to accept, and a click on it does.
    ui::Button* accept = quelm::test::findButtonTitled(profile->view(), "Accept Friendship");
    ASSERT_NE(accept, nullptr) << "the requester's profile does not offer to accept";
    EXPECT_TRUE(accept->isEnabled());
    ui::Rect const at = quelm::test::onScreen(accept);
    shell->tap(at.midX(), at.midY());
    ASSERT_TRUE(shell->frameUntilAnswered(
        [&] { return quelm::test::findButtonTitled(profile->view(), "Delete Friend") != nullptr; }, 30))
        << "the acceptance did not reach the service";
    shoot("requester-accepted");

    back();
    ASSERT_EQ(shown(), requests);
    ASSERT_TRUE(loaded(*requests));
    ASSERT_NE(requests->table(), nullptr);
    EXPECT_TRUE(requests->table()->characterSummaries().empty()) << "the accepted request is still listed";
    shoot("requests-after-accepting");
    FrontController::unpauseGameAndPopModalControllers();
    shell->terminate();
}

// Without a service the friend requests say what they say when the service is out of reach.
TEST_F(SocialEndToEnd, WithoutAServiceTheFriendRequestsSayTheDownloadFailed)
{
    shell = std::make_unique<ShellHarness>();
    unsetenv("QUELM_SERVICE_URL");
    shell->launch();
    ASSERT_TRUE(shell->frameUntil([&] { return MapView::framesDrawn() > 3; })) << "map not shown";
    ASSERT_TRUE(quelm::test::makeAccountAsTheFlowDoes());
    ns::Ref<VYUIViewController> friendships = CommunityPageLinks::friendships(false, "Main Menu");
    friendships->setBackgroundImageName("BlueForestMenuBackground.png");
    FrontController::pauseGameAndDisplayModalController(friendships.get());
    ASSERT_TRUE(shell->frameUntil([&] { return shown() == friendships.get(); }));
    dynamic_cast<CommunityMenu*>(friendships.get())->pendingFriendsButtonPressed(nullptr);
    auto* requests = dynamic_cast<FriendRequestsList*>(shown());
    ASSERT_NE(requests, nullptr);
    ASSERT_TRUE(shell->frameUntilAnswered([&] { return requests->actionSheet() != nullptr; }, 30));
    EXPECT_EQ(requests->actionSheet()->title(),
              "Failed to download data. Please verify your internet connection and try again.");
    shoot("requests-without-a-service");
    FrontController::unpauseGameAndPopModalControllers();
    shell->terminate();
}

} // namespace
