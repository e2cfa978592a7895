#include "Service/Storage/ConnectionPool.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <utility>

namespace quelm::service {

namespace {
// More idle connections than this are closed: a burst should not keep its connections.
constexpr size_t kMaxIdleConnections = 64;

// Lost idle connections are told at most this often: a server that goes is found gone by one
// request after another, each of which would otherwise add a line.
constexpr auto kLostNoteInterval = std::chrono::minutes(1);
} // namespace

void PooledDatabase::tellDropped(size_t dropped)
{
    if (!dropped)
        return;
    size_t told = 0;
    {
        std::lock_guard lock(mMutex);
        mDroppedUntold += dropped;
        auto const now = std::chrono::steady_clock::now();
        if (mLostNoted && now - *mLostNoted < kLostNoteInterval)
            return;
        mLostNoted = now;
        told = std::exchange(mDroppedUntold, 0);
    }
    std::fprintf(stderr, "quelm-service: database: %zu idle connection%s lost by the server, reconnecting\n", told,
                 told == 1 ? " was" : "s were");
}

void PooledDatabase::setPoolLimits(PoolLimits const& limits)
{
    {
        std::lock_guard lock(mMutex);
        mLimits = limits;
        if (mLimits.mostConnections == 0)
            mLimits.mostConnections = 1;
    }
    mReturned.notify_all();
}

std::unique_ptr<Connection> PooledDatabase::takeIdle(size_t& dropped)
{
    while (!mIdle.empty()) {
        std::unique_ptr<Connection> connection = std::move(mIdle.back());
        mIdle.pop_back();
        if (isAlive(*connection))
            return connection;
        // One lost connection (a server restart, say) usually means all idle ones are lost:
        // they are all looked at now, so that the event is noticed and told once.
        ++dropped;
        for (auto it = mIdle.begin(); it != mIdle.end();) {
            if (isAlive(**it)) {
                ++it;
            } else {
                it = mIdle.erase(it);
                ++dropped;
            }
        }
    }
    return nullptr;
}

void PooledDatabase::setReconnectClock(Clock clock)
{
    std::lock_guard lock(mMutex);
    mClock = std::move(clock);
}

Database::Lease PooledDatabase::acquire()
{
    std::unique_ptr<Connection> connection;
    size_t dropped = 0;
    bool room = false;
    // The attempt to reconnect this request makes, if it is the one.
    bool reconnecting = false;
    std::optional<std::string> unreachable;
    {
        std::unique_lock lock(mMutex);
        auto const deadline = std::chrono::steady_clock::now() + mLimits.longestWait;
        for (;;) {
            connection = takeIdle(dropped);
            room = !connection && hasRoom();
            if (connection || room)
                break;
            if (!mReturned.wait_until(lock, deadline, [this] { return !mIdle.empty() || hasRoom(); }))
                break;
        }
        if (room && mReconnection) {
            if (mReconnection->underway || mClock() < mReconnection->next) {
                unreachable = mReconnection->failure;
                room = false;
            } else {
                mReconnection->underway = reconnecting = true;
            }
        }
        if (connection || room)
            ++mLeased;
    }
    tellDropped(dropped);
    if (connection)
        return Lease(this, std::move(connection));
    if (unreachable)
        throw DatabaseError(DatabaseError::Kind::Unreachable, *unreachable);
    if (!room)
        throw ConnectionsBusy();
    std::unique_ptr<Connection> opened;
    try {
        opened = openConnection();
    } catch (...) {
        {
            std::lock_guard lock(mMutex);
            --mLeased;
            noteFailedAttempt(std::current_exception(), reconnecting);
        }
        mReturned.notify_one();
        throw;
    }
    {
        std::lock_guard lock(mMutex);
        mReconnection.reset();
    }
    return Lease(this, std::move(opened));
}

void PooledDatabase::noteFailedAttempt(std::exception_ptr const& failure, bool reconnecting)
{
    try {
        std::rethrow_exception(failure);
    } catch (DatabaseError const& error) {
        if (error.kind() == DatabaseError::Kind::Unreachable) {
            // The first failure starts the pauses; later ones lengthen them only when they are
            // the one attempt made after a pause (attempts made together as the server went
            // count as one).
            if (!mReconnection) {
                mReconnection = Reconnection{{}, mClock() + kFirstReconnectPause, kFirstReconnectPause * 2, false};
            } else if (reconnecting) {
                mReconnection->next = mClock() + mReconnection->pause;
                mReconnection->pause = std::min(mReconnection->pause * 2, kLongestReconnectPause);
            }
            mReconnection->failure = error.what();
        }
    } catch (...) {
    }
    if (reconnecting && mReconnection)
        mReconnection->underway = false;
}

void PooledDatabase::giveBack(std::unique_ptr<Connection> connection)
{
    bool const reusable = isReusable(*connection);
    {
        std::lock_guard lock(mMutex);
        assert(mLeased > 0 && "a connection given back that was never leased");
        --mLeased;
        if (reusable && mIdle.size() < kMaxIdleConnections && mLeased + mIdle.size() < mLimits.mostConnections)
            mIdle.push_back(std::move(connection));
    }
    mReturned.notify_one();
    // A connection not kept is closed here, outside the lock.
}

void PooledDatabase::keepOpened(std::unique_ptr<Connection> connection)
{
    std::lock_guard lock(mMutex);
    mIdle.push_back(std::move(connection));
}

} // namespace quelm::service
