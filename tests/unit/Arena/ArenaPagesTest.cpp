// The arena pages against a loopback test service: what each asks for and how it pages (the
// leaderboards page 1 of 25; the duel history page 1 of 5, then one more than the first answer's
// page; the ghost history no page number at first, then the page after the last answer), the
// "more" rows switched off at the last page, repeats never listed twice, the exact failure and
// missing-account texts with "OK" popping the page, late answers to a popped page dropped, and
// the records pages' buttons with and without a local account.

#include "ArenaTestSupport.h"

#include "Game/InGameMenu/Arena/DuelResults/DuelHistoryView.h"
#include "Game/InGameMenu/Arena/DuelResults/DuelResultTableViewController.h"
#include "Game/InGameMenu/Arena/GhostProfile/GhostDetailView.h"
#include "Game/InGameMenu/Arena/Ghosts/GhostSummaryTableViewController.h"
#include "Game/InGameMenu/Arena/MyRecords/GhostHistoryView.h"
#include "Game/InGameMenu/Arena/MyRecords/MyRecordsView.h"
#include "Game/InGameMenu/Arena/RecordsHall/ArenaLeaderBoardView.h"
#include "Game/InGameMenu/Arena/RecordsHall/ArenaRecordsHallChoicesView.h"
#include "Game/Menus/VYUINavigationController.h"
#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/UIKit/ActionSheet.h"
#include "Host/UIKit/Button.h"
#include "Host/UIKit/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace {

using quelm::testing::RecordedRequest;
using quelm::testing::Reply;

// Only the id is given, because the list tests identify records by nothing else.
std::string ghostXml(int id) { return "<ghost><id>" + std::to_string(id) + "</id></ghost>"; }

std::string commentXml(int id)
{
    return "<comment><id>" + std::to_string(id) + "</id><body>Note " + std::to_string(id) + "</body></comment>";
}

// All duels share ghost 4 and character 7 and differ only in their own id, which is what the check
// for repeats relies on.
std::string duelXml(int id)
{
    return "<duel_result><id>" + std::to_string(id) +
           "</id><ghost><id>4</id></ghost><character><id>7</id>"
           "</character></duel_result>";
}

// A page reply of these records (ids), page `page` of `pages`.
Reply pageOf(char const* list, std::string (*record)(int), std::vector<int> const& ids, int page, int pages)
{
    // num_elements counts the records on this page, not in the whole list, while page and
    // total_pages are what the pages use to decide whether more can be asked for. An empty `ids`
    // gives a valid answer with no records.
    std::string xml = std::string("<") + list + "><num_elements>" + std::to_string(ids.size()) +
                      "</num_elements><page>" + std::to_string(page) + "</page><total_pages>" + std::to_string(pages) +
                      "</total_pages>";
    for (int id : ids)
        xml += record(id);
    return Reply::xml(xml + "</" + list + ">").paginated();
}

// Each test gets its own service, navigation and window, with the records hall at the bottom of
// the stack, so a page that pops itself leaves the hall on top.
class ArenaPagesTest : public ::testing::Test
{
protected:
    ArenaPagesTest()
    {
        root = ns::make<ArenaRecordsHallChoicesView>();
        navigation = ns::make<VYUINavigationController>(root.get(), nullptr);
        window = ui::Window::create({0, 0, 320, 480});
        window->addSubview(navigation->getTopLevelView());
    }
    ~ArenaPagesTest() override
    {
        // Lets requests still under way finish while the pages and the service exist, since the
        // members are destroyed only after this body.
        webtest::runUntilIdle();
        // The sheets' slides and the glow never ran here (no display ticks): drop them, and the
        // views they hold, without their notices.
        ca::AnimationEngine::shared().reset();
    }

    // Pushes the page and builds its view (which sends its first request).
    template <typename T> T* open(ns::Ref<T> page)
    {
        // Pushed without animation, because no display ticks run here to finish a slide.
        navigation->pushViewController(page.get(), false);
        page->view();
        // The returned pointer is not owning: the navigation stack keeps the page alive. A test
        // that needs the page after popping it must hold its own Ref.
        return page.get();
    }
    // The requests to `path`, waiting until there are `count` of them.
    std::vector<RecordedRequest> requestsTo(std::string const& path, std::size_t count)
    {
        // The list is rebuilt on each poll, so a request is not counted twice. If the wait runs
        // out, whatever was found is returned, which is why callers check the size.
        std::vector<RecordedRequest> found;
        webtest::runUntil([&] {
            found.clear();
            for (auto const& r : world.service.requests())
                if (r.path == path)
                    found.push_back(r);
            return found.size() >= count;
        });
        return found;
    }
    // Runs the loop until the condition holds and returns false if it never does, so callers can
    // assert on the result.
    bool waitFor(std::function<bool()> const& done) { return webtest::runUntil(done); }
    bool isOnTop(VYUIViewController* page) const { return navigation->getLastController() == page; }

    // Declared first and so destroyed last: the service and account data outlive the pages and the
    // navigation that use them.
    arenatest::ArenaWorld world;
    ns::Ref<ArenaRecordsHallChoicesView> root;
    ns::Ref<VYUINavigationController> navigation;
    ns::Ref<ui::Window> window;
};

TEST_F(ArenaPagesTest, LeaderboardsAskForPageOneOf25AndListTheGhostsInOrder)
{
    // The ids are out of numerical order on purpose: a page that sorted them would fail the checks
    // below. Four pages are announced to show that this list still offers no further page.
    world.service.route("GET", "ghosts.xml", pageOf("ghosts", ghostXml, {5, 3, 8}, 1, 4));
    struct Case
    {
        int type;
        char const* query;
    };
    for (Case c : {Case{ArenaLeaderBoardView::World, "page=1&per_page=25"},
                   Case{ArenaLeaderBoardView::Friends, "friends_leaderboard=1&page=1&per_page=25"}}) {
        // Removes the previous case's request, so exactly one is expected for each kind of
        // leaderboard.
        world.service.clearRequests();
        ArenaLeaderBoardView* page = open(ns::make<ArenaLeaderBoardView>("World Leaderboard", "Leaderboard", c.type));
        std::vector<RecordedRequest> asked = requestsTo("ghosts.xml", 1);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].query, c.query);
        ASSERT_TRUE(waitFor([&] { return page->table() != nullptr; }));
        ASSERT_EQ(page->table()->ghosts().size(), 3u);
        EXPECT_EQ(page->table()->ghosts()[0].getCurrentId(), ResourceId<ArenaGhost>(5, IResourceId::kRemote));
        EXPECT_EQ(page->table()->ghosts()[2].getCurrentId(), ResourceId<ArenaGhost>(8, IResourceId::kRemote));
        // Page 1 only: no "more" row even though more pages exist.
        EXPECT_EQ(page->table()->onlySection()->bottomMoreCell(), nullptr);
        // Goes back to the records hall so that the next case starts from the same stack.
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(ArenaPagesTest, FailedListShowsTheTextAndOkReturnsToTheRecordsHall)
{
    world.service.route("GET", "ghosts.xml", Reply::withStatus(500));
    ArenaLeaderBoardView* page = open(ns::make<ArenaLeaderBoardView>("World Leaderboard", "Leaderboard", 0));
    ASSERT_TRUE(waitFor([&] { return page->actionSheet() != nullptr; }));
    EXPECT_EQ(page->actionSheet()->title(),
              "Failed to download data. Please verify your internet connection and try again.");
    ASSERT_EQ(page->actionSheet()->numberOfButtons(), 1);
    EXPECT_EQ(page->actionSheet()->buttonTitleAtIndex(0), "OK");
    // Calls the page's own button handler directly, as a tap on "OK" at index 0 would.
    page->actionSheet(*page->actionSheet(), 0);
    EXPECT_TRUE(isOnTop(root.get()));
}

TEST_F(ArenaPagesTest, LateAnswerToAPoppedPageIsDropped)
{
    // The answer is held until the page has gone.
    std::atomic<bool> release{false};
    // The handler must run on a thread other than the test's. It waits for `release`, which the
    // test sets further down, so on the same thread it would wait forever. That is also why the
    // flag is atomic.
    world.service.route("GET", "ghosts.xml", [&](RecordedRequest const&) {
        while (!release)
            std::this_thread::yield();
        std::string xml = "<ghosts><num_elements>1</num_elements><page>1</page><total_pages>1</total_pages>" +
                          ghostXml(5) + "</ghosts>";
        return Reply::xml(xml).paginated();
    });
    // Keeps a Ref of its own, since after the pop the navigation no longer holds the page and its
    // state is still read at the end.
    ns::Ref<ArenaLeaderBoardView> page = ns::make<ArenaLeaderBoardView>("World Leaderboard", "Leaderboard", 0);
    open(page);
    // Makes sure the request has reached the service before the page is popped; otherwise there
    // might be no late answer to drop.
    requestsTo("ghosts.xml", 1);
    navigation->popViewControllerAnimated(false);
    release = true;
    // The condition is never true, so this simply runs the loop for a second and gives the
    // released answer time to arrive.
    webtest::runUntil([&] { return false; }, 1.0);
    // Neither a list nor an error sheet was built, so the late answer counted neither as a success
    // nor as a failure.
    EXPECT_EQ(page->table(), nullptr);
    EXPECT_EQ(page->actionSheet(), nullptr);
}

TEST_F(ArenaPagesTest, DuelHistoryPagesByFiveFromTheFirstAnswer)
{
    // Counts the calls to the handler, so the end of the test can show that two pages took two
    // requests and no retry.
    int served = 0;
    world.service.route("GET", "duel_results.xml", [&](RecordedRequest const& r) {
        ++served;
        // Page 2 repeats duel 13 (new duels shifted the pages) and brings 16.
        if (r.queryParameter("page") == std::optional<std::string>("2"))
            return pageOf("duel_results", duelXml, {13, 16}, 2, 2);
        return pageOf("duel_results", duelXml, {11, 12, 13, 14, 15}, 1, 2);
    });
    onResourcePtr<ArenaGhost> ghost = world.ghost(4, 9, "Ann");
    DuelHistoryView* page = open(ns::make<DuelHistoryView>(ghost, onResourcePtr<CharacterSummary>()));
    std::vector<RecordedRequest> asked = requestsTo("duel_results.xml", 1);
    // The page asks for the ghost by its id and for five duels at a time.
    EXPECT_EQ(asked[0].query, "ghost_id=4&page=1&per_page=5");
    ASSERT_TRUE(waitFor([&] { return page->table() != nullptr; }));
    EXPECT_EQ(page->currentPage(), 1);
    UILiteTableViewSection* section = page->table()->onlySection();
    ASSERT_NE(section->bottomMoreCell(), nullptr);
    // The first answer says page 1 of 2, so an older page exists and the row can be used.
    EXPECT_TRUE(section->isBottomMoreEnabled());

    // Calls the handler behind the "more" row directly, without a tap on the row.
    page->onRequestOlderResults(0);
    asked = requestsTo("duel_results.xml", 2);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].query, "ghost_id=4&page=2&per_page=5");
    // Five duels plus the two from page 2, less the repeated 13, makes six.
    ASSERT_TRUE(waitFor([&] { return page->table()->duelResults().size() == 6; }));
    EXPECT_EQ(page->table()->duelResults().back().getCurrentId(),
              ResourceId<ArenaDuelResult>(16, IResourceId::kRemote));
    // The second answer is page 2 of 2, so the row stays in the section but is switched off.
    EXPECT_FALSE(section->isBottomMoreEnabled());
    EXPECT_EQ(served, 2);
}

TEST_F(ArenaPagesTest, DuelHistoryWithoutDuelsShowsTheMessage)
{
    // An answer with no records is a success, not a failure, so the page must show a message and
    // neither a table nor an error sheet.
    world.service.route("GET", "duel_results.xml", pageOf("duel_results", duelXml, {}, 1, 1));
    struct Case
    {
        bool ofGhost;
        char const* text;
    };
    for (Case c : {Case{true, "This ghost has not participated in any duels"},
                   Case{false, "This player has not participated in any duels"}}) {
        // In each case either the ghost or the character is set and the other is an empty pointer.
        // The page picks its wording from which one it was given.
        onResourcePtr<ArenaGhost> ghost = c.ofGhost ? world.ghost(4, 9, "Ann") : onResourcePtr<ArenaGhost>();
        onResourcePtr<CharacterSummary> character =
            c.ofGhost ? onResourcePtr<CharacterSummary>() : world.character(7, "Bo");
        DuelHistoryView* page = open(ns::make<DuelHistoryView>(ghost, character));
        ASSERT_TRUE(waitFor([&] { return page->emptyMessage() != nullptr; }));
        EXPECT_EQ(page->emptyMessage()->text(), c.text);
        EXPECT_EQ(page->table(), nullptr);
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(ArenaPagesTest, GhostHistoryAsksForThePageAfterTheLastAnswer)
{
    PlayerAccount* account = nullptr;
    world.community.makeLocalAccount("Me");
    // Looked up only after makeLocalAccount, since without a local account there would be nothing
    // to return.
    account = AccountRepository::Instance()->getLocalAccount();
    ASSERT_NE(account, nullptr);
    // The id the service gave the account.
    account->setCharacterSummaryByRemoteId(ResourceId<CharacterSummary>(30, IResourceId::kRemote));
    // Answers by the page asked for: none gives ghosts 1 and 2, page 2 repeats ghost 2 and adds 3,
    // and any other page gives ghost 4 as the last of three.
    world.service.route("GET", "ghosts.xml", [&](RecordedRequest const& r) {
        std::optional<std::string> page = r.queryParameter("page");
        if (!page)
            return pageOf("ghosts", ghostXml, {1, 2}, 1, 3);
        if (*page == "2")
            return pageOf("ghosts", ghostXml, {2, 3}, 2, 3);
        return pageOf("ghosts", ghostXml, {4}, 3, 3);
    });
    GhostHistoryView* page = open(ns::make<GhostHistoryView>("Summoned Ghosts", "History"));
    ASSERT_TRUE(waitFor([&] { return page->table() != nullptr; }));
    ASSERT_NE(page->table()->onlySection()->bottomMoreCell(), nullptr);
    page->onOlderGhostsRequested(0);
    // Two and two with ghost 2 repeated gives three. The table's size is the signal that the
    // second answer has been taken in.
    ASSERT_TRUE(waitFor([&] { return page->table()->ghosts().size() == 3; }));
    // Page 2 of 3 was the last answer, so one more can still be asked for.
    EXPECT_TRUE(page->table()->onlySection()->isBottomMoreEnabled());
    page->onOlderGhostsRequested(0);
    ASSERT_TRUE(waitFor([&] { return page->table()->ghosts().size() == 4; }));
    // Page 3 of 3 has arrived, and the row is switched off.
    EXPECT_FALSE(page->table()->onlySection()->isBottomMoreEnabled());

    std::vector<RecordedRequest> asked = requestsTo("ghosts.xml", 3);
    ASSERT_EQ(asked.size(), 3u);
    // The first request names no page; the older ones never ask for page 1 again.
    EXPECT_EQ(asked[0].queryParameter("page"), std::nullopt);
    EXPECT_EQ(asked[0].queryParameter("per_page"), std::optional<std::string>("25"));
    EXPECT_EQ(asked[0].queryParameter("active"), std::optional<std::string>("0"));
    EXPECT_EQ(asked[0].queryParameter("character_id"), std::optional<std::string>("30"));
    // The first answer reported page 1, so the next request is for 1 + 1 = 2, and the one after
    // that for 3.
    EXPECT_EQ(asked[1].queryParameter("page"), std::optional<std::string>("2"));
    EXPECT_EQ(asked[2].queryParameter("page"), std::optional<std::string>("3"));
}

TEST_F(ArenaPagesTest, WithoutAnAccountTheRecordsPagesAskNothing)
{
    GhostHistoryView* history = open(ns::make<GhostHistoryView>("Summoned Ghosts", "History"));
    // There is no wait here: the missing account is noticed while the view is being built, before
    // any request could be answered.
    ASSERT_NE(history->actionSheet(), nullptr);
    EXPECT_EQ(history->actionSheet()->title(), "You must set up your account before you can access your ghosts.");
    history->actionSheet(*history->actionSheet(), 0);
    EXPECT_TRUE(isOnTop(root.get()));

    MyRecordsView* records = open(ns::make<MyRecordsView>());
    // All three buttons depend on the local account, so each must be disabled and not lead to an
    // error page.
    EXPECT_FALSE(records->activeGhostButton()->isEnabled());
    EXPECT_FALSE(records->ghostHistoryButton()->isEnabled());
    // Its history would need the local account's character.
    EXPECT_FALSE(records->duelHistoryButton()->isEnabled());
    // Gives a request that should not have been sent half a second to show up before the list is
    // checked.
    webtest::runUntil([&] { return false; }, 0.5);
    for (auto const& r : world.service.requests())
        EXPECT_NE(r.path, "ghosts.xml");
}

TEST_F(ArenaPagesTest, MyRecordsEnablesActiveGhostOnceItArrives)
{
    world.community.makeLocalAccount("Me");
    // A single ghost and not a list, so the reply carries no page numbers.
    world.service.route("GET", "ghosts/active.xml", Reply::xml(ghostXml(6)));
    MyRecordsView* records = open(ns::make<MyRecordsView>());
    // The two history buttons need only the account, so they are enabled as soon as the view
    // exists. The active ghost button has to wait for the answer.
    EXPECT_TRUE(records->ghostHistoryButton()->isEnabled());
    EXPECT_TRUE(records->duelHistoryButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return records->activeGhostButton()->isEnabled(); }));
    EXPECT_EQ(records->activeGhost().getCurrentId(), ResourceId<ArenaGhost>(6, IResourceId::kRemote));
}

TEST_F(ArenaPagesTest, RecordsHallButtonsAndGlow)
{
    // The buttons and the glow are created with the view, so it is built before they are read.
    root->view();
    ASSERT_NE(root->myRecordsButton(), nullptr);
    // This test makes no local account, so the player's own records cannot be opened while the
    // world button still can.
    EXPECT_FALSE(root->myRecordsButton()->isEnabled());
    EXPECT_TRUE(root->worldButton()->isEnabled());
    ui::Rect const first = root->worldButton()->frame();
    EXPECT_EQ(first.y(), 72);
    // The buttons are stacked with a gap of 20, so each top is the one before plus one height plus
    // 20, and the third comes to 72 + 2 heights + 40.
    EXPECT_EQ(root->friendsButton()->frame().y(), 72 + first.height() + 20);
    EXPECT_EQ(root->myRecordsButton()->frame().y(), 72 + 2 * first.height() + 40);
    // The glow reaches 10 beyond the button on each side, which puts its top at 72 - 10 = 62 and
    // adds 20 to both width and height.
    EXPECT_EQ(root->glow()->frame(), ui::Rect(first.x() - 10, 62, first.width() + 20, first.height() + 20));
    // The glow lies under the first button.
    auto const& children = root->view()->subviews();
    // Gives a view's position among the subviews. Later subviews are drawn over earlier ones, so a
    // smaller position means further back.
    auto at = [&](ui::View* v) {
        return std::find_if(children.begin(), children.end(),
                            [v](ns::Ref<ui::View> const& c) { return c.get() == v; }) -
               children.begin();
    };
    EXPECT_LT(at(root->glow()), at(root->worldButton()));
    EXPECT_TRUE(root->shouldGetUsersAttention());
}

TEST_F(ArenaPagesTest, GhostProfileAsksForTenCommentsAndKnowsTheOwnersGhost)
{
    world.service.route("GET", "comments.xml", pageOf("comments", ghostXml, {}, 1, 1));
    PlayerAccount* account = nullptr;
    world.community.makeLocalAccount("Me");
    account = AccountRepository::Instance()->getLocalAccount();
    onResourcePtr<CharacterSummary>& own = account->getCharacterSummary();
    // Loads the character into the account's own pointer, since `own` is a reference to it. The id
    // check below and the ownership case both use this pointer.
    own.getOrLoadFromInMemoryCache();
    ASSERT_TRUE(own.getCurrentId().isValid());

    struct Case
    {
        bool own;
        char const* firstButton;
    };
    // The two cases differ only in who owns the ghost: another player's ghost can be duelled,
    // while the player's own can be replaced by a stronger one.
    for (Case c : {Case{false, "Duel Ghost"}, Case{true, "Summon Stronger Ghost"}}) {
        world.service.clearRequests();
        onResourcePtr<ArenaGhost> ghost = world.ghost(4, 9, "Ann");
        // Replaces the owner on the cached ghost with the account's character, which is what makes
        // the page treat the ghost as the player's own.
        if (c.own)
            ghost.getOrLoadFromInMemoryCache()->getOwningCharacter() = own;
        GhostDetailView* page = open(ns::make<GhostDetailView>(ghost));
        std::vector<RecordedRequest> asked = requestsTo("comments.xml", 1);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].query, "ghost_id=4&page=1&per_page=10");
        ASSERT_TRUE(waitFor([&] { return page->firstButton() != nullptr; }));
        EXPECT_EQ(page->firstButton()->titleForState(ui::ControlStateNormal), c.firstButton);
        EXPECT_EQ(page->belongsToLocalCharacter(), c.own);
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(ArenaPagesTest, GhostProfileListsItsCommentsAndPagesOlderOnesByTen)
{
    // The answer depends on the page asked for, so the same route serves the opening request and
    // the older comments.
    world.service.route("GET", "comments.xml", [&](RecordedRequest const& r) {
        // Page 2 repeats comment 30 (a new comment shifted the pages) and brings 31.
        if (r.queryParameter("page") == std::optional<std::string>("2"))
            return pageOf("comments", commentXml, {30, 31}, 2, 2);
        // Ids 21 to 30 fill the first page with exactly the ten comments the page asks for.
        std::vector<int> first;
        for (int id = 21; id <= 30; ++id)
            first.push_back(id);
        return pageOf("comments", commentXml, first, 1, 2);
    });
    GhostDetailView* page = open(ns::make<GhostDetailView>(world.ghost(4, 9, "Ann")));
    ASSERT_TRUE(waitFor([&] { return page->commentTable() != nullptr; }));
    EXPECT_EQ(page->commentTable()->comments().size(), 10u);
    UILiteTableViewSection* section = page->commentTable()->section();
    ASSERT_NE(section->bottomMoreCell(), nullptr);
    EXPECT_TRUE(section->isBottomMoreEnabled());

    // Asks for the older page through the handler itself, in the same way as the duel history
    // test.
    page->onRequestOlderComments(0);
    std::vector<RecordedRequest> asked = requestsTo("comments.xml", 2);
    EXPECT_EQ(asked[1].query, "ghost_id=4&page=2&per_page=10");
    // Ten comments plus 30 and 31, with 30 already listed, gives eleven.
    ASSERT_TRUE(waitFor([&] { return page->commentTable()->comments().size() == 11; }));
    EXPECT_EQ(page->commentTable()->comments().back().getCurrentId(),
              ResourceId<WallComment>(31, IResourceId::kRemote));
    EXPECT_FALSE(section->isBottomMoreEnabled());
    // The page number moves on with the second answer and now equals the total of 2, which is why
    // the row above is switched off.
    EXPECT_EQ(page->currentWallPage(), 2);
}

} // namespace
