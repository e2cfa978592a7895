// Every community request on the wire (method, path, parameters in order, the comment form) and
// the replies handled against the loopback service: pages, single objects, a posted comment
// taking its server id, failures, and requests that must never leave (no server id, a URL id
// outside the service).

#include "unit/Community/CommunityTestSupport.h"
#include "unit/Web/WebTestSupport.h"

#include "Config/Config.h"
#include "Game/Accounts/CharacterSummary/CharacterSummaryRepository.h"
#include "Game/Accounts/DeviceIdentifier.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"
#include "Game/Arena/Ghost/ArenaGhostRepository.h"
#include "Game/Arena/NewsItem/NewsItemRepository.h"
#include "Game/WallComment/WallCommentRepository.h"
#include "Host/Foundation/UserDefaults.h"
#include "Kernel/Resource/ResourceCredentials.h"
#include "support/testservice/TestService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>

namespace {

using quelm::testing::RecordedRequest;
using quelm::testing::Reply;
using quelm::testing::TestService;
using webtest::DelegateRecorder;

// The handle is built from the id alone, so a test can name a server object by number before any
// reply has described it.
template <typename T> onResourcePtr<T> remote(unsigned int number)
{
    return onResourcePtr<T>(ResourceId<T>(number, IResourceId::kRemote));
}

// An id of the URL kind, as a reference in a reply carries it.
template <typename T> ResourceId<T> urlId(std::string const& url)
{
    ResourceId<T> id;
    // The id gets its URL by being read from a small keyed record holding just "id_url". It goes
    // through the id's own serialize, so the tests use the reading path of the id type instead of
    // setting its state by hand.
    webtest::readKeyedBinary(webtest::keyedBinary([&](ISerializer* s) {
                                 onRetainedPtr<NSString> text(url);
                                 s->io("id_url", text);
                             }),
                             [&](ISerializer* s) { id.serialize(s); });
    return id;
}

// Each test starts with its own service, repositories and recorder. The usual cycle is to route a
// reply, call a repository, wait until enough delegates have fired, then check the recorder and
// the recorded requests. Delegate counts run on through a whole test, so successive waits ask for
// 1, 2, 3 and so on, not for one more each time.
class CommunityRequestsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Order matters here: the service starts before its base URL is taken, and the variable is
        // set before Config and the repositories come up, so start-up code that reads it finds
        // this service.
        service.start();
        // The last argument makes setenv replace a value already present, so a setting inherited
        // from the shell cannot send the tests elsewhere.
        setenv("QUELM_SERVICE_URL", service.baseUrl().c_str(), 1);
        Config::Initialize();
        CharacterSummaryRepository::Initialize();
        ArenaGhostRepository::Initialize();
        WallCommentRepository::Initialize();
        ArenaDuelResultRepository::Initialize();
        NewsItemRepository::Initialize();
        recorder = ns::make<DelegateRecorder>();
    }
    void TearDown() override
    {
        // Shutdown runs in exactly the reverse order of SetUp, so Config, which came up first,
        // goes down last.
        NewsItemRepository::Shutdown();
        ArenaDuelResultRepository::Shutdown();
        WallCommentRepository::Shutdown();
        ArenaGhostRepository::Shutdown();
        CharacterSummaryRepository::Shutdown();
        Config::Shutdown();
        // Credentials and the environment variable belong to the process, not to the fixture. Left
        // in place, they would carry over into the next test run in the same process.
        ResourceCredentials::clear();
        unsetenv("QUELM_SERVICE_URL");
    }

    // Waits for a request, checks that it is alone, and clears the log so the next call sees just
    // its own traffic. If nothing arrived, the expectations fail and an empty record is returned,
    // which keeps front() from being called on an empty list.
    RecordedRequest onlyRequest()
    {
        EXPECT_TRUE(webtest::runUntil([&] { return !service.requests().empty(); }));
        auto requests = service.requests();
        EXPECT_EQ(requests.size(), 1u);
        service.clearRequests();
        return requests.empty() ? RecordedRequest{} : requests.front();
    }
    // The count covers successes and failures together since the start of the test. It is a lower
    // bound, so tests that need an exact number check successCount() or failureCount() afterwards.
    bool waitForDelegates(size_t count)
    {
        return webtest::runUntil([&] { return recorder->total() >= count; });
    }
    // Gives null both when the last success carried nothing and when it carried something other
    // than a resource handle, such as a page. Tests that dereference the result need a success
    // with a single object as the latest one.
    template <typename T> T* delivered()
    {
        auto* box = dynamic_cast<onOCResourcePtr*>(recorder->lastSuccess().get());
        return box ? box->getAs<T>().getOrLoadFromInMemoryCache() : nullptr;
    }

    // Declared first, so it is built before the service and the recorder and destroyed after them.
    communitytest::CommunityWorld world;
    TestService service;
    ns::Ref<DelegateRecorder> recorder;
};

// Runs a table of calls one at a time and compares each recorded request with its row. No replies
// are set up, because the shape of the request is what counts here.
TEST_F(CommunityRequestsTest, EveryRequestOnTheWire)
{
    CharacterSummaryRepository& characters = *CharacterSummaryRepository::Instance();
    ArenaGhostRepository& ghosts = *ArenaGhostRepository::Instance();
    ArenaDuelResultRepository& duels = *ArenaDuelResultRepository::Instance();
    NewsItemRepository& news = *NewsItemRepository::Instance();
    WallCommentRepository& walls = *WallCommentRepository::Instance();
    // All rows share these two delegates, which is why the totals can be checked once after the
    // loop.
    onOCDelegate ok = recorder->success();
    onOCDelegate failed = recorder->failure();
    onResourcePtr<CharacterSummary> ann = remote<CharacterSummary>(9);
    onResourcePtr<ArenaGhost> ghost = remote<ArenaGhost>(4);
    // This must be stored before the "this device" row runs. It is a well-formed UUID, so it is
    // used as it stands and the expected path can be written out; a malformed one would be
    // replaced by a fresh identifier.
    world.storeDeviceIdentifier("0a1b2c3d-4e5f-4678-9abc-def012345678");

    struct Case
    {
        // Printed with each failed expectation, since the line number inside the loop is the same
        // for all rows.
        char const* what;
        std::function<void()> call;
        char const* method; // after tunnelling
        // Relative to the service's base URL, without a leading slash and without the query.
        char const* path;
        // Compared as one raw string, still percent-encoded, so the order of the parameters and
        // their encoding are both fixed: "Ann Lee" must appear as Ann%20Lee.
        char const* query;
    };
    // The lambdas capture the locals above by reference, so the table must not outlive this test
    // body. The ticker rows show how optional parameters drop out: an empty handle, two false
    // flags and page 0 leave just per_page=20, while handle 31 with both flags true adds
    // last_id=31, include_world=1 and include_recent_broadcasts=1 in that order.
    std::vector<Case> const cases = {
        // Custom actions: "page" and "per_page" each only from 1; the handle is never sent.
        {"friends", [&] { characters.loadFriends(ann, ok, failed, 2, 10); }, "GET", "characters/friends.xml",
         "page=2&per_page=10"},
        {"friends, no paging", [&] { characters.loadFriends(ann, ok, failed, 0, 0); }, "GET", "characters/friends.xml",
         ""},
        {"incoming", [&] { characters.loadIncomingFriends(ann, ok, failed, 1, 10); }, "GET",
         "characters/incoming_friends.xml", "page=1&per_page=10"},
        {"search", [&] { characters.search("Ann Lee", ok, failed, 0, 10); }, "GET", "characters.xml",
         "query=Ann%20Lee&per_page=10"},
        {"search, per page 0", [&] { characters.search("x", ok, failed, 3, 0); }, "GET", "characters.xml",
         "query=x&page=3"},
        {"add friend", [&] { characters.addFriend(ann, ok, failed); }, "POST", "characters/9/add_friend.xml", ""},
        {"remove friend", [&] { characters.removeFriend(ann, ok, failed); }, "DELETE", "characters/9/remove_friend.xml",
         "_method=delete"},
        {"summary by id",
         [&] {
             // The handle is gone as soon as the lambda returns, before the recorded request is
             // examined, so the load has to work without the caller keeping its handle.
             onResourcePtr<CharacterSummary> h = remote<CharacterSummary>(9);
             characters.loadCharacterSummary(h, ok, failed);
         },
         "GET", "characters/9.xml", ""},
        {"this device", [&] { characters.loadCharacterSummaryForThisDevice(ok, failed); }, "GET",
         "characters/0a1b2c3d-4e5f-4678-9abc-def012345678/show_via_device_identifier.xml", ""},
        // Index requests: "page" only above 0, "per_page" always (even 0).
        {"top ghosts", [&] { ghosts.loadTopGhosts(ok, failed, 0, 0); }, "GET", "ghosts.xml", "per_page=0"},
        {"friends ghosts", [&] { ghosts.loadFriendsGhosts(ok, failed, 2, 25); }, "GET", "ghosts.xml",
         "friends_leaderboard=1&page=2&per_page=25"},
        {"active ghost", [&] { ghosts.loadActiveGhostSummaryForCharacter(ann, ok, failed); }, "GET",
         "ghosts/active.xml", "character_id=9"},
        {"my active ghost", [&] { ghosts.loadActiveGhostSummaryForLocalCharacter(ok, failed); }, "GET",
         "ghosts/active.xml", ""},
        {"earlier ghosts", [&] { ghosts.loadInactiveGhostsForCharacter(ann, ok, failed, 0, 25); }, "GET", "ghosts.xml",
         "character_id=9&active=0&per_page=25"},
        {"ghost by id",
         [&] {
             // Asked for by id, the number 4 goes into the path; in the duel and wall rows the
             // same number is a filter and goes into the query as ghost_id=4.
             onResourcePtr<ArenaGhost> h = remote<ArenaGhost>(4);
             ghosts.loadGhostSummary(h, ok, failed);
         },
         "GET", "ghosts/4.xml", ""},
        {"ghost duels", [&] { duels.getDuelResultsForGhost(ghost, ok, failed, 1, 5); }, "GET", "duel_results.xml",
         "ghost_id=4&page=1&per_page=5"},
        {"character duels", [&] { duels.getDuelResultsWhereCharacterWasInvolved(ann, ok, failed, 0, 5); }, "GET",
         "duel_results.xml", "character_id=9&per_page=5"},
        {"duel by id",
         [&] {
             onResourcePtr<ArenaDuelResult> h = remote<ArenaDuelResult>(12);
             duels.loadDuelResult(h, ok, failed);
         },
         "GET", "duel_results/12.xml", ""},
        {"news feed", [&] { news.loadNewsItemsForCharacter(ann, ok, failed, 2, 10); }, "GET", "tracked_activities.xml",
         "character_id=9&page=2&per_page=10"},
        {"ticker, first", [&] { news.loadTickerItems({}, false, false, ok, failed, 0, 20); }, "GET",
         "tracked_activities.xml", "per_page=20"},
        {"ticker, later", [&] { news.loadTickerItems(remote<NewsItem>(31), true, true, ok, failed, 0, 10); }, "GET",
         "tracked_activities.xml", "last_id=31&include_world=1&include_recent_broadcasts=1&per_page=10"},
        {"news by id",
         [&] {
             // The number 31 names the item itself here, whereas the later ticker row sends it as
             // last_id.
             onResourcePtr<NewsItem> h = remote<NewsItem>(31);
             news.loadNewsItem(h, ok, failed);
         },
         "GET", "tracked_activities/31.xml", ""},
        {"ghost wall", [&] { walls.loadWallCommentsForGhost(ghost, ok, failed, 0, 10); }, "GET", "comments.xml",
         "ghost_id=4&per_page=10"},
        {"character wall", [&] { walls.loadWallCommentsForCharacter(ann, ok, failed, 3, 10); }, "GET", "comments.xml",
         "character_id=9&page=3&per_page=10"},
        {"comment by id",
         [&] {
             onResourcePtr<WallComment> h = remote<WallComment>(8);
             walls.loadWallComment(h, ok, failed);
         },
         "GET", "comments/8.xml", ""},
    };
    for (Case const& c : cases) {
        c.call();
        // Taking the request inside the loop also empties the log, so a row is never compared with
        // the request of the row before it.
        RecordedRequest request = onlyRequest();
        EXPECT_EQ(request.routedMethod, c.method) << c.what;
        // Anything but GET travels as POST. The "remove friend" row is recorded with method POST
        // and _method=delete in its query, and the service routes it as DELETE.
        EXPECT_EQ(request.method, std::string(c.method) == "GET" ? "GET" : "POST") << c.what;
        EXPECT_EQ(request.path, c.path) << c.what;
        EXPECT_EQ(request.query, c.query) << c.what;
        // The POST rows have no body either; what they need is in the path and the query.
        EXPECT_EQ(request.body, "") << c.what;
    }
    // Nothing is routed: every one of them fails, with nothing.
    ASSERT_TRUE(waitForDelegates(cases.size()));
    // The wait above accepts more calls than asked for, so this equality is what shows that no row
    // reported its failure twice.
    EXPECT_EQ(recorder->failureCount(), cases.size());
    EXPECT_EQ(recorder->lastFailure().get(), nullptr);
}

// Posts a comment without references and follows it through the reply, then posts a second one
// with references to check which form fields appear and in what order.
TEST_F(CommunityRequestsTest, PostedCommentFormAndTheReplyGivingItsServerId)
{
    // The body text is percent-encoded inside the XML, as it is in the posted form, and must come
    // out decoded as "To all!". The poster is given by id alone.
    service.route("POST", "comments.xml",
                  Reply::xml("<comment><id>88</id><timestamp>1300000000</timestamp><body>To%20all%21</body>"
                             "<character_to/><character_from><id>5</id></character_from><ghost/><duel_result/>"
                             "</comment>"));
    onPointer<WallComment> comment(new WallComment(onRetainedPtr<NSString>("To all!"), {}, {}, {}, {}));
    // Read before saving, because the reply replaces the local id with 88 and the number expected
    // in the form would be lost.
    unsigned int const localNumber = comment->getId().getRemoteId();
    WallCommentRepository::Instance()->saveWallCommentRemotely(onResourcePtr<WallComment>(comment), recorder->success(),
                                                               recorder->failure());
    RecordedRequest post = onlyRequest();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "comments.xml");
    EXPECT_EQ(post.query, "");
    // The boundary is a constant, which is what allows the whole body to be compared as one string
    // below.
    EXPECT_EQ(post.header("Content-type").value_or(""), "multipart/form-data,boundary=sadf8as9fha3fpaef8ah");
    // Three parts are expected: the local number, a timestamp still at zero because the service
    // supplies the real one, and the encoded text. Empty references add no part at all.
    EXPECT_EQ(post.body,
              "--sadf8as9fha3fpaef8ah\r\nContent-Disposition: form-data; name=\"comment[id_local]\"\r\n\r\n" +
                  std::to_string(localNumber) +
                  "\r\n"
                  "--sadf8as9fha3fpaef8ah\r\nContent-Disposition: form-data; "
                  "name=\"comment[timestamp]\"\r\n\r\n0.000000\r\n"
                  "--sadf8as9fha3fpaef8ah\r\nContent-Disposition: form-data; "
                  "name=\"comment[body]\"\r\n\r\nTo%20all%21\r\n"
                  "--sadf8as9fha3fpaef8ah--");

    ASSERT_TRUE(waitForDelegates(1));
    ASSERT_EQ(recorder->successCount(), 1u);
    // Pointer equality matters: the reply is written into the very object that was posted, so code
    // already holding the comment sees its server id and timestamp.
    EXPECT_EQ(delivered<WallComment>(), comment.get());
    EXPECT_EQ(comment->getId(), ResourceId<WallComment>(88, IResourceId::kRemote));
    // An exact comparison works for this value. Floats of this size are 128 apart, and 1300000000
    // is 128 times 10156250, so it is stored without rounding.
    EXPECT_EQ(comment->getTimestamp(), 1300000000.0f);
    EXPECT_EQ(comment->getBodyText().str(), "To all!");
    EXPECT_EQ(comment->getPosterCharacter().getCurrentId(), ResourceId<CharacterSummary>(5, IResourceId::kRemote));

    // A wall comment with its references: a field for each one with an id, in record order.
    service.clearRequests();
    // The ghost is the reference left empty, so its field must be missing from the form while the
    // other three are sent.
    onPointer<WallComment> wall(new WallComment(onRetainedPtr<NSString>("gg"), remote<CharacterSummary>(9),
                                                remote<CharacterSummary>(5), {}, remote<ArenaDuelResult>(12)));
    WallCommentRepository::Instance()->saveWallCommentRemotely(onResourcePtr<WallComment>(wall), recorder->success(),
                                                               recorder->failure());
    std::string const body = onlyRequest().body;
    // Gives the position of a field in the form, or npos if it is missing. The closing quote is
    // part of the search, so a name cannot match as the beginning of a longer one.
    auto at = [&](char const* field) { return body.find(std::string("name=\"") + field + "\""); };
    EXPECT_LT(at("comment[body]"), at("comment[character_to][id]"));
    EXPECT_LT(at("comment[character_to][id]"), at("comment[character_from][id]"));
    EXPECT_LT(at("comment[character_from][id]"), at("comment[duel_result][id]"));
    EXPECT_EQ(at("comment[ghost][id]"), std::string::npos);
}

// The steps build on each other: the friends page puts character 21 in memory, the ghost then
// finds its owner there, and the same friend is used for the add and remove calls. The delegate
// totals therefore run from 1 to 5.
TEST_F(CommunityRequestsTest, PagesAndObjectsReachTheDelegates)
{
    // The order is chosen on purpose: sorting by id or by name would put Al first, so the checks
    // below notice any reordering.
    service.route("GET", "characters/friends.xml",
                  Reply::xml("<characters><num_elements>2</num_elements><page>1</page><total_pages>3</total_pages>"
                             "<character><id>21</id><name>Bea</name></character>"
                             "<character><id>20</id><name>Al</name></character></characters>")
                      .paginated());
    CharacterSummaryRepository::Instance()->loadFriends({}, recorder->success(), recorder->failure(), 1, 10);
    ASSERT_TRUE(waitForDelegates(1));
    // The cast gives null if the success carried a single object or nothing instead of a page.
    auto* page = dynamic_cast<PaginatedResourceResponse*>(recorder->lastSuccess().get());
    ASSERT_NE(page, nullptr);
    std::vector<onResourcePtr<CharacterSummary>> friends;
    createTypedSeriesFromPaginatedResponse(page, friends);
    ASSERT_EQ(friends.size(), 2u);
    EXPECT_EQ(friends[0].getOrLoadFromInMemoryCache()->getName(), "Bea"); // reply order
    EXPECT_EQ(friends[1].getOrLoadFromInMemoryCache()->getName(), "Al");
    // The reply says page 1 of 3.
    EXPECT_FALSE(page->isLastPage());

    // The owner is given as a bare id without a name, so the name checked below cannot come from
    // this reply.
    service.route("GET", "ghosts/active.xml",
                  Reply::xml("<ghost><id>4</id><score>700</score><character><id>21</id></character></ghost>"));
    ArenaGhostRepository::Instance()->loadActiveGhostSummaryForLocalCharacter(recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates(2));
    ArenaGhost* ghost = delivered<ArenaGhost>();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->getFinalScore(), 700u);
    // The owner resolves from memory: the friends page put it there.
    EXPECT_EQ(ghost->getOwningCharacter().getOrLoadFromInMemoryCache()->getName(), "Bea");

    // A second ask for the same ghost is answered from the cache, without a request.
    service.clearRequests();
    // A new handle made from the number, not the one delivered earlier, so a cache hit depends on
    // the id and not on sharing a handle.
    onResourcePtr<ArenaGhost> again = remote<ArenaGhost>(4);
    ArenaGhostRepository::Instance()->loadGhostSummary(again, recorder->success(), recorder->failure());
    // There is no wait before this check: for a cached object the success delegate has already run
    // when loadGhostSummary returns. Callers must be ready for their delegate to fire during the
    // call.
    EXPECT_EQ(recorder->successCount(), 3u);
    EXPECT_EQ(service.requestCount(), 0u);

    // Add and remove answer success with nothing; an error status is a failure with nothing.
    service.route("POST", "characters/21/add_friend.xml", Reply::xml("<ok/>"));
    // The route is registered as DELETE although the request travels as POST, because the service
    // matches the method after tunnelling.
    service.route("DELETE", "characters/21/remove_friend.xml", Reply::withStatus(500));
    // friends[0] is Bea with id 21, which gives the routed path characters/21/add_friend.xml.
    CharacterSummaryRepository::Instance()->addFriend(friends[0], recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates(4));
    EXPECT_EQ(recorder->successCount(), 4u);
    EXPECT_EQ(recorder->lastSuccess().get(), nullptr);
    CharacterSummaryRepository::Instance()->removeFriend(friends[0], recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates(5));
    EXPECT_EQ(recorder->failureCount(), 1u);
    EXPECT_EQ(recorder->lastFailure().get(), nullptr);
}

// Each call lacks something needed to address its object, so it must end in the failure delegate
// without any traffic.
TEST_F(CommunityRequestsTest, RequestsThatCannotNameTheirObjectNeverLeave)
{
    // It has a number, but a local one. Sent as 3, it would name whatever object the service knows
    // under that number.
    onResourcePtr<CharacterSummary> unsent(ResourceId<CharacterSummary>(3, IResourceId::kLocal));
    // Holds no id at all, unlike the handle above, so both kinds of unusable handle are covered.
    onResourcePtr<ArenaGhost> none;
    std::vector<std::function<void()>> const calls = {
        [&] {
            ArenaGhostRepository::Instance()->loadActiveGhostSummaryForCharacter(unsent, recorder->success(),
                                                                                 recorder->failure());
        },
        [&] {
            ArenaGhostRepository::Instance()->loadInactiveGhostsForCharacter(unsent, recorder->success(),
                                                                             recorder->failure(), 0, 25);
        },
        [&] {
            ArenaDuelResultRepository::Instance()->getDuelResultsForGhost(none, recorder->success(),
                                                                          recorder->failure(), 0, 5);
        },
        [&] {
            NewsItemRepository::Instance()->loadNewsItemsForCharacter(unsent, recorder->success(), recorder->failure(),
                                                                      0, 10);
        },
        [&] {
            WallCommentRepository::Instance()->loadWallCommentsForCharacter(unsent, recorder->success(),
                                                                            recorder->failure(), 0, 10);
        },
        [&] { CharacterSummaryRepository::Instance()->addFriend(unsent, recorder->success(), recorder->failure()); },
        // A URL id naming another host, or leaving the service's folder.
        [&] {
            // The path ends like the relative one that another test does fetch; here the foreign
            // host is what rules it out.
            onResourcePtr<WallComment> elsewhere(urlId<WallComment>("http://elsewhere.example/comments/8.xml"));
            WallCommentRepository::Instance()->loadWallComment(elsewhere, recorder->success(), recorder->failure());
        },
        [&] {
            // Only the leading ".." sets this apart from an ordinary news item path.
            onResourcePtr<NewsItem> up(urlId<NewsItem>("../tracked_activities/1.xml"));
            NewsItemRepository::Instance()->loadNewsItem(up, recorder->success(), recorder->failure());
        },
    };
    for (auto const& call : calls)
        call();
    // A refused call still reports back through its failure delegate, so a caller showing a
    // progress state is not left waiting.
    ASSERT_TRUE(waitForDelegates(calls.size()));
    EXPECT_EQ(recorder->failureCount(), calls.size());
    // Pending work is run to its end first; otherwise a request still queued would not yet show in
    // the count.
    webtest::runUntilIdle();
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(CommunityRequestsTest, ThisDeviceIsNamedByAFreshIdentifierWhenTheStoredOneIsNoUuid)
{
    // Whatever was left where the identifier is kept (a damaged file, a hand edit), the request
    // names the device in one plain path segment, never with the stored text.
    char const* const stored[] = {"../ghosts", "AB CD-1", ""};
    // Each pass overwrites the identifier stored by the one before, so the replacement made in one
    // pass does not help the next.
    for (char const* text : stored) {
        world.storeDeviceIdentifier(text);
        CharacterSummaryRepository::Instance()->loadCharacterSummaryForThisDevice(recorder->success(),
                                                                                  recorder->failure());
        // Read after the call, because the call itself replaces the malformed value and writes the
        // new one back under this key.
        std::string const identifier = ns::UserDefaults::standard().stringForKey(DeviceIdentifier::kDefaultsKey);
        EXPECT_TRUE(DeviceIdentifier::isUuid(identifier)) << text;
        // The path must carry the same identifier that was stored, so the device keeps its name
        // for later requests.
        EXPECT_EQ(onlyRequest().path, "characters/" + identifier + "/show_via_device_identifier.xml") << text;
    }
    // Waits for the outstanding replies so that none is still on its way when the repositories
    // shut down. Nothing is routed here, and the outcome of the calls does not matter.
    ASSERT_TRUE(waitForDelegates(std::size(stored)));
}

// Covers both sides of the switch: with a local id the summary is fetched by device, and once the
// account knows its server id the same call is answered without a request.
TEST_F(CommunityRequestsTest, ThisDeviceAsksTheServiceOnlyUntilTheAccountHasAServerId)
{
    // The account has to exist before the request, since the reply is matched against it when
    // deciding whether the e-mail is kept.
    world.makeLocalAccount(onRetainedPtr<NSString>("Cy"));
    world.storeDeviceIdentifier("9f8e7d6c-5b4a-4938-8271-605f4e3d2c1b");
    std::string const byDevice = "characters/9f8e7d6c-5b4a-4938-8271-605f4e3d2c1b/show_via_device_identifier.xml";
    CharacterSummaryRepository& characters = *CharacterSummaryRepository::Instance();
    // The account's summary still has a local id: ask by device. The reply keeps the e-mail of
    // the account it names; a friend's e-mail is dropped.
    service.route("GET", byDevice,
                  Reply::xml("<character><id>55</id><name>Cy</name><email>cy%40example.org</email></character>"));
    characters.loadCharacterSummaryForThisDevice(recorder->success(), recorder->failure());
    EXPECT_EQ(onlyRequest().path, byDevice);
    ASSERT_TRUE(waitForDelegates(1));
    ASSERT_NE(delivered<CharacterSummary>(), nullptr);
    // The e-mail is exposed through getOwnerName(), with %40 decoded to the at sign.
    EXPECT_EQ(delivered<CharacterSummary>()->getOwnerName(), "cy@example.org");
    service.route("GET", "characters/friends.xml",
                  Reply::xml("<characters><num_elements>1</num_elements><page>1</page><total_pages>1</total_pages>"
                             "<character><id>56</id><email>bo%40example.org</email></character></characters>")
                      .paginated());
    characters.loadFriends({}, recorder->success(), recorder->failure(), 1, 10);
    // The result is not needed, but the call checks that a single request was sent and empties the
    // log, so the zero count at the end covers just the last load.
    onlyRequest();
    ASSERT_TRUE(waitForDelegates(2));
    auto* page = dynamic_cast<PaginatedResourceResponse*>(recorder->lastSuccess().get());
    ASSERT_NE(page, nullptr);
    std::vector<onResourcePtr<CharacterSummary>> friends;
    createTypedSeriesFromPaginatedResponse(page, friends);
    ASSERT_EQ(friends.size(), 1u);
    // The reply did contain an e-mail for this friend, so an empty name shows that it was dropped
    // and not merely absent.
    EXPECT_EQ(friends[0].getOrLoadFromInMemoryCache()->getOwnerName(), "");

    // The account learns its server id (as the account download gives it).
    AccountRepository::Instance()->getLocalAccount()->setCharacterSummaryByRemoteId(
        ResourceId<CharacterSummary>(55, IResourceId::kRemote));
    // The id 55 now set on the account is the one the device reply gave, so the summary is already
    // in memory.
    characters.loadCharacterSummaryForThisDevice(recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates(3));
    EXPECT_EQ(recorder->successCount(), 3u);
    CharacterSummary* local = delivered<CharacterSummary>();
    ASSERT_NE(local, nullptr);
    // The delivered summary must carry the server id, not the local one the account started with.
    EXPECT_EQ(local->getId(), ResourceId<CharacterSummary>(55, IResourceId::kRemote));
    EXPECT_EQ(local->getName(), "Cy");
    // Lets a late request surface before the count is checked.
    webtest::runUntilIdle();
    EXPECT_EQ(service.requestCount(), 0u);
}

// A relative URL id is resolved against the service, and the stored credentials are sent once the
// service asks for them.
TEST_F(CommunityRequestsTest, UrlIdsAreFetchedUnderTheServiceWithItsCredentialsOnly)
{
    // Set before the load so they are at hand when the challenge arrives; TearDown clears them.
    ResourceCredentials::setLocalCredentials(onRetainedPtr<NSString>("ann@example.org"), onRetainedPtr<NSString>("pw"));
    service.requireBasicAuth("GET", "comments/8.xml", "ann@example.org", "pw");
    service.route("GET", "comments/8.xml", Reply::xml("<comment><id>8</id><body>Hi</body></comment>"));
    onResourcePtr<WallComment> byUrl(urlId<WallComment>("comments/8.xml"));
    WallCommentRepository::Instance()->loadWallComment(byUrl, recorder->success(), recorder->failure());
    ASSERT_TRUE(waitForDelegates(1));
    ASSERT_EQ(recorder->successCount(), 1u);
    EXPECT_EQ(delivered<WallComment>()->getBodyText().str(), "Hi");
    // onlyRequest() does not fit here, because the challenge makes two requests the correct
    // number.
    auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u); // challenged once, then answered
    // The first attempt must carry no Authorization header at all: credentials go out in answer to
    // a challenge, not in advance.
    EXPECT_FALSE(requests[0].header("Authorization"));
    // Basic authentication sends the user name and password joined by a colon and encoded as
    // base64.
    EXPECT_EQ(requests[1].header("Authorization").value_or(""),
              "Basic " + quelm::testing::base64Encode("ann@example.org:pw"));
}

} // namespace
