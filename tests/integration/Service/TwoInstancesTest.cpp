// Two service instances on one database, as behind a load balancer: writes made through either
// are seen through both, and what one instance remembers of a password never outlives a change
// made through the other.

#include "LoopbackSocket.h"
#include "ServiceHarness.h"
#include "support/service/ThrowawayPostgres.h"

#include <atomic>
#include <filesystem>
#include <thread>

using namespace quelm::test;

namespace {

std::string idText(int64_t number) { return std::to_string(number); }

class TwoInstancesTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        TestDatabase database = newTestDatabase(GetParam());
        mFolder = database.folder;
        if (database.url.empty())
            GTEST_SKIP() << database.skipReason;
        // The second finds the schema made by the first.
        first = std::make_unique<ServiceHarness>(database.url);
        second = std::make_unique<ServiceHarness>(database.url);
    }

    void TearDown() override
    {
        second.reset();
        first.reset();
        if (!mFolder.empty()) {
            std::error_code error;
            std::filesystem::remove_all(mFolder, error);
        }
    }

    // Nothing here depends on what a password hash costs; made before the services start.
    quelm::test::LeastPasswordHashCost mLeastHashCost;
    std::unique_ptr<ServiceHarness> first;
    std::unique_ptr<ServiceHarness> second;

private:
    std::filesystem::path mFolder;
};

TEST_P(TwoInstancesTest, InterleavedWritesAreSeenThroughBoth)
{
    CreatedAccount const alice = first->createAccount("Alice");
    CreatedAccount const bobby = second->createAccount("Bobby");

    // A friend request through one instance, its answer through the other.
    EXPECT_EQ(first->post("characters/" + idText(bobby.id) + "/add_friend.xml", "", "", alice.credentials).status, 200);
    EXPECT_EQ(second->get("characters/incoming_friends.xml", bobby.credentials).value("characters.character.name"),
              "Alice");
    EXPECT_EQ(second->post("characters/" + idText(alice.id) + "/add_friend.xml", "", "", bobby.credentials).status,
              200);
    EXPECT_EQ(first->get("characters/friends.xml", alice.credentials).value("characters.character.name"), "Bobby");

    // Comments on one wall, posted through the instances in turn: every one is kept, in order.
    ServiceHarness* const instances[] = {first.get(), second.get()};
    for (int i = 0; i < 6; ++i) {
        CreatedAccount const& poster = i % 2 ? bobby : alice;
        HttpReply const posted = instances[i % 2]->postMultipart(
            "comments.xml", {{"comment[body]", "note " + idText(i)}, {"comment[character_to][id]", idText(alice.id)}},
            poster.credentials);
        ASSERT_EQ(posted.status, 200) << posted.body;
    }
    for (ServiceHarness* instance : instances) {
        HttpReply const wall = instance->get("comments.xml?character_id=" + idText(alice.id) + "&per_page=10");
        EXPECT_EQ(wall.value("comments.num_elements"), "6");
        EXPECT_EQ(wall.value("comments.comment.body"), "note 5");
    }
}

TEST_P(TwoInstancesTest, APasswordChangedThroughOneInstanceEndsTheOldOneOnTheOther)
{
    CreatedAccount const alice = first->createAccount("Alice");
    // The second instance checks the password once and remembers it.
    ASSERT_EQ(second->get("authenticate.xml", alice.credentials).status, 200);
    HttpReply const changed = first->postForm("accounts/device-Alice/obfuscated_action_name_two",
                                              {{"obfuscated_query_parameter_one", "Alice@example.org"},
                                               {"obfuscated_query_parameter_two", "secret-2"},
                                               {"obfuscated_query_parameter_three", "Alice@example.org"}},
                                              alice.credentials);
    ASSERT_EQ(changed.value("obfuscated_node_name_one"), "1");
    EXPECT_EQ(second->get("authenticate.xml", alice.credentials).status, 401);
    EXPECT_EQ(second->get("authenticate.xml", Credentials{"Alice@example.org", "secret-2"}).status, 200);
}

// Two instances on a PostgreSQL server with its default limit of 100 connections, flooded with
// sign-ins that each need a password hash: 128 at once, each from an address of its own, more
// than both instances' hashing slots and their queues take. Sign-ins waiting for a hash hold no
// connection and each instance opens at most its pool's limit, so public reads through both go
// on being answered.
TEST(TwoInstancesOnADefaultPostgres, ReadsGoOnUnderAFloodOfSignIns)
{
    quelm::test::ThrowawayPostgres server(false, 100);
    if (!server.available())
        GTEST_SKIP() << "PostgreSQL half skipped: " << server.reason();
    std::string const url = server.newDatabaseUrl();
    ServiceHarness first(url);
    ServiceHarness second(url);
    int64_t const character = first.seedAccount("Reader");
    ServiceHarness* const instances[] = {&first, &second};

    constexpr int kSigners = 128;
    std::atomic<bool> signing{true};
    std::atomic<int> busy[2] = {0, 0};
    std::vector<std::thread> signers;
    for (int s = 0; s < kSigners; ++s)
        signers.emplace_back([&, s] {
            int const instance = s % 2;
            std::string const from = "127.8." + std::to_string(s / 250) + "." + std::to_string(s % 250 + 1);
            for (int i = 0; signing.load(); ++i) {
                Credentials const credentials{"signer" + std::to_string(s) + "-" + std::to_string(i) + "@example.org",
                                              "secret-1"};
                HttpReply const reply = fetchOnce(instances[instance]->port(), "authenticate.xml", from,
                                                  {{"Authorization", basicAuthorization(credentials)}});
                busy[instance] += reply.status == 503;
            }
        });
    // Both instances' hashing queues are full once sign-ins are turned away busy there.
    while (busy[0].load() < 8 || busy[1].load() < 8)
        std::this_thread::yield();
    constexpr int kReaders = 4;
    constexpr int kReads = 25;
    std::atomic<int> answered{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r)
        readers.emplace_back([&, r] {
            for (int i = 0; i < kReads; ++i) {
                HttpReply const reply =
                    fetchOnce(instances[(r + i) % 2]->port(), "characters/" + std::to_string(character) + ".xml",
                              "127.9.0." + std::to_string(r + 1));
                answered += reply.status == 200;
                if (reply.status != 200)
                    ADD_FAILURE() << reply.status << " " << reply.body;
            }
        });
    for (auto& reader : readers)
        reader.join();
    signing.store(false);
    for (auto& signer : signers)
        signer.join();
    EXPECT_EQ(answered.load(), kReaders * kReads);
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoInstancesTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

} // namespace
