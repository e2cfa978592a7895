// The social pages against a loopback service that answers with canned pages: which page each
// list asks for and when its "more" row dims (each page keeps its own counter), the search's
// query and counter after a failed "View More", what a news item opens by its activity type,
// the wall's header, posting a comment, the exact failure texts, late answers to a closed page
// dropped, and a pending row kept alive and filled by a late answer.

#include "unit/Community/CommunityTestSupport.h"
#include "unit/MenuKit/MenuKitTestSupport.h"
#include "unit/Web/WebTestSupport.h"

#include "Config/Config.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Accounts/PlayerAccount.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/Arena/NewsItem/NewsItemRepository.h"
#include "Game/MainMenuTabbed/Friends/CharacterListPage.h"
#include "Game/MainMenuTabbed/Friends/CharacterSummaryView.h"
#include "Game/MainMenuTabbed/Friends/CharacterSummaryViewController.h"
#include "Game/MainMenuTabbed/Friends/CommunityMenu.h"
#include "Game/MainMenuTabbed/Friends/FriendsSearchView.h"
#include "Game/MainMenuTabbed/Friends/SocialPageTexts.h"
#include "Game/MainMenuTabbed/NewsFeed/NewsFeedMenu.h"
#include "Game/MainMenuTabbed/NewsFeed/NewsFeedTableViewController.h"
#include "Game/MainMenuTabbed/Wall/AddWallCommentController.h"
#include "Game/MainMenuTabbed/Wall/WallCommentViewController.h"
#include "Game/MainMenuTabbed/Wall/WallMenu.h"
#include "Game/Menus/CustomUI/PrettyTextArea.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Host/UIKit/Window.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "support/testservice/TestService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

namespace {

using quelm::testing::RecordedRequest;
using quelm::testing::Reply;
using quelm::testing::TestService;

// The name is derived from the id, so a test can tell from a label alone which character arrived:
// id 44 reads "Player 44".
std::string characterXml(int id)
{
    return "<character><id>" + std::to_string(id) + "</id><name>Player " + std::to_string(id) +
           "</name><classification>-1</classification></character>";
}

// One page of a list: its scope, page numbers and elements.
Reply pageOf(std::string const& plural, int page, int total, std::string const& elements, int count)
{
    // The list's own tag comes from `plural`, and `count` is taken as given rather than counted
    // from `elements`: an empty page passes "" and 0. `page` and `total` are what the tested pages
    // steer their counters and "more" rows by.
    return Reply::xml("<" + plural + "><num_elements>" + std::to_string(count) + "</num_elements><page>" +
                      std::to_string(page) + "</page><total_pages>" + std::to_string(total) + "</total_pages>" +
                      elements + "</" + plural + ">")
        .paginated();
}

// Both ids are inclusive, so (1, 2, 1, 10) makes page 1 of 2 with ten characters and (2, 2, 9, 12)
// makes page 2 of 2 with four. Ranges of two pages may overlap, which is how the repeats of the
// friends list are made.
Reply charactersPage(int page, int total, int firstId, int lastId)
{
    std::string elements;
    for (int id = firstId; id <= lastId; ++id)
        elements += characterXml(id);
    return pageOf("characters", page, total, elements, lastId - firstId + 1);
}

// Refers to a character by its service id alone and carries no data, so a page given one has to
// fetch the character before it can show the name.
onResourcePtr<CharacterSummary> remoteSummary(unsigned int number)
{
    return onResourcePtr<CharacterSummary>(ResourceId<CharacterSummary>(number, IResourceId::kRemote));
}

// The bottom page of the navigation stack. A tested page is pushed above it, so leaving that page
// shows as a stack of one controller.
class Root final : public VYUIViewController
{
public:
    Root() : VYUIViewController("Main Menu", "Main Menu") {}
    void loadView() override { setView(ui::View::create({0, 0, 320, 480}).get()); }
};

class SocialPagesTest : public menukit_test::MenuKitTest
{
protected:
    // The order matters: the service has to run before its base URL can be read, and the variable
    // is set before Config and the repositories are initialized, so that whatever reads it then
    // finds the loopback service. The window comes last because it takes the navigation
    // controller's view.
    void SetUp() override
    {
        MenuKitTest::SetUp();
        service.start();
        // The last argument replaces a value inherited from the shell, so a run never uses an
        // address set outside. setenv copies the string, so the temporary from baseUrl() may go.
        setenv("QUELM_SERVICE_URL", service.baseUrl().c_str(), 1);
        Config::Initialize();
        CharacterSummaryRepository::Initialize();
        ArenaGhostRepository::Initialize();
        WallCommentRepository::Initialize();
        ArenaDuelResultRepository::Initialize();
        NewsItemRepository::Initialize();
        root = ns::make<Root>();
        nav = ns::make<VYUINavigationController>(root.get(), nullptr);
        window = ui::Window::create({0, 0, 320, 480});
        window->addSubview(nav->getTopLevelView());
    }
    // Undoes SetUp from the user interface down. The navigation controller and window go first,
    // then the run loop drains, then the repositories close in reverse order, with Config after
    // them. The service stops only after all of these are down.
    void TearDown() override
    {
        nav = nullptr;
        window = nullptr;
        // Answers still under way are handled here, while the repositories they belong to exist.
        // Shutting those down first would leave the callbacks to run against closed repositories.
        webtest::runUntilIdle();
        NewsItemRepository::Shutdown();
        ArenaDuelResultRepository::Shutdown();
        WallCommentRepository::Shutdown();
        ArenaGhostRepository::Shutdown();
        CharacterSummaryRepository::Shutdown();
        Config::Shutdown();
        ResourceCredentials::clear();
        unsetenv("QUELM_SERVICE_URL");
        service.stop();
        MenuKitTest::TearDown();
    }

    // Pushes without animation and asks for the view at once, so the page is loaded when this
    // returns: the search test reads its table on the next line.
    void push(VYUIViewController* page)
    {
        nav->pushViewController(page, false);
        page->view();
    }
    // Counts requests to every path since the start or the last clearRequests(), so `count` is a
    // running total and not the number of new ones. It shows only that the service received them;
    // the page may not have handled the answer yet, which is why settled() usually follows.
    bool waitForRequests(size_t count)
    {
        return webtest::runUntil([&] { return service.requestCount() >= count; });
    }
    // Waits for the page's answer: the loading overlay gone or a sheet up (a sheet left from an
    // earlier answer counts too: after one, wait on the page's own state instead).
    static bool settled(VYUIViewController& page)
    {
        // The overlay counts as loading only while its view sits in a superview; an overlay object
        // that was taken down does not. A page that has not put its overlay up yet also counts as
        // settled, so where that is possible wait for the request first.
        return webtest::runUntil([&] {
            VYUIViewController* overlay = page.loadingViewController();
            bool const loading = overlay && overlay->view() && overlay->view()->superview();
            return page.actionSheet() || !loading;
        });
    }
    // Lists the requests for one path in order of arrival as "page/per_page", with "-" for a
    // parameter that was not sent: a first page of ten is "1/10".
    std::vector<std::string> pagesAsked(std::string const& path)
    {
        std::vector<std::string> pages;
        for (RecordedRequest const& r : service.requests())
            if (r.path == path)
                pages.push_back(r.queryParameter("page").value_or("-") + "/" +
                                r.queryParameter("per_page").value_or("-"));
        return pages;
    }
    // Keeps the table's order, so comparing the result checks order and repeats together.
    static std::vector<int> remoteIds(CharacterSummaryViewController const& table)
    {
        std::vector<int> ids;
        for (auto const& c : table.characterSummaries())
            ids.push_back(int(c.getCurrentId().getRemoteId()));
        return ids;
    }

    communitytest::CommunityWorld world;
    TestService service;
    ns::Ref<Root> root;
    ns::Ref<VYUINavigationController> nav;
    ns::Ref<ui::Window> window;
};

TEST_F(SocialPagesTest, FriendsListCountsItsOwnPagesAndSkipsRepeats)
{
    // The second page starts at 9 while the first ended at 10, so the service sends 14 characters
    // in all and 12 different ones.
    service.route("GET", "characters/friends.xml", [](RecordedRequest const& r) {
        return r.queryParameter("page") == "1" ? charactersPage(1, 2, 1, 10) : charactersPage(2, 2, 9, 12);
    });
    auto page = ns::make<FriendsListMenu>(onResourcePtr<CharacterSummary>(), UITargetAction<>());
    push(page.get());
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(settled(*page));
    ASSERT_NE(page->table(), nullptr);
    EXPECT_EQ(page->table()->characterSummaries().size(), 10u);
    // Page 1 of 2 leaves a page to fetch, so the row stays enabled; after page 2 of 2 it must dim.
    EXPECT_TRUE(page->table()->section()->isBottomMoreEnabled());
    EXPECT_EQ(page->table()->section()->bottomMoreCell() != nullptr, true);

    page->onRequestMoreFriends(0);
    ASSERT_TRUE(waitForRequests(2));
    ASSERT_TRUE(settled(*page));
    // Characters 9 and 10 came again: only 11 and 12 are added, in the page's order.
    std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(remoteIds(*page->table()), expected);
    EXPECT_EQ(page->table()->section()->contentCount(), 12);
    EXPECT_FALSE(page->table()->section()->isBottomMoreEnabled());
    EXPECT_EQ(pagesAsked("characters/friends.xml"), (std::vector<std::string>{"1/10", "2/10"}));
    EXPECT_EQ(page->title(), "Friends List");
}

TEST_F(SocialPagesTest, AFailedListDownloadSaysSoAndLeavesThePage)
{
    service.route("GET", "characters/incoming_friends.xml", Reply::withStatus(500));
    auto page = ns::make<FriendRequestsList>(onResourcePtr<CharacterSummary>(), UITargetAction<>());
    push(page.get());
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(settled(*page));
    ASSERT_NE(page->actionSheet(), nullptr);
    EXPECT_EQ(page->actionSheet()->title(),
              "Failed to download data. Please verify your internet connection and try again.");
    EXPECT_EQ(page->actionSheet()->buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(page->title(), "Friend Requests");
    // Called directly in place of a tap on the sheet's button. For this list it leaves the page;
    // the run that follows gives the pop time to finish, after which only the root remains.
    page->onAcceptedInvalidConnection();
    run(1.0);
    EXPECT_EQ(nav->controllers().size(), 1u);
}

TEST_F(SocialPagesTest, SearchPagesTheLastQueryAndRetriesAFailedPage)
{
    // Guards `failNext`, which the test body sets and the route handler reads and clears while it
    // answers.
    std::mutex lock;
    bool failNext = false;
    service.route("GET", "characters.xml", [&](RecordedRequest const& r) {
        std::lock_guard<std::mutex> hold(lock);
        if (failNext) {
            // Cleared as it is used, so exactly one request fails and the retry of the same page
            // succeeds.
            failNext = false;
            return Reply::withStatus(503);
        }
        int const page = std::atoi(r.queryParameter("page").value_or("1").c_str());
        // Each page gets two ids of its own: page 1 holds 10 and 11, page 2 holds 20 and 21.
        // Nothing is skipped as a repeat, so two pages make four rows.
        return charactersPage(page, 3, page * 10, page * 10 + 1);
    });
    auto page = ns::make<FriendsSearchView>();
    push(page.get());
    ASSERT_NE(page->table(), nullptr);
    EXPECT_FALSE(page->table()->section()->isBottomMoreEnabled());

    // Each of < > [ ] & becomes one space and the length stays 8: "A<n>[n]&" turns into "A n  n
    // ". The cleaned text is both shown in the field and sent as the query.
    page->nameField()->setText("A<n>[n]&");
    EXPECT_FALSE(page->textFieldShouldReturn(*page->nameField()));
    // The field is locked while the search is under way and opens again with the answer, checked
    // below.
    EXPECT_FALSE(page->nameField()->isEnabled());
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(settled(*page));
    EXPECT_EQ(page->nameField()->text(), "A n  n  ");
    EXPECT_TRUE(page->nameField()->isEnabled());
    EXPECT_TRUE(page->table()->section()->isBottomMoreEnabled());

    // The field now holds another name: "View More" still pages the search that was made.
    page->nameField()->setText("Zed");
    {
        std::lock_guard<std::mutex> hold(lock);
        failNext = true;
    }
    page->onRequestMoreFriends(0);
    ASSERT_TRUE(waitForRequests(2));
    ASSERT_TRUE(settled(*page));
    ASSERT_NE(page->actionSheet(), nullptr);
    EXPECT_EQ(page->actionSheet()->title(), SocialPageTexts::kDownloadFailed);
    page->onAcceptedInvalidConnection(); // the page stays
    EXPECT_EQ(nav->controllers().back().get(), page.get());
    // The counter moves only on a good answer. Had the failed request advanced it, the retry would
    // ask for page 3 and page 2 would be lost.
    EXPECT_EQ(page->currentPage(), 1);

    page->onRequestMoreFriends(0);
    // The earlier sheet is still up: wait for the page itself.
    ASSERT_TRUE(webtest::runUntil([&] { return page->currentPage() == 2; }));
    std::vector<std::string> queries;
    for (RecordedRequest const& r : service.requests())
        queries.push_back(r.queryParameter("query").value_or("?") + "@" + r.queryParameter("page").value_or("-"));
    // Page 2 appears twice, once for the failed request and once for the retry, and "Zed" is in
    // none of them.
    EXPECT_EQ(queries, (std::vector<std::string>{"A n  n  @1", "A n  n  @2", "A n  n  @2"}));
    EXPECT_EQ(page->table()->characterSummaries().size(), 4u);
    EXPECT_EQ(page->currentPage(), 2);

    // A new search starts again from page 1 with the field's text, and empties the list at once.
    page->_searchCharactersSubmit(nullptr);
    // Checked before the run loop turns again, so it is the submit itself that empties the list
    // and not the answer.
    EXPECT_TRUE(page->table()->characterSummaries().empty());
    ASSERT_TRUE(webtest::runUntil([&] { return page->currentPage() == 1; }));
    EXPECT_EQ(service.requests().back().queryParameter("query"), "Zed");
    EXPECT_EQ(service.requests().back().queryParameter("page"), "1");
}

TEST_F(SocialPagesTest, NewsFeedFollowsTheRepliesPageNumbers)
{
    struct Case
    {
        int page, total;
        bool moreEnabled;
    };
    // page 1 of 1: dimmed; 1 of 3: enabled; 1 of 0 (an empty feed): enabled.
    for (Case const& c : {Case{1, 1, false}, Case{1, 3, true}, Case{1, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.page) + " of " + std::to_string(c.total));
        // Routing the same path again replaces the earlier reply, so each case gets its own page
        // numbers.
        service.route("GET", "tracked_activities.xml", pageOf("tracked_activities", c.page, c.total, "", 0));
        auto page = ns::make<NewsFeedMenu>(remoteSummary(7), false, "Main Menu", UITargetAction<>());
        push(page.get());
        ASSERT_TRUE(settled(*page));
        ASSERT_NE(page->table(), nullptr);
        // The row dims when the page equals the total. A test for "page is at least total" would
        // also dim 1 of 0 and fail the third case.
        EXPECT_EQ(page->table()->section()->isBottomMoreEnabled(), c.moreEnabled);
        EXPECT_EQ(page->currentPage(), c.page);
        nav->popViewControllerAnimated(false);
    }
    // The next request asks for the reply's page + 1, and the counter follows the reply.
    service.clearRequests();
    // The request for page 2 is answered as page 3 on purpose: a counter that merely added one
    // would end at 2, while one that follows the reply ends at 3 and dims the row.
    service.route("GET", "tracked_activities.xml", [](RecordedRequest const& r) {
        return r.queryParameter("page") == "1" ? pageOf("tracked_activities", 1, 3, "", 0)
                                               : pageOf("tracked_activities", 3, 3, "", 0);
    });
    auto page = ns::make<NewsFeedMenu>(remoteSummary(7), false, "Main Menu", UITargetAction<>());
    push(page.get());
    ASSERT_TRUE(settled(*page));
    page->onRequestOlderNewsItems(0);
    ASSERT_TRUE(waitForRequests(2));
    ASSERT_TRUE(settled(*page));
    EXPECT_EQ(pagesAsked("tracked_activities.xml"), (std::vector<std::string>{"1/10", "2/10"}));
    EXPECT_EQ(page->currentPage(), 3);
    EXPECT_FALSE(page->table()->section()->isBottomMoreEnabled());
    EXPECT_EQ(service.requests().front().queryParameter("character_id"), "7");
}

TEST_F(SocialPagesTest, ANewsItemOpensThePageOfItsActivityType)
{
    world.makeLocalAccount(onRetainedPtr<NSString>("Cy"));
    struct Case
    {
        char const* type;
        char const* title; // nullptr: nothing opens
    };
    for (Case const& c : {Case{"duel_result_posted", "Duel Result"}, Case{"ghost_posted", "Ghost Profile"},
                          Case{"comment_posted", "Character Wall"}, Case{"friendship_accepted", "Profile"},
                          Case{"friendship_requested", "Profile"}, Case{"friendship_denied", nullptr},
                          Case{"global_comment_posted", nullptr}, Case{"something_new", nullptr}}) {
        SCOPED_TRACE(c.type);
        // The item carries a ghost, a duel result and a character whatever its type, so the type
        // alone decides which page opens. A type that opens nothing does so despite having all
        // three.
        onPointer<NewsItem> item = communitytest::readXml<NewsItem>(
            std::string("<tracked_activity><id>3</id><tracked_activity_type>") + c.type +
                "</tracked_activity_type><ghost><id>4</id></ghost><duel_result><id>5</id></duel_result>"
                "<character><id>6</id></character></tracked_activity>",
            "tracked_activity");
        ns::Ref<VYUIViewController> opened = NewsFeedMenu::pageForActivity(*item);
        if (!c.title) {
            EXPECT_EQ(opened, nullptr);
            continue;
        }
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->title(), c.title);
    }
    // Without a local account, the player's own wall cannot be opened.
    AccountRepository::Instance()->adoptLocalAccount(nullptr);
    onPointer<NewsItem> comment = communitytest::readXml<NewsItem>(
        "<tracked_activity><id>8</id><tracked_activity_type>comment_posted</tracked_activity_type></tracked_activity>",
        "tracked_activity");
    EXPECT_EQ(NewsFeedMenu::pageForActivity(*comment), nullptr);
}

TEST_F(SocialPagesTest, ALateAnswerToAClosedPageIsDropped)
{
    service.route("GET", "characters/friends.xml", charactersPage(1, 1, 1, 2));
    auto page = ns::make<FriendsListMenu>(onResourcePtr<CharacterSummary>(), UITargetAction<>());
    push(page.get());
    // Popped before the run loop can deliver the answer.
    nav->popViewControllerAnimated(false);
    run(0.5);
    // The pending request's delegates hold the page until the answer has been handled.
    ASSERT_TRUE(webtest::runUntil([&] { return page->retainCount() == 1; }));
    // These checks mean something only after the wait above: before the answer is handled, a
    // missing table and sheet would prove nothing.
    EXPECT_EQ(page->table(), nullptr);
    EXPECT_EQ(page->actionSheet(), nullptr);
}

TEST_F(SocialPagesTest, TheWallOfAnotherPlayerOffersAddCommentAndPagesOlderComments)
{
    world.makeLocalAccount(onRetainedPtr<NSString>("Cy"));
    service.route("GET", "characters/7.xml", Reply::xml(characterXml(7)));
    // Four pages in total, so the row for older comments is still enabled after the first.
    service.route("GET", "comments.xml", [](RecordedRequest const& r) {
        return r.queryParameter("page") == "1" ? pageOf("comments", 1, 4, "", 0) : pageOf("comments", 2, 4, "", 0);
    });
    auto wall = ns::make<WallMenu>(remoteSummary(7), true, "Profile", UITargetAction<>());
    push(wall.get());
    ASSERT_TRUE(settled(*wall));
    ASSERT_NE(wall->table(), nullptr);
    EXPECT_EQ(wall->title(), "Character Wall");
    ASSERT_NE(wall->addCommentButton(), nullptr);
    EXPECT_EQ(wall->addCommentButton()->frame().origin, ui::Point(10, 72));
    float const buttonHeight = wall->addCommentButton()->frame().height();
    // The card starts 15 below the button, with the button's height cut to a whole number: a
    // height of 40.5 would give 72 + 40 + 15 = 127.
    EXPECT_EQ(wall->ownerCard()->frame().y(), float(72 + int(buttonHeight) + 15));
    EXPECT_EQ(wall->currentPage(), 1);
    EXPECT_TRUE(wall->table()->section()->isBottomMoreEnabled());
    wall->onRequestOlderComments(0);
    ASSERT_TRUE(webtest::runUntil([&] { return wall->currentPage() == 2; }));
    EXPECT_EQ(pagesAsked("comments.xml"), (std::vector<std::string>{"1/10", "2/10"}));

    // The player's own wall: no button, the card at y = 72.
    onResourcePtr<CharacterSummary> own = AccountRepository::Instance()->getLocalAccount()->getCharacterSummary();
    auto ownWall = ns::make<WallMenu>(own, true, "Profile", UITargetAction<>());
    // This wall is never pushed, so its header is built by a direct call; the button and card can
    // be read only after it.
    ns::Ref<ui::View> header = ownWall->createHeader(UISkin::skinWithActiveType().get());
    EXPECT_EQ(ownWall->addCommentButton(), nullptr);
    EXPECT_EQ(ownWall->ownerCard()->frame().y(), 72);
}

TEST_F(SocialPagesTest, APostedCommentGoesOnTopOfTheWallAndItsTextIsSentAsAFormField)
{
    world.makeLocalAccount(onRetainedPtr<NSString>("Cy"));
    service.route("GET", "characters/7.xml", Reply::xml(characterXml(7)));
    // No active ghost is answered with 404. The page must take that as a normal case and still
    // build its form, only without the check box.
    service.route("GET", "ghosts/active.xml", Reply::withStatus(404));
    service.route("POST", "comments.xml",
                  Reply::xml("<comment><id>31</id><body>x</body><character_to><id>7</id></character_to></comment>"));
    // Stands in for the wall under the form. The form gets it as its last argument and puts the
    // posted comment into it.
    auto table = ns::make<WallCommentViewController>(ui::Rect(0, 0, 320, 480), WallCommentViewController::Series(),
                                                     nullptr, nullptr, nullptr, true, "Character Wall",
                                                     UITargetAction<>(), WallCommentViewController::ClickAction());
    auto page = ns::make<AddWallCommentController>(remoteSummary(7), onResourcePtr<ArenaDuelResult>(), true, "Wall",
                                                   true, UITargetAction<>(), table.get());
    push(page.get());
    // The text area appears only once the page has its answers, so it marks the form as ready; the
    // label needs the fetched name "Player 7".
    ASSERT_TRUE(webtest::runUntil([&] { return page->textArea() != nullptr; }));
    EXPECT_EQ(page->messageLabel()->text(), "Posting on Player 7's wall");
    EXPECT_EQ(page->checkBox(), nullptr); // no active ghost
    // Here the whole sum is cut to a whole number, unlike the wall's header, where only the height
    // is.
    EXPECT_EQ(page->textArea()->frame().y(), float(int(77 + page->messageLabel()->frame().height() + 20)));

    // Holds characters with a meaning in form data (& = ;) and in markup (< > and quotes), so text
    // sent unescaped would show in the body.
    std::string const text = "Hi & welcome=1; <b>\"friend\"</b>";
    page->textArea()->textView()->setText(text);
    page->submitCommentPressed(nullptr);
    ASSERT_TRUE(webtest::runUntil([&] { return page->actionSheet() != nullptr; }));
    EXPECT_EQ(page->actionSheet()->title(), "Your comment was posted.");
    ASSERT_EQ(table->comments().size(), 1u);
    EXPECT_EQ(table->comments().front().getCurrentId().getRemoteId(), 31u);
    RecordedRequest const post = service.requests().back();
    EXPECT_EQ(post.path, "comments.xml");
    // The text travels as one escaped field value: none of its characters starts another field.
    EXPECT_NE(post.body.find("comment[body]"), std::string::npos);
    // The raw run of characters must be absent. Sent as typed, the "&" would end the field and
    // "welcome" would start another one.
    EXPECT_EQ(post.body.find("welcome=1; <b>"), std::string::npos);

    // A failed post keeps the page and the text, with its own text.
    service.route("POST", "comments.xml", Reply::withStatus(500));
    // No table is passed this time: the failed post has nothing to add to a wall.
    auto again = ns::make<AddWallCommentController>(remoteSummary(7), onResourcePtr<ArenaDuelResult>(), true, "Wall",
                                                    true, UITargetAction<>(), nullptr);
    push(again.get());
    ASSERT_TRUE(webtest::runUntil([&] { return again->textArea() != nullptr; }));
    again->textArea()->textView()->setText("second");
    again->submitCommentPressed(nullptr);
    ASSERT_TRUE(webtest::runUntil([&] { return again->actionSheet() != nullptr; }));
    EXPECT_EQ(again->actionSheet()->title(),
              "Failed to submit your comment. Please verify your internet connection and try again.");
    EXPECT_EQ(again->textArea()->getTextValue(), "second");
    // Still the top controller: unlike the friend requests list, a failure here does not cost the
    // player what was typed.
    EXPECT_EQ(nav->controllers().back().get(), again.get());
}

TEST_F(SocialPagesTest, APendingRowIsKeptAliveAndFilledByALateAnswer)
{
    service.route("GET", "characters/44.xml", Reply::xml(characterXml(44)));
    auto row = ns::make<CharacterSummaryView>(300, remoteSummary(44), true);
    // The row starts with only a loading label, which is removed once the character arrives.
    EXPECT_NE(row->loadingLabel(), nullptr);
    // The pending delegates hold the row beside the test's own reference.
    EXPECT_GE(row->retainCount(), 2);
    // Whatever made the row is gone by now; the answer still fills it.
    ASSERT_TRUE(webtest::runUntil([&] { return row->content() != nullptr; }));
    EXPECT_EQ(row->nameLabel()->text(), "Player 44");
    EXPECT_EQ(row->loadingLabel(), nullptr);
    // Back to the test's own reference: the delegates let go of the row after the answer, so a
    // filled row is not kept alive for good.
    ASSERT_TRUE(webtest::runUntil([&] { return row->retainCount() == 1; }));
}

} // namespace
