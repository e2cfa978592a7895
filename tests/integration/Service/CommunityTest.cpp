// Characters, friends, search, the arena, news and wall comments over loopback HTTP.

#include "ServiceHarness.h"

#include "Service/Auth/PasswordChecks.h"

#include <cctype>

using namespace quelm::test;

namespace {
// Drives the service as clients do, over HTTP, and checks who may see or change accounts,
// friendships, news, ghosts, duel results and comments. A test sets up its players by requests or
// by seeding them, sends requests with or without credentials, and reads the XML replies by dotted
// paths; numeric ids pass through the helper below into paths and form fields. Steps within a test
// build on each other: ids, tokens and news items made early are asked for later, and the expected
// counts add up everything done so far. The counts also rely on each test starting with no other
// accounts or comments. Where a reply alone cannot prove that something was stored or left alone,
// the tests query the database directly.
std::string id(int64_t number) { return std::to_string(number); }
} // namespace

// The same character is fetched as a stranger, as another player and as its owner, and only the
// last reply may hold the e-mail. The refusals search the raw body for the tag, so an empty e-mail
// element would fail them too.
TEST_P(QuickHashServiceTest, AnEmailGoesOnlyToItsOwner)
{
    CreatedAccount const alice = service().createAccount("Alice");
    CreatedAccount const bobby = service().createAccount("Bobby");
    std::string const path = "characters/" + id(alice.id) + ".xml";
    EXPECT_EQ(service().get(path).body.find("<email>"), std::string::npos);
    EXPECT_EQ(service().get(path, bobby.credentials).body.find("<email>"), std::string::npos);
    EXPECT_EQ(service().get(path, alice.credentials).value("character.email"), "Alice@example.org");
    // A search is a second way to the same character data: "ali" finds Alice, and the list must
    // leave her e-mail out as the single page does.
    EXPECT_EQ(service().get("characters.xml?query=ali", bobby.credentials).body.find("<email>"), std::string::npos);

    // The device's own character needs the device token.
    std::string const byDevice = "characters/device-Alice/show_via_device_identifier.xml";
    // The device name in the path is no proof of owning the device, so without the token the
    // request is challenged rather than answered with the e-mail left out.
    EXPECT_EQ(service().get(byDevice).status, 401);
    HttpReply const own = service().get(byDevice, {}, {{"X-Quelm-Device-Token", alice.token}});
    EXPECT_EQ(own.value("character.id"), id(alice.id));
    EXPECT_EQ(own.value("character.email"), "Alice@example.org");
    EXPECT_EQ(service().get("characters/404.xml").status, 404);
}

// Alice and Carol both ask Bobby, who accepts the first and turns down the second. Everything
// after that reads the traces of those four requests, so their order and number fix the counts
// expected below.
TEST_P(QuickHashServiceTest, FriendRequestsFriendsAndTheirNews)
{
    CreatedAccount const alice = service().createAccount("Alice");
    CreatedAccount const bobby = service().createAccount("Bobby");
    CreatedAccount const carol = service().createAccount("Carol");
    // The credentials say who asks and the path says who is asked. The same request both makes a
    // friend request and accepts one: it accepts when the other player has already asked.
    auto add = [&](CreatedAccount const& from, CreatedAccount const& to) {
        return service().post("characters/" + id(to.id) + "/add_friend.xml", "", "", from.credentials).status;
    };
    EXPECT_EQ(service().get("characters/friends.xml").status, 401);
    EXPECT_EQ(add(alice, bobby), 200);
    EXPECT_EQ(add(carol, bobby), 200);
    HttpReply incoming = service().get("characters/incoming_friends.xml?page=1&per_page=10", bobby.credentials);
    EXPECT_TRUE(incoming.paginated());
    // Two requests wait, Alice's and Carol's. The path on the next line names no position in the
    // list, and Alice is the one expected from it.
    EXPECT_EQ(incoming.value("characters.num_elements"), "2");
    EXPECT_EQ(incoming.value("characters.character.name"), "Alice");

    EXPECT_EQ(add(bobby, alice), 200); // accepts
    // The removal travels as a POST whose query names the delete method. Sent by the player who
    // was asked, while the request is still unanswered, it refuses the request instead of ending a
    // friendship.
    EXPECT_EQ(service()
                  .post("characters/" + id(carol.id) + "/remove_friend.xml?_method=delete", "", "", bobby.credentials)
                  .status,
              200); // turns down
    EXPECT_EQ(service().get("characters/friends.xml", alice.credentials).value("characters.character.name"), "Bobby");
    // One friend, not two: the friendship with Alice holds from both sides, while Carol's refused
    // request leaves nothing in the list.
    EXPECT_EQ(service().get("characters/friends.xml", bobby.credentials).value("characters.num_elements"), "1");
    // Both answers, yes and no, take a request out of the incoming list.
    EXPECT_EQ(service().get("characters/incoming_friends.xml", bobby.credentials).value("characters.num_elements"),
              "0");

    // Each player's ticker tells what happened to them.
    EXPECT_EQ(
        service().get("tracked_activities.xml?per_page=5", bobby.credentials).value("tracked_activities.num_elements"),
        "2");
    // The answer is news for the one who asked: Alice hears of the acceptance, and Carol below of
    // the refusal. Bobby, who gave both answers, has only the two requests in his ticker.
    EXPECT_EQ(service()
                  .get("tracked_activities.xml?per_page=5", alice.credentials)
                  .value("tracked_activities.tracked_activity.tracked_activity_type"),
              "friendship_accepted");
    EXPECT_EQ(service()
                  .get("tracked_activities.xml?per_page=5", carol.credentials)
                  .value("tracked_activities.tracked_activity.tracked_activity_type"),
              "friendship_denied");

    // Friend requests and their answers are private to the one they were for: they show in that
    // reader's own feed only. Asked for without credentials, a feed holding private items is
    // challenged (the game answers with its credentials); anyone else's answer sees the public
    // part, and a feed without private items needs no credentials at all.
    std::string const bobbyFeed = "tracked_activities.xml?character_id=" + id(bobby.id);
    HttpReply const anonymous = service().get(bobbyFeed);
    EXPECT_EQ(anonymous.status, 401);
    // The challenge header has to come with the 401, since it is what prompts a client to repeat
    // the request with credentials.
    EXPECT_EQ(anonymous.headers.count("www-authenticate"), 1u);
    HttpReply const forBobby = service().get(bobbyFeed, bobby.credentials);
    // The two items are the requests from Alice and from Carol. The item read next is Carol's, the
    // later of the two, so the feed puts the newest first.
    EXPECT_EQ(forBobby.value("tracked_activities.num_elements"), "2");
    EXPECT_EQ(forBobby.value("tracked_activities.tracked_activity.tracked_activity_type"), "friendship_requested");
    EXPECT_EQ(forBobby.value("tracked_activities.tracked_activity.character.id"), id(carol.id));
    // Carol made one of these requests herself, yet she gets an empty feed: a private item is
    // shown to the player it is for, not to the one who caused it.
    EXPECT_EQ(service().get(bobbyFeed, carol.credentials).value("tracked_activities.num_elements"), "0");
    // Alice's feed holds one item, the private news that Bobby accepted. All three readers are
    // signed in, so none is challenged; the feed is the same each time and only the reader
    // changes, giving 1 for Alice and 0 for Bobby and Carol.
    for (auto const& who : {alice, bobby, carol}) {
        std::string const aliceFeed = "tracked_activities.xml?character_id=" + id(alice.id);
        EXPECT_EQ(service().get(aliceFeed, who.credentials).value("tracked_activities.num_elements"),
                  who.id == alice.id ? "1" : "0");
    }
    // Carol's turned-down request is her own news.
    EXPECT_EQ(service().get("tracked_activities.xml?character_id=" + id(carol.id)).status, 401);
    // This is the id of Carol's request in Bobby's feed, an item private to Bobby.
    std::string const request = forBobby.value("tracked_activities.tracked_activity.id");
    // A signed-in reader it is not for gets 404, the same answer as for an item that does not
    // exist. Without credentials the answer is 401, because the reader might still turn out to be
    // Bobby.
    EXPECT_EQ(service().get("tracked_activities/" + request + ".xml", carol.credentials).status, 404);
    EXPECT_EQ(service().get("tracked_activities/" + request + ".xml").status, 401);
    EXPECT_EQ(service().get("tracked_activities/" + request + ".xml", bobby.credentials).status, 200);
    // Dora was just seeded and has no news, so her feed holds nothing private and is served
    // without credentials.
    EXPECT_EQ(service().get("tracked_activities.xml?character_id=" + id(service().seedAccount("Dora"))).status, 200);

    // Befriending oneself is a bad request, while an id that belongs to nobody is not found.
    EXPECT_EQ(add(alice, alice), 400);
    EXPECT_EQ(service().post("characters/999/add_friend.xml", "", "", alice.credentials).status, 404);
}

// Characters that mean something to SQL or to its LIKE patterns must be matched as plain text.
// Each seeded name but Annie carries one such character.
TEST_P(QuickHashServiceTest, SearchTakesItsQueryLiterally)
{
    for (char const* name : {"Ann_1", "Ann%2", "Annie", "O'Brien", "back\\slash"})
        service().seedAccount(name);
    struct Case
    {
        char const* query;
        char const* count;
    };
    // Queries are written percent-encoded, as they go into the URL: %25 is a percent sign and %5C
    // a backslash. "ann" finds Ann_1, Ann%2 and Annie whatever the case. "_" finds only Ann_1,
    // where as a LIKE wildcard it would match all five names. The two injection attempts are
    // merely texts that no name contains, and the empty query lists everybody.
    Case const cases[] = {
        {"ann", "3"},
        {"_", "1"},
        {"%25", "1"},
        {"'", "1"},
        {"%27%20OR%201%3D1%20--", "0"},
        {"%5C", "1"},
        {"%27%3B%20DROP%20TABLE%20accounts%3B%20--", "0"},
        {"", "5"},
    };
    for (Case const& c : cases) {
        HttpReply const reply = service().get(std::string("characters.xml?query=") + c.query + "&per_page=10");
        EXPECT_EQ(reply.status, 200) << c.query;
        EXPECT_EQ(reply.value("characters.num_elements"), c.count) << c.query;
    }
    // A query of 65 characters is refused as a bad request rather than cut short or searched for.
    EXPECT_EQ(service().get("characters.xml?query=" + std::string(65, 'a')).status, 400);
    // Counting the rows directly shows that the table is still there and whole after the DROP
    // TABLE query.
    EXPECT_EQ(service().database().acquire()->run("SELECT COUNT(*) FROM accounts").integer(0, 0), 5);
}

TEST_P(QuickHashServiceTest, PagesAreCappedAndEndCleanly)
{
    // The names run from Player100 to Player122. Starting at 100 keeps them all three digits long,
    // so that order by name and order by number agree.
    for (int i = 0; i < 23; ++i)
        service().seedAccount("Player" + std::to_string(100 + i));
    HttpReply page = service().get("characters.xml?page=3&per_page=10");
    // With 10 to a page, 23 players fill two pages and leave three for the third: Player120 to
    // Player122. The total is rounded up, from 2.3 to 3.
    EXPECT_EQ(page.value("characters.num_elements"), "3");
    EXPECT_EQ(page.value("characters.page"), "3");
    EXPECT_EQ(page.value("characters.total_pages"), "3");
    EXPECT_EQ(page.value("characters.character.name"), "Player120");
    // A page past the end is no error: it comes back empty, repeats the page number asked for and
    // still gives the true total.
    page = service().get("characters.xml?page=9&per_page=10");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.value("characters.num_elements"), "0");
    EXPECT_EQ(page.value("characters.page"), "9");
    EXPECT_EQ(page.value("characters.total_pages"), "3");
    EXPECT_EQ(service().get("characters.xml?per_page=1000").value("characters.num_elements"), "23"); // capped at 50
    // A page size of 0 is not refused but gives pages of 10, which also keeps the page count from
    // dividing by zero.
    EXPECT_EQ(service().get("characters.xml?per_page=0").value("characters.num_elements"), "10");
    // Numbers must be plain digits that fit their type: a letter, a minus sign and an exponent are
    // refused, and so is 99999999999, which is beyond 32 bits. Such values get 400 and are not
    // quietly replaced by a default.
    for (char const* bad : {"page=x", "page=-1", "per_page=1e3", "page=99999999999"})
        EXPECT_EQ(service().get(std::string("characters.xml?") + bad).status, 400) << bad;
}

TEST_P(QuickHashServiceTest, GhostsLeaderboardsAndDuelResults)
{
    CreatedAccount const alice = service().createAccount("Alice");
    CreatedAccount const bobby = service().createAccount("Bobby");
    int64_t const carol = service().seedAccount("Carol");
    // The second argument ranks the ghosts and the third says whether a ghost is its owner's
    // active one. Alice has one of each kind, so the lists below can show that they keep the two
    // apart.
    int64_t const aliceOld = service().seedGhost(alice.id, 50, false);
    int64_t const aliceGhost = service().seedGhost(alice.id, 300, true);
    int64_t const bobbyGhost = service().seedGhost(bobby.id, 200, true, "");
    int64_t const carolGhost = service().seedGhost(carol, 900, true);
    // Bobby challenges Alice's ghost and wins; on the next line Alice challenges Carol's ghost and
    // loses. Alice thus takes part in both duels, once through her ghost and once as the
    // challenger.
    int64_t const duel = service().seedDuel(aliceGhost, bobby.id, true, 1234.5, 99.25);
    service().seedDuel(carolGhost, alice.id, false, 10, 20);

    HttpReply world = service().get("ghosts.xml?per_page=10");
    EXPECT_TRUE(world.paginated());
    // Four ghosts are seeded but only the three active ones count, led by Carol's with 900.
    EXPECT_EQ(world.value("ghosts.num_elements"), "3");
    EXPECT_EQ(world.value("ghosts.ghost.id"), id(carolGhost));
    EXPECT_EQ(world.value("ghosts.ghost.character_name"), "Carol");

    EXPECT_EQ(service().get("ghosts.xml?friends_leaderboard=1&per_page=10").status, 401);
    // It takes both requests to make a friendship: Alice asks, then Bobby accepts by asking back.
    service().post("characters/" + id(bobby.id) + "/add_friend.xml", "", "", alice.credentials);
    service().post("characters/" + id(alice.id) + "/add_friend.xml", "", "", bobby.credentials);
    HttpReply friends = service().get("ghosts.xml?friends_leaderboard=1&per_page=10", alice.credentials);
    // The friends' board holds the reader as well as the friends: Alice with 300 ahead of Bobby
    // with 200. Carol's 900 would lead, but she is no friend.
    EXPECT_EQ(friends.value("ghosts.num_elements"), "2");
    EXPECT_EQ(friends.value("ghosts.ghost.id"), id(aliceGhost));

    // With active=0 the list turns to the ghosts that are no longer active, so the 300 ghost is
    // absent and only the one with 50 is left.
    HttpReply earlier = service().get("ghosts.xml?character_id=" + id(alice.id) + "&active=0&per_page=10");
    EXPECT_EQ(earlier.value("ghosts.num_elements"), "1");
    EXPECT_EQ(earlier.value("ghosts.ghost.id"), id(aliceOld));

    HttpReply active = service().get("ghosts/active.xml?character_id=" + id(bobby.id));
    EXPECT_EQ(active.value("ghost.id"), id(bobbyGhost));
    EXPECT_EQ(active.value("ghost.tools.num_elements"), "0");
    // Without a character id the request is about the signed-in player. With neither id nor
    // credentials there is nobody to look up, hence the 401 on the next line.
    EXPECT_EQ(service().get("ghosts/active.xml", alice.credentials).value("ghost.id"), id(aliceGhost));
    EXPECT_EQ(service().get("ghosts/active.xml").status, 401);
    EXPECT_EQ(service().get("ghosts/active.xml?character_id=999").status, 404);

    HttpReply ghost = service().get("ghosts/" + id(aliceGhost) + ".xml");
    EXPECT_EQ(ghost.value("ghost.capture.id"), "77");
    EXPECT_EQ(ghost.value("ghost.character.id"), id(alice.id));
    EXPECT_EQ(ghost.value("ghost.tools.tool.blockTypeID"), "6");
    EXPECT_EQ(ghost.value("ghost.damage_towards_score"), "1.500000");
    EXPECT_EQ(ghost.value("ghost.game_stats.highest_multiplier"), "4");

    HttpReply byGhost = service().get("duel_results.xml?ghost_id=" + id(aliceGhost) + "&per_page=5");
    EXPECT_EQ(byGhost.value("duel_results.num_elements"), "1");
    // The ghost goes by the name of its owner, Alice, and the character of the duel is the
    // challenger, Bobby.
    EXPECT_EQ(byGhost.value("duel_results.duel_result.ghost_name"), "Alice");
    EXPECT_EQ(byGhost.value("duel_results.duel_result.character_name"), "Bobby");
    EXPECT_EQ(byGhost.value("duel_results.duel_result.final_challenger_score"), "1234.500000");
    // Duels are found by either side: one is Bobby's against Alice's ghost, the other is Alice's
    // own challenge to Carol's ghost.
    EXPECT_EQ(service().get("duel_results.xml?character_id=" + id(alice.id)).value("duel_results.num_elements"), "2");
    EXPECT_EQ(service().get("duel_results/" + id(duel) + ".xml").value("duel_result.did_challenger_win"), "true");
    // The list needs a ghost or a character to go by and is refused without one, while a single
    // duel with an unused id is simply not found.
    EXPECT_EQ(service().get("duel_results.xml").status, 400);
    EXPECT_EQ(service().get("duel_results/0.xml").status, 404);
}

TEST_P(QuickHashServiceTest, CommentsTakeTheirPosterAndTimeFromTheService)
{
    CreatedAccount const alice = service().createAccount("Alice");
    CreatedAccount const bobby = service().createAccount("Bobby");
    int64_t const bobbyGhost = service().seedGhost(bobby.id, 10, true);
    // Setting the service's clock makes the time stamped on the comment predictable, and lets the
    // test move time on further down.
    service().now = 1.8e9;
    // Bobby posts with a form that claims Alice as the poster and 12 as the time. Both claims must
    // be ignored: the reply has to name Bobby, from the credentials, and give the service's clock.
    HttpReply const posted = service().postMultipart("comments.xml",
                                                     {{"comment[id_local]", "4"},
                                                      {"comment[timestamp]", "12.000000"},
                                                      {"comment[body]", "Nice & <bold> 100%"},
                                                      {"comment[character_to][id]", id(alice.id)},
                                                      {"comment[character_from][id]", id(alice.id)}},
                                                     bobby.credentials);
    ASSERT_EQ(posted.status, 200) << posted.body;
    // The body holds characters that XML must escape and a percent sign. It has to come back
    // unchanged, neither stripped nor escaped twice.
    EXPECT_EQ(posted.value("comment.body"), "Nice & <bold> 100%");
    EXPECT_EQ(posted.value("comment.character_from.id"), id(bobby.id));
    EXPECT_EQ(posted.value("comment.timestamp"), "1800000000.000000");
    std::string const commentId = posted.value("comment.id");

    HttpReply wall = service().get("comments.xml?character_id=" + id(alice.id) + "&per_page=10");
    EXPECT_TRUE(wall.paginated());
    EXPECT_EQ(wall.value("comments.comment.id"), commentId);
    EXPECT_EQ(service().get("comments/" + commentId + ".xml").value("comment.character_to.id"), id(alice.id));

    // A challenge offers the poster's own ghost; the ghost's wall then shows it.
    EXPECT_EQ(service()
                  .postMultipart("comments.xml", {{"comment[body]", "duel me"}, {"comment[ghost][id]", id(bobbyGhost)}},
                                 alice.credentials)
                  .status,
              403);
    EXPECT_EQ(service()
                  .postMultipart("comments.xml", {{"comment[body]", "duel me"}, {"comment[ghost][id]", id(bobbyGhost)}},
                                 bobby.credentials)
                  .status,
              200);
    EXPECT_EQ(service().get("comments.xml?ghost_id=" + id(bobbyGhost)).value("comments.num_elements"), "1");

    // Alice's feed and ticker tell of the wall comment; everybody's of the one to everybody.
    HttpReply feed = service().get("tracked_activities.xml?character_id=" + id(alice.id) + "&per_page=10");
    // This feed is read without credentials: news of a wall comment is public, unlike the friend
    // requests.
    EXPECT_EQ(feed.value("tracked_activities.tracked_activity.tracked_activity_type"), "comment_posted");
    EXPECT_EQ(feed.value("tracked_activities.tracked_activity.comment.id"), commentId);
    // The feed row shows only the body: it names who wrote on the wall.
    EXPECT_EQ(feed.value("tracked_activities.tracked_activity.body"),
              "Bobby wrote on Alice's wall: Nice & <bold> 100%");
    EXPECT_EQ(feed.value("tracked_activities.tracked_activity.header"), "Bobby");
    HttpReply ticker = service().get("tracked_activities.xml?include_world=1&per_page=10", alice.credentials);
    // The two items are Bobby's comment on Alice's wall and his challenge, which names no wall and
    // so went to everybody.
    EXPECT_EQ(ticker.value("tracked_activities.num_elements"), "2");
    EXPECT_EQ(ticker.value("tracked_activities.tracked_activity.header"), "Bobby");
    std::string const newest = ticker.value("tracked_activities.tracked_activity.id");
    // Asking with the newest id already seen returns only what came after it, here nothing. This
    // is how a ticker can be polled without getting items twice.
    EXPECT_EQ(service()
                  .get("tracked_activities.xml?last_id=" + newest + "&include_world=1", alice.credentials)
                  .value("tracked_activities.num_elements"),
              "0");
    EXPECT_EQ(service()
                  .get("tracked_activities.xml?include_recent_broadcasts=1", alice.credentials)
                  .value("tracked_activities.num_elements"),
              "2");
    // Two hours on, the challenge to everybody is no longer recent and drops out, so the count
    // goes from 2 to 1. The news of Alice's wall is addressed to her and stays.
    service().now = 1.8e9 + 7200;
    EXPECT_EQ(service()
                  .get("tracked_activities.xml?include_recent_broadcasts=1", alice.credentials)
                  .value("tracked_activities.num_elements"),
              "1");
    // Age takes an item off the ticker but does not delete it: the challenge can still be fetched
    // by its id, even without credentials.
    EXPECT_EQ(service().get("tracked_activities/" + newest + ".xml").value("tracked_activity.body"), "duel me");
    EXPECT_EQ(service().get("tracked_activities.xml").status, 401);
    std::string const wallNews = feed.value("tracked_activities.tracked_activity.id");
    // The item belongs to the owner of the wall, Alice, although its header names the poster,
    // Bobby.
    EXPECT_EQ(service().get("tracked_activities/" + wallNews + ".xml").value("tracked_activity.character.id"),
              id(alice.id));
}

// Each case breaks one rule and has its own expected status. The point comes at the end: no
// refusal may leave a row behind.
TEST_P(QuickHashServiceTest, RefusedCommentsChangeNothing)
{
    CreatedAccount const alice = service().createAccount("Alice");
    struct Case
    {
        char const* what;
        std::vector<std::pair<std::string, std::string>> fields;
        bool signedIn;
        int status;
    };
    // Two spaces count as an empty body. A wall id of "1 OR 1=1" is refused as malformed (400),
    // whereas a well-formed id that nobody has is not found (404).
    Case const cases[] = {
        {"no credentials", {{"comment[body]", "hi"}}, false, 401},
        {"empty body", {{"comment[body]", "  "}}, true, 400},
        {"body too long", {{"comment[body]", std::string(501, 'x')}}, true, 400},
        {"control characters", {{"comment[body]", std::string("a\x01")}}, true, 400},
        {"unknown wall", {{"comment[body]", "hi"}, {"comment[character_to][id]", "999"}}, true, 404},
        {"wall id not a number", {{"comment[body]", "hi"}, {"comment[character_to][id]", "1 OR 1=1"}}, true, 400},
        {"unknown duel", {{"comment[body]", "hi"}, {"comment[duel_result][id]", "5"}}, true, 404},
    };
    for (Case const& c : cases) {
        HttpReply const reply = service().postMultipart("comments.xml", c.fields,
                                                        c.signedIn ? std::optional(alice.credentials) : std::nullopt);
        EXPECT_EQ(reply.status, c.status) << c.what;
    }
    auto connection = service().database().acquire();
    EXPECT_EQ(connection->run("SELECT COUNT(*) FROM comments").integer(0, 0), 0);
    // A comment also makes a news item, so both tables are checked: a refusal halfway through must
    // not leave news of a comment that does not exist.
    EXPECT_EQ(connection->run("SELECT COUNT(*) FROM news_items").integer(0, 0), 0);
}

// A comment post checks its poster as every other request does, though the account is found in
// the statement that stores the comment: credentials the account no longer holds (an e-mail or a
// password changed since they were last accepted, a device token ended with them) post nothing,
// and a locked e-mail is locked for it too.
TEST_P(QuickHashServiceTest, ACommentPostTakesOnlyCredentialsTheAccountStillHolds)
{
    CreatedAccount const alice = service().createAccount("Alice");
    // Posts a comment to everybody and returns only the status. The poster is known either by
    // credentials or by a device token; the token header is sent only when a token is given.
    auto post = [&](std::optional<Credentials> const& as, std::string const& token = "") {
        std::vector<std::pair<std::string, std::string>> headers;
        if (!token.empty())
            headers.emplace_back("X-Quelm-Device-Token", token);
        return service().postForm("comments.xml", {{"comment[body]", "hello"}}, as, headers).status;
    };
    // Works on its own copy, so the caller's credentials keep their case. The cast to unsigned
    // char is needed because toupper is undefined for negative values, which a plain char can
    // hold.
    auto upper = [](Credentials credentials) {
        for (char& c : credentials.email)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return credentials;
    };
    // Tallies the posts that were accepted. At the end the tables must hold exactly this many
    // rows, which also shows that no refused post was stored.
    int posted = 0;
    // Twice each: the first post checks the password, the second finds it remembered.
    auto accepted = [&](Credentials const& credentials, std::string const& token, char const* what) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(post(credentials), 200) << what;
            EXPECT_EQ(post(upper(credentials)), 200) << what;
            EXPECT_EQ(post(std::nullopt, token), 200) << what;
            posted += 3;
        }
    };
    accepted(alice.credentials, alice.token, "at first");
    EXPECT_EQ(post(Credentials{"Alice@example.org", "secret-2"}), 401);

    std::vector<CredentialChange> const changes = alicesCredentialChanges(alice.credentials);
    std::string token = alice.token;
    // Each change is made with the credentials held until then, all of which were accepted, and so
    // remembered, just before. The old e-mail and password in either case, and the old token, must
    // fail at once; the new ones must then work.
    for (CredentialChange const& c : changes) {
        HttpReply const changed = service().postForm("accounts/device-Alice/obfuscated_action_name_two",
                                                     {{"obfuscated_query_parameter_one", c.to.email},
                                                      {"obfuscated_query_parameter_two", c.to.password},
                                                      {"obfuscated_query_parameter_three", c.to.email}},
                                                     c.from);
        // The checks below mean nothing unless the change took place, so the test stops here if it
        // did not.
        ASSERT_EQ(changed.value("obfuscated_node_name_one"), "1") << c.what;
        EXPECT_EQ(post(c.from), 401) << c.what;
        EXPECT_EQ(post(upper(c.from)), 401) << c.what;
        EXPECT_EQ(post(std::nullopt, token), 401) << c.what;
        // The old token ended with the change, and its successor comes in a reply header. It is
        // taken over only after the old one has been tried.
        token = changed.headers.at("x-quelm-device-token");
        accepted(c.to, token, c.what);
    }

    // Wrong passwords lock the e-mail from their address: the right one is refused there then,
    // remembered or not.
    Credentials const current = changes[1].to;
    // Uses up exactly the failures that are still answered with 401. The next attempt gets 429
    // although its password is right, so the lock is looked at before any remembered success.
    for (unsigned int i = 0; i < quelm::service::PasswordChecks::kPerEmailAndAddress.freeFailures; ++i)
        ASSERT_EQ(post(Credentials{current.email, "wrong-" + std::to_string(i)}), 401);
    EXPECT_EQ(post(current), 429);
    // Device tokens are no passwords: the device goes on meanwhile.
    EXPECT_EQ(post(std::nullopt, token), 200);
    ++posted;

    auto connection = service().database().acquire();
    // All accepted posts belong to the one account, whichever e-mail, password or token they came
    // with. With two changes that makes three calls of six posts and one more by the device, 19 in
    // all.
    EXPECT_EQ(connection->run("SELECT COUNT(*) FROM comments WHERE poster_id = ?", {alice.id}).integer(0, 0), posted);
    // Each comment must have its news item, linked by the comment's id, under the poster's name
    // and marked for everybody since no wall was named. The join would count a comment twice if it
    // had two items.
    EXPECT_EQ(connection
                  ->run("SELECT COUNT(*) FROM news_items n JOIN comments c ON c.id = n.comment_id WHERE "
                        "n.character_id = ? AND n.header = 'Alice' AND n.is_world = 1",
                        {alice.id})
                  .integer(0, 0),
              posted);
}

TEST_P(QuickHashServiceTest, ThePagesTheGameLinksToAreServedToAnyone)
{
    struct Case
    {
        char const* path;
        char const* heading;
    } const cases[] = {{"academy.html", "<h1>The Academy</h1>"},
                       {"buy_arena.html", "<h1>The Arena</h1>"},
                       {"buy_tower.html", "<h1>The Tower</h1>"}};
    for (Case const& page : cases) {
        // The reply is not const because looking up a header with [] may insert an empty entry. A
        // missing header thus fails the comparison instead of throwing.
        HttpReply reply = service().get(page.path);
        EXPECT_EQ(reply.status, 200) << page.path;
        EXPECT_EQ(reply.headers["content-type"], "text/html; charset=utf-8") << page.path;
        EXPECT_NE(reply.body.find(page.heading), std::string::npos) << page.path;
        // The pages are read-only: a POST to a known page is answered as a wrong method, not as an
        // unknown path.
        EXPECT_EQ(service().post(page.path, "", "").status, 405) << page.path;
    }
    // Only the exact name is served; a near miss is not found.
    EXPECT_EQ(service().get("academy.htm").status, 404);
}
