// Reachability of the configured service host, probed for real on the loopback interface.

#include "Network/Reachability/Reachability.h"
#include "Config/Config.h"
#include "support/testservice/TestService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Checks which state the reachability singleton gives the configured host and what it tells its
// observers. The host comes from Config, so each test initializes Config before Reachability. One
// test probes a service on the loopback interface and then the default host; the other feeds flags
// straight into the static callback and compares the logged pairs.
struct StateLog final : IReachabilityObserver
{
    std::vector<std::pair<NetworkReachability, NetworkReachability>> changes;
    void onReachabilityChanged(NetworkReachability previous, NetworkReachability current) override
    {
        changes.emplace_back(previous, current);
    }
};

class ReachabilityTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Shut down in the reverse of the start order. Removing the variable lets the next test
        // start from the default host.
        Reachability::Shutdown();
        Config::Shutdown();
        unsetenv("QUELM_SERVICE_URL");
    }
};

TEST_F(ReachabilityTest, TheLoopbackServiceIsReachableAndTheDefaultHostIsNot)
{
    quelm::testing::TestService service;
    service.start();
    setenv("QUELM_SERVICE_URL", service.baseUrl().c_str(), 1);
    Config::Initialize();
    Reachability::Initialize();
    Reachability* first = Reachability::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isGameServerReachable());
    EXPECT_EQ(first->getState(), kNetworkReachableViaWiFi);

    unsetenv("QUELM_SERVICE_URL");
    Config::Initialize(); // the compile-time default: a host that never resolves
    // Initializing again without a Shutdown replaces the earlier result, so the state now belongs
    // to the new host.
    Reachability::Initialize();
    EXPECT_NE(Reachability::Instance(), nullptr);
    EXPECT_FALSE(Reachability::Instance()->isGameServerReachable());

    Reachability::Shutdown();
    EXPECT_EQ(Reachability::Instance(), nullptr);
    Reachability::Shutdown(); // nothing to do
}

TEST_F(ReachabilityTest, EveryCallbackNotifiesEvenWithoutAChange)
{
    Config::Initialize();
    Reachability::Initialize();
    StateLog log;
    Reachability::Instance()->addObserver(&log);
    // Starting from not reachable, the first call logs a change to WiFi, the repeat logs WiFi to
    // WiFi, and flags of 0 lead back: three calls, three entries.
    Reachability::networkReachabilityCallBack(sc::kReachabilityFlagsReachable);
    Reachability::networkReachabilityCallBack(sc::kReachabilityFlagsReachable);
    Reachability::networkReachabilityCallBack(0);
    using Change = std::pair<NetworkReachability, NetworkReachability>;
    EXPECT_EQ(log.changes, (std::vector<Change>{{kNetworkNotReachable, kNetworkReachableViaWiFi},
                                                {kNetworkReachableViaWiFi, kNetworkReachableViaWiFi},
                                                {kNetworkReachableViaWiFi, kNetworkNotReachable}}));
}

} // namespace
