#pragma once
// Connections kept for reuse, at most PoolLimits::mostConnections open at once: a request that
// finds none idle opens one while there is room, else waits for one to be given back. Once an
// attempt to open one has failed (the server is away), one attempt at a time is made, each after
// a pause that doubles from kFirstReconnectPause up to kLongestReconnectPause; requests that find
// no connection meanwhile fail at once with that failure, without an attempt of their own.

#include "Service/Storage/Database.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace quelm::service {

class PooledDatabase : public Database
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kFirstReconnectPause{50};
    static constexpr std::chrono::milliseconds kLongestReconnectPause{2000};

    Lease acquire() override;
    void setPoolLimits(PoolLimits const& limits) override;
    // The clock the pauses between attempts to reconnect are measured on (the steady clock
    // unless a test drives its own).
    void setReconnectClock(Clock clock);

protected:
    virtual std::unique_ptr<Connection> openConnection() = 0;
    // False for a connection that must not be used again (lost by the server, say).
    virtual bool isReusable(Connection&) { return true; }
    // False for an idle connection the server has closed since it was given back; asked, cheaply,
    // before one is handed out.
    virtual bool isAlive(Connection&) { return true; }
    void giveBack(std::unique_ptr<Connection> connection) override;
    // A connection the database opened before serving (to find an unusable one at once), kept
    // as the first idle one; it was never leased.
    void keepOpened(std::unique_ptr<Connection> connection);

private:
    // An idle connection the server still holds, or none; counts those found lost.
    std::unique_ptr<Connection> takeIdle(size_t& dropped);
    bool hasRoom() const { return mLeased + mIdle.size() < mLimits.mostConnections; }
    // Logs connections found lost, with those not told yet, at most once a minute.
    void tellDropped(size_t dropped);
    // With the lock held: after an attempt to open a connection failed with `failure` (the one
    // attempt after a pause when `reconnecting`), when the next one may be made.
    void noteFailedAttempt(std::exception_ptr const& failure, bool reconnecting);

    std::mutex mMutex;
    std::condition_variable mReturned;
    PoolLimits mLimits;
    std::vector<std::unique_ptr<Connection>> mIdle;
    // Connections handed out and not yet given back.
    size_t mLeased = 0;
    // Lost connections found since the last line about them, and when that line was written.
    size_t mDroppedUntold = 0;
    std::optional<std::chrono::steady_clock::time_point> mLostNoted;

    // Since the last attempt to open a connection failed: why it failed, when the next one may be
    // made, the pause after that one if it fails too, and whether an attempt is being made.
    struct Reconnection
    {
        std::string failure;
        std::chrono::steady_clock::time_point next;
        std::chrono::milliseconds pause{0};
        bool underway = false;
    };
    std::optional<Reconnection> mReconnection;
    Clock mClock = &std::chrono::steady_clock::now;
};

} // namespace quelm::service
