// Storage under concurrency and bad numbers: requests arriving together, out-of-range uploads,
// bounded lists, and the database connection lost under the service.

#include "ServiceHarness.h"

#include "support/WaitUntil.h"
#include "support/service/ThrowawayPostgres.h"

#include <latch>
#include <mutex>
#include <optional>

using namespace quelm::test;

namespace {

std::string storedIdText(int64_t number) { return std::to_string(number); }

// Runs `count` copies of `request` (given its index) at once; the replies' statuses.
template <typename Request> std::vector<int> together(int count, Request request)
{
    std::vector<int> statuses(static_cast<size_t>(count));
    std::latch start(count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            statuses[static_cast<size_t>(i)] = request(i);
        });
    for (auto& thread : threads)
        thread.join();
    return statuses;
}

int64_t count(ServiceHarness& service, std::string const& sql, std::vector<quelm::service::SqlValue> const& values)
{
    return service.database().acquire()->run(sql, values).integer(0, 0);
}

} // namespace

TEST_P(QuickHashServiceTest, FriendRequestsArrivingTogetherMakeOneFriendship)
{
    CreatedAccount const alice = service().createAccount("Alice");
    CreatedAccount const bobby = service().createAccount("Bobby");
    CreatedAccount const carol = service().createAccount("Carol");
    CreatedAccount const david = service().createAccount("David");
    auto add = [&](CreatedAccount const& from, CreatedAccount const& to) {
        return service().post("characters/" + storedIdText(to.id) + "/add_friend.xml", "", "", from.credentials).status;
    };
    auto pairRows = [&](CreatedAccount const& a, CreatedAccount const& b, char const* what) {
        return count(service(),
                     std::string("SELECT ") + what +
                         " FROM friendships WHERE (requester_id = ? AND target_id = ?) OR "
                         "(requester_id = ? AND target_id = ?)",
                     {a.id, b.id, b.id, a.id});
    };
    auto news = [&](char const* type) {
        return count(service(), "SELECT COUNT(*) FROM news_items WHERE activity_type = ?", {type});
    };

    // Sixteen identical requests: one request, told once.
    for (int status : together(16, [&](int) { return add(alice, bobby); }))
        EXPECT_EQ(status, 200);
    EXPECT_EQ(pairRows(alice, bobby, "COUNT(*)"), 1);
    EXPECT_EQ(pairRows(alice, bobby, "SUM(accepted)"), 0);
    EXPECT_EQ(news("friendship_requested"), 1);

    // Eight each way at once: one friendship, asked once and accepted once.
    for (int status : together(16, [&](int i) { return i % 2 ? add(carol, david) : add(david, carol); }))
        EXPECT_EQ(status, 200);
    EXPECT_EQ(pairRows(carol, david, "COUNT(*)"), 1);
    EXPECT_EQ(pairRows(carol, david, "SUM(accepted)"), 1);
    EXPECT_EQ(news("friendship_requested"), 2);
    EXPECT_EQ(news("friendship_accepted"), 1);

    // Turned down by several requests at once: the one who asked is told once.
    for (int status : together(8, [&](int) {
             return service()
                 .post("characters/" + storedIdText(alice.id) + "/remove_friend.xml?_method=delete", "", "",
                       bobby.credentials)
                 .status;
         }))
        EXPECT_EQ(status, 200);
    EXPECT_EQ(pairRows(alice, bobby, "COUNT(*)"), 0);
    EXPECT_EQ(news("friendship_denied"), 1);
}

TEST_P(QuickHashServiceTest, UploadedNumbersOutsideTheirRangeAreRefusedByName)
{
    CreatedAccount const alice = service().createAccount("Alice");
    auto document = [](std::string const& field, std::string const& value) {
        std::map<std::string, std::string> values{{"character_classification_id", "0"},
                                                  {"num_challenges_completed", "7"},
                                                  {"tutorial_index", "3"},
                                                  {"all_hints_completed", "true"},
                                                  {"hintIndex", "4"},
                                                  {"longest_chain", "5"},
                                                  {"largest_combo", "11"},
                                                  {"num_unlockable_levels", "1"},
                                                  {"unlockable_level_0", "2"}};
        if (!field.empty())
            values[field] = value;
        auto element = [&](char const* name) {
            return "<" + std::string(name) + ">" + values[name] + "</" + name + ">";
        };
        return "<account>" + element("character_classification_id") + "<character><specification>" +
               element("num_challenges_completed") + element("tutorial_index") + element("all_hints_completed") +
               "<viewed_hints><num_elements>1</num_elements>" + element("hintIndex") + "</viewed_hints>" +
               element("longest_chain") + element("largest_combo") + element("num_unlockable_levels") +
               element("unlockable_level_0") + "</specification></character></account>";
    };
    auto upload = [&](std::string const& xml) {
        return service().postForm("accounts/device-Alice/update_account", {{"account_xml", xml}}, alice.credentials);
    };
    struct Case
    {
        char const* field;
        char const* value;
    };
    Case const cases[] = {
        {"num_challenges_completed", "-5"},
        {"num_challenges_completed", "4294967291"},
        {"num_challenges_completed", "7x"},
        {"num_challenges_completed", "1e3"},
        {"tutorial_index", "-1"},
        {"longest_chain", "99999999999999999999"},
        {"largest_combo", "2147483648"},
        {"hintIndex", "-1"},
        {"num_unlockable_levels", "-1"},
        {"unlockable_level_0", "-2"},
        {"character_classification_id", "7"},
        {"all_hints_completed", "2"},
    };
    for (Case const& c : cases) {
        HttpReply const reply = upload(document(c.field, c.value));
        EXPECT_EQ(reply.status, 400) << c.field << "=" << c.value;
        EXPECT_NE(reply.body.find(c.field), std::string::npos) << reply.body;
    }
    EXPECT_EQ(count(service(), "SELECT COUNT(*) FROM accounts WHERE account_xml IS NOT NULL", {}), 0);

    // The largest numbers in range, and blanks around a number, are taken.
    ASSERT_EQ(upload(document("num_challenges_completed", " 2147483647 ")).status, 200);
    HttpReply const summary = service().get("characters/" + storedIdText(alice.id) + ".xml");
    EXPECT_EQ(summary.value("character.num_challenges_completed"), "2147483647");
    EXPECT_EQ(summary.value("character.unlockable_level_0"), "2");
}

TEST_P(QuickHashServiceTest, ListsAreBoundedAndTheTickerMergesItsSources)
{
    CreatedAccount const alice = service().createAccount("Alice");
    {
        auto connection = service().database().acquire();
        quelm::service::WriteTransaction transaction(*connection);
        for (int i = 0; i < 1200; ++i)
            connection->run("INSERT INTO news_items (created_at, header, body, activity_type, character_id, is_world) "
                            "VALUES (?, 'World', 'news', 'world_news', ?, 1)",
                            {1.6e9 + i, alice.id});
        // A recent comment to everybody is both world news and a recent broadcast: listed once.
        connection->run("INSERT INTO news_items (created_at, header, body, activity_type, character_id, is_world) "
                        "VALUES (?, 'Alice', 'helloall', 'global_comment_posted', ?, 1)",
                        {service().now.load() - 10, alice.id});
        connection->run("INSERT INTO news_items (created_at, header, body, activity_type, audience_id) "
                        "VALUES (?, 'Bobby', 'for Alice', 'comment_posted', ?)",
                        {service().now.load() - 5, alice.id});
        transaction.commit();
    }
    auto poll = [&](std::string const& query) {
        return service().get("tracked_activities.xml?include_world=1&include_recent_broadcasts=1" + query,
                             alice.credentials);
    };
    HttpReply const first = poll("&per_page=2");
    EXPECT_EQ(first.value("tracked_activities.num_elements"), "2");
    EXPECT_EQ(first.value("tracked_activities.total_pages"), "500"); // counted up to 1,000 items
    EXPECT_EQ(first.value("tracked_activities.tracked_activity.body"), "for Alice");
    EXPECT_NE(first.body.find("helloall"), std::string::npos);

    HttpReply const last = poll("&per_page=10&page=100");
    EXPECT_EQ(last.value("tracked_activities.num_elements"), "10");
    HttpReply const past = poll("&per_page=10&page=101");
    EXPECT_EQ(past.status, 200);
    EXPECT_EQ(past.value("tracked_activities.num_elements"), "0");

    // Only what is newer than the last item seen; the broadcast alone without the world.
    int64_t const newest = count(service(), "SELECT MAX(id) FROM news_items", {});
    EXPECT_EQ(poll("&last_id=" + storedIdText(newest - 1)).value("tracked_activities.num_elements"), "1");
    HttpReply const broadcasts =
        service().get("tracked_activities.xml?include_recent_broadcasts=1&per_page=50", alice.credentials);
    EXPECT_EQ(broadcasts.value("tracked_activities.num_elements"), "2");
    EXPECT_EQ(broadcasts.value("tracked_activities.total_pages"), "1");
}

// A restart of the PostgreSQL server ends every pooled connection: the service notices before it
// uses one, and the requests after the restart are answered as before.
TEST(ServiceOnPostgres, RequestsAfterAServerRestartSucceed)
{
    ThrowawayPostgres server;
    if (!server.available())
        GTEST_SKIP() << "no PostgreSQL: " << server.reason();
    ServiceHarness service(server.newDatabaseUrl());
    CreatedAccount const alice = service.createAccount("Alice");
    std::string const path = "characters/" + storedIdText(alice.id) + ".xml";
    // Requests at once leave several idle connections in the pool.
    for (int status : together(12, [&](int) { return service.get(path).status; }))
        EXPECT_EQ(status, 200);
    ASSERT_TRUE(server.restart());
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(service.get(path).status, 200) << "request " << i << " after the restart";
    // Writes too.
    EXPECT_EQ(service.postForm("comments.xml", {{"comment[body]", "after the restart"}}, alice.credentials).status,
              200);
    for (int status : together(12, [&](int) { return service.get(path).status; }))
        EXPECT_EQ(status, 200);
}

// Writes arriving together are committed together: every accepted one is kept with its news, and
// one refused in the middle of others undoes only its own work.
TEST_P(QuickHashServiceTest, WritesArrivingTogetherAreAllKeptAndRefusalsUndoOnlyThemselves)
{
    CreatedAccount const alice = service().createAccount("Alice");
    CreatedAccount const bobby = service().createAccount("Bobby");
    int64_t const bobbysGhost = service().seedGhost(bobby.id, 100, true);
    constexpr int kWriters = 16;
    constexpr int kPostsEach = 12;
    // Every third post offers Bobby's ghost as Alice's challenge: refused inside its transaction.
    auto post = [&](int writer, int i) {
        std::vector<std::pair<std::string, std::string>> fields{
            {"comment[body]", "post " + std::to_string(writer) + "." + std::to_string(i)}};
        if (i % 3 == 2)
            fields.emplace_back("comment[ghost][id]", storedIdText(bobbysGhost));
        return service().postForm("comments.xml", fields, alice.credentials).status;
    };
    std::vector<int> statuses;
    std::mutex mutex;
    together(kWriters, [&](int writer) {
        for (int i = 0; i < kPostsEach; ++i) {
            int const status = post(writer, i);
            std::lock_guard lock(mutex);
            statuses.push_back(status * 100 + i % 3);
        }
        return 0;
    });
    int kept = 0;
    for (int coded : statuses) {
        EXPECT_EQ(coded / 100, coded % 100 == 2 ? 403 : 200);
        kept += coded / 100 == 200;
    }
    EXPECT_EQ(kept, kWriters * kPostsEach * 2 / 3);
    EXPECT_EQ(count(service(), "SELECT COUNT(*) FROM comments", {}), kept);
    EXPECT_EQ(count(service(), "SELECT COUNT(DISTINCT body) FROM comments", {}), kept);
    EXPECT_EQ(count(service(), "SELECT COUNT(*) FROM news_items WHERE activity_type = 'global_comment_posted'", {}),
              kept);
    EXPECT_EQ(count(service(), "SELECT COUNT(*) FROM comments WHERE ghost_id IS NOT NULL", {}), 0);
}

// A comment and the news item that tells of it are stored together or not at all: the news item
// names the new comment, and a news item that cannot be stored takes its comment with it.
TEST_P(QuickHashServiceTest, ACommentIsStoredWithItsNewsOrNotAtAll)
{
    CreatedAccount const alice = service().createAccount("Alice");
    EXPECT_EQ(service().postForm("comments.xml", {{"comment[body]", "kept"}}, alice.credentials).status, 200);
    EXPECT_EQ(count(service(),
                    "SELECT COUNT(*) FROM news_items n JOIN comments c ON c.id = n.comment_id WHERE c.body = 'kept' "
                    "AND n.body = 'kept' AND n.character_id = ?",
                    {alice.id}),
              1);

    // News items telling "lost" are refused by the database, after the comment is in.
    service().database().acquire()->runScript(
        GetParam() == Backend::Sqlite
            ? "CREATE TRIGGER refuse_lost BEFORE INSERT ON news_items WHEN NEW.body = 'lost' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END"
            : "CREATE FUNCTION refuse_lost() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.body = 'lost' THEN "
              "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$; CREATE TRIGGER refuse_lost BEFORE INSERT ON "
              "news_items FOR EACH ROW EXECUTE FUNCTION refuse_lost()");
    EXPECT_EQ(service().postForm("comments.xml", {{"comment[body]", "lost"}}, alice.credentials).status, 500);
    EXPECT_EQ(count(service(), "SELECT COUNT(*) FROM comments", {}), 1);
    EXPECT_EQ(count(service(), "SELECT COUNT(*) FROM news_items", {}), 1);
    // The service goes on writing after the failure.
    EXPECT_EQ(service().postForm("comments.xml", {{"comment[body]", "after"}}, alice.credentials).status, 200);
    EXPECT_EQ(count(service(), "SELECT COUNT(*) FROM news_items WHERE comment_id IS NOT NULL", {}), 2);
}

// Two new accounts that clash, committed together with a third: the one that comes second is
// told what it would be told alone (its name or its e-mail taken), not only that it was not saved.
TEST_P(QuickHashServiceTest, ClashingCreationsCommittedTogetherAreToldTheirClash)
{
    struct Side
    {
        char const* name;
        char const* email;
    };
    struct Case
    {
        char const* what;
        Side first, second, third;
        char const* nameCode;
        char const* emailCode;
    };
    Case const cases[] = {
        {"same name",
         {"Anna", "anna@example.org"},
         {"ANNA", "other-anna@example.org"},
         {"Ada", "ada@example.org"},
         "2",
         "1"},
        {"same e-mail",
         {"Bert", "bert@example.org"},
         {"Other Bert", "Bert@Example.org"},
         {"Bob", "bob@example.org"},
         "1",
         "2"},
        {"same name and e-mail",
         {"Cleo", "cleo@example.org"},
         {"cleo", "cleo@example.org"},
         {"Cid", "cid@example.org"},
         "2",
         "2"},
    };
    // Each creation hashes its password, and a wait for a hashing slot is bounded in real time,
    // which a loaded machine's hashes outlast (503): a slot for each of the three, so that none
    // waits for another's hash.
    restartService(3);
    int device = 0;
    for (Case const& c : cases) {
        // Where writes take turns on one connection, the test holds the turn while the creations
        // line up for it in order, so that all three are committed in one group; elsewhere they
        // arrive together.
        bool const inTurn = GetParam() == Backend::Sqlite;
        std::optional<quelm::service::Database::Lease> holder;
        std::optional<quelm::service::WriteTransaction> turn;
        if (inTurn) {
            holder.emplace(service().database().acquire());
            turn.emplace(**holder);
        }
        std::vector<HttpReply> replies(3);
        std::vector<std::thread> creations;
        for (int i = 0; i < 3; ++i) {
            Side const side = i == 0 ? c.first : i == 1 ? c.second : c.third;
            std::string const deviceId = "clash-" + std::to_string(++device);
            creations.emplace_back([&, side, deviceId, i] {
                replies[static_cast<size_t>(i)] =
                    service().postForm("accounts.xml", {{"device_identifier", deviceId},
                                                        {"character_classification_id", "1"},
                                                        {"name", side.name},
                                                        {"email", side.email},
                                                        {"password", "secret-1"}});
            });
            if (inTurn) {
                EXPECT_TRUE(waitUntil([&] { return service().database().writersWaiting() == size_t(i) + 1; }))
                    << c.what;
            }
        }
        if (turn)
            turn->commit();
        for (auto& creation : creations)
            creation.join();
        EXPECT_EQ(replies[2].value("response.was_account_saved"), "1") << c.what;
        int saved = 0;
        for (size_t i = 0; i < 2; ++i) {
            HttpReply const& reply = replies[i];
            ASSERT_EQ(reply.status, 200) << c.what;
            if (reply.value("response.was_account_saved") == "1") {
                ++saved;
                continue;
            }
            EXPECT_EQ(reply.value("response.character_name_status_code"), c.nameCode) << c.what;
            EXPECT_EQ(reply.value("response.email_status_code"), c.emailCode) << c.what;
            EXPECT_EQ(reply.value("response.device_token"), "") << c.what;
        }
        EXPECT_EQ(saved, 1) << c.what;
    }
}
