// Each instance opens at most its pool's limit of database connections; a request that finds
// them all in use waits for one to be given back, for a bounded time, and is otherwise answered
// busy.

#include "ServiceHarness.h"

#include "Service/Storage/ConnectionPool.h"

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace quelm::test;
using quelm::service::ConnectionsBusy;
using quelm::service::DatabaseError;
using quelm::service::PoolLimits;
using namespace std::chrono_literals;

TEST_P(ServiceTest, APoolHandsOutAtMostItsLimitThenAnswersBusy)
{
    int64_t const character = service().seedAccount("Reader");
    std::string const read = "characters/" + std::to_string(character) + ".xml";
    auto& database = service().database();
    database.setPoolLimits(PoolLimits{2, std::chrono::milliseconds(0)});
    {
        auto first = database.acquire();
        auto second = database.acquire();
        EXPECT_THROW(database.acquire(), ConnectionsBusy);
        HttpReply const busy = service().get(read);
        EXPECT_EQ(busy.status, 503);
        EXPECT_EQ(busy.headers.count("retry-after") ? busy.headers.at("retry-after") : "", "1");
        // A lease given back for now is another request's, and unusable until it is taken back.
        first.giveBackForNow();
        EXPECT_EQ(service().get(read).status, 200);
        EXPECT_EQ(second->run("SELECT 1").integer(0, 0), 1);
        EXPECT_THROW(first->run("SELECT 2"), std::logic_error);
        first.takeBack();
        EXPECT_EQ(first->run("SELECT 2").integer(0, 0), 2);
        EXPECT_THROW(database.acquire(), ConnectionsBusy);
    }
    EXPECT_EQ(service().get(read).status, 200);

    // A waiter gets the connection given back.
    database.setPoolLimits(PoolLimits{1, std::chrono::hours(1)});
    std::optional<quelm::service::Database::Lease> held(database.acquire());
    std::thread waiter([&] { EXPECT_EQ(database.acquire()->run("SELECT 3").integer(0, 0), 3); });
    held.reset();
    waiter.join();
}

namespace {

class IdleConnection final : public quelm::service::Connection
{
public:
    quelm::service::SqlRows run(std::string const&, std::vector<quelm::service::SqlValue> const&) override
    {
        return {};
    }
    void runScript(std::string const&) override {}
    void beginWrite() override {}
};

// A database server that can be taken away, whose every connection attempt is counted and can be
// held at a gate until let through.
class AwayServer final : public quelm::service::PooledDatabase
{
public:
    quelm::service::Dialect dialect() const override { return quelm::service::Dialect::Postgres; }

    std::atomic<bool> away{false};
    std::atomic<int> attempts{0};

    void holdAttempts()
    {
        std::lock_guard lock(mMutex);
        mHolding = true;
    }
    void waitUntilHeld(int count)
    {
        std::unique_lock lock(mMutex);
        mChanged.wait(lock, [&] { return mHeld == count; });
    }
    void letThrough()
    {
        std::lock_guard lock(mMutex);
        mHolding = false;
        mChanged.notify_all();
    }

protected:
    std::unique_ptr<quelm::service::Connection> openConnection() override
    {
        ++attempts;
        {
            std::unique_lock lock(mMutex);
            ++mHeld;
            mChanged.notify_all();
            mChanged.wait(lock, [&] { return !mHolding; });
            --mHeld;
        }
        if (away)
            throw DatabaseError(DatabaseError::Kind::Unreachable, "connection refused");
        return std::make_unique<IdleConnection>();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mHolding = false;
    int mHeld = 0;
};

// What one request gets: a connection, or the failure it is answered with.
std::string outcome(quelm::service::Database& database, std::vector<quelm::service::Database::Lease>* kept = nullptr)
{
    try {
        auto lease = database.acquire();
        if (kept)
            kept->push_back(std::move(lease));
        return "connected";
    } catch (DatabaseError const& error) {
        return std::string(error.kind() == DatabaseError::Kind::Unreachable ? "unreachable: " : "other: ") +
               error.what();
    }
}

} // namespace

// While the server is away one attempt to reconnect is made at a time, after pauses that double
// from 50 ms to 2 s; the requests between them are answered with the last failure at once,
// without an attempt of their own. Until the first failure, requests open connections together.
TEST(ConnectionPoolReconnection, OneAttemptAtATimeAfterPausesThatDoubleUpToTwoSeconds)
{
    AwayServer server;
    auto now = std::chrono::steady_clock::time_point{};
    server.setReconnectClock([&] { return now; });
    std::vector<quelm::service::Database::Lease> kept;

    // Connections are opened side by side while the server answers.
    server.holdAttempts();
    std::thread first([&] { EXPECT_EQ(outcome(server), "connected"); });
    std::thread second([&] { EXPECT_EQ(outcome(server), "connected"); });
    server.waitUntilHeld(2);
    server.letThrough();
    first.join();
    second.join();
    // Held, so that every later request needs a connection of its own.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(outcome(server, &kept), "connected");
    int expected = server.attempts;

    std::string const refused = "unreachable: connection refused";
    server.away = true;
    EXPECT_EQ(outcome(server), refused);
    EXPECT_EQ(server.attempts, ++expected);
    for (auto const pause : {50ms, 100ms, 200ms, 400ms, 800ms, 1600ms, 2000ms, 2000ms}) {
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(outcome(server), refused);
        now += pause - 1ms;
        EXPECT_EQ(outcome(server), refused);
        EXPECT_EQ(server.attempts, expected) << "before the pause of " << pause.count() << " ms ended";
        now += 1ms;
        EXPECT_EQ(outcome(server), refused);
        EXPECT_EQ(server.attempts, ++expected) << "once the pause of " << pause.count() << " ms ended";
    }

    // The server is back: one request's attempt is under way, the others do not make theirs.
    now += 2000ms;
    server.away = false;
    server.holdAttempts();
    std::thread reconnecting([&] { EXPECT_EQ(outcome(server, &kept), "connected"); });
    server.waitUntilHeld(1);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(outcome(server), refused);
    EXPECT_EQ(server.attempts, ++expected);
    server.letThrough();
    reconnecting.join();
    EXPECT_EQ(outcome(server, &kept), "connected");
    EXPECT_EQ(server.attempts, ++expected);

    // A later outage starts again from the shortest pause.
    server.away = true;
    EXPECT_EQ(outcome(server), refused);
    now += 49ms;
    EXPECT_EQ(outcome(server), refused);
    EXPECT_EQ(server.attempts, ++expected);
    now += 1ms;
    EXPECT_EQ(outcome(server), refused);
    EXPECT_EQ(server.attempts, ++expected);
}
