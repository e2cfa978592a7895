// Each instance opens at most its pool's limit of database connections; a request that finds
// them all in use waits for one to be given back, for a bounded time, and is otherwise answered
// busy.

#include "ServiceHarness.h"

#include <thread>

using namespace quelm::test;
using quelm::service::ConnectionsBusy;
using quelm::service::PoolLimits;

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
