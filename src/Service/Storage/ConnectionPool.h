#pragma once
// Connections kept for reuse, at most PoolLimits::mostConnections open at once: a request that
// finds none idle opens one while there is room, else waits for one to be given back.

#include "Service/Storage/Database.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace quelm::service {

class PooledDatabase : public Database
{
public:
    Lease acquire() override;
    void setPoolLimits(PoolLimits const& limits) override;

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

    std::mutex mMutex;
    std::condition_variable mReturned;
    PoolLimits mLimits;
    std::vector<std::unique_ptr<Connection>> mIdle;
    // Connections handed out and not yet given back.
    size_t mLeased = 0;
    // Lost connections found since the last line about them, and when that line was written.
    size_t mDroppedUntold = 0;
    std::optional<std::chrono::steady_clock::time_point> mLostNoted;
};

} // namespace quelm::service
