#pragma once
// Connections that hold a service's attention without finishing anything: each trickles the
// head of a request one byte a second, or (on HTTPS) connects and never starts its handshake.
// One the service closes (its deadline passed) is opened again at once, as an attacker would,
// unless they are silent once: opened once each, in a burst, and left closed. They come from many
// loopback addresses, a few dozen from each.

#include <atomic>
#include <thread>
#include <vector>

class SlowClients
{
public:
    enum class Kind { Trickling, Silent, SilentOnce };

    SlowClients(int port, int count, Kind kind);
    ~SlowClients();
    SlowClients(SlowClients const&) = delete;
    SlowClients& operator=(SlowClients const&) = delete;

    // Connections the service has not closed (checked without waiting).
    int stillOpen() const;
    // Connections opened again after the service closed them.
    int reopened() const { return mReopened.load(); }

private:
    int mPort;
    Kind mKind;
    std::vector<int> mSockets;
    std::vector<size_t> mSent;
    std::atomic<int> mReopened{0};
    std::atomic<bool> mStopping{false};
    std::thread mTrickler;
};
