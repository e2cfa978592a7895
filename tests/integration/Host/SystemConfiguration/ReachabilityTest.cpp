// Reachability of loopback ports.

#include "Host/SystemConfiguration/Reachability.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Time.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP socket listening on 127.0.0.1: on `port`, or an ephemeral one for 0.
class Listener
{
public:
    // Failures are reported with EXPECT because the fatal ASSERT macros return from the function
    // and cannot be used in a constructor.
    explicit Listener(uint16_t port = 0)
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int reuse = 1;
        // Has to be set before bind. It helps a new listener take a port that was in use a moment
        // ago, as the second test does.
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(m_fd, 16), 0);
        socklen_t length = sizeof address;
        // For port 0 the system chooses the number at bind, so the real one is read back here.
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { close(); }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Marks the socket as closed, so the destructor does not close the descriptor again. The
        // port number stays readable.
        m_fd = -1;
    }
    uint16_t port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

// A port nobody listens on (bound once to learn a free number, then released).
uint16_t closedPort()
{
    Listener probe;
    return probe.port();
}

class ReachabilityTest : public ::testing::Test
{
protected:
    // Lets the callback test ask whether it runs on the main thread.
    void SetUp() override { ns::markMainThread(); }
};

TEST_F(ReachabilityTest, ListeningPortIsReachableAndClosedPortIsNot)
{
    Listener listener;
    struct Case
    {
        const char* host;
        uint16_t port;
        uint32_t flags;
    };
    for (const Case& c :
         {Case{"127.0.0.1", listener.port(), sc::kReachabilityFlagsReachable},
          Case{"localhost", listener.port(), sc::kReachabilityFlagsReachable}, Case{"127.0.0.1", closedPort(), 0u}}) {
        auto reachability = sc::Reachability::createWithName(c.host, c.port);
        // Starts at a value other than 0, so an output that was never written cannot pass for the
        // closed port's 0.
        uint32_t flags = 12345;
        // True is expected for the closed port too: the return value tells that the flags were
        // obtained, not that the port is reachable.
        EXPECT_TRUE(reachability->getFlags(flags)) << c.host << ":" << c.port;
        EXPECT_EQ(flags, c.flags) << c.host << ":" << c.port;
        EXPECT_EQ(sc::probeReachability(c.host, c.port, 0.5), c.flags);
    }
}

TEST_F(ReachabilityTest, ChangesArePostedToTheMainRunLoop)
{
    auto listener = std::make_unique<Listener>();
    auto reachability = sc::Reachability::createWithName("127.0.0.1", listener->port());
    reachability->setPollInterval(0.05);
    uint32_t flags = 0;
    // Establishes that the port is reachable first, so that closing it counts as a change.
    ASSERT_TRUE(reachability->getFlags(flags));
    ASSERT_EQ(flags, sc::kReachabilityFlagsReachable);

    std::vector<uint32_t> reported;
    bool onMain = true;
    reachability->setCallback([&](uint32_t changed) {
        reported.push_back(changed);
        // Once a call arrives off the main thread, this stays false.
        onMain = onMain && ns::isMainThread();
    });
    reachability->scheduleWithMainRunLoop();
    listener->close();
    ASSERT_TRUE(quelm::test::waitUntil([&] {
        // The callback is delivered by the main loop, so the wait has to keep running it.
        ns::RunLoop::main().runFor(0.01);
        return !reported.empty();
    }));
    ASSERT_EQ(reported, (std::vector<uint32_t>{0u}));
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(reachability->getFlags(flags));
    EXPECT_EQ(flags, 0u);

    // Unscheduled: no more calls, whatever changes. The port listens again; once a probe has
    // seen it, the call it would have posted (under the same lock) is on the main loop, and one
    // pass runs it.
    reachability->unscheduleFromMainRunLoop();
    // Read before the reset destroys the listener.
    uint16_t const port = listener->port();
    listener.reset();
    Listener again(port);
    ASSERT_EQ(again.port(), port);
    ASSERT_TRUE(quelm::test::waitUntil([&] { return reachability->getFlags(flags) && flags != 0u; }));
    ns::RunLoop::main().runFor(0);
    // Still only the report from the first closing.
    EXPECT_EQ(reported.size(), 1u);
}

} // namespace
