#include "Service/Storage/ConnectionPool.h"

#include <cstdio>

namespace quelm::service {

namespace {
// More idle connections than this are closed: a burst should not keep its connections.
constexpr size_t kMaxIdleConnections = 64;
} // namespace

Database::Lease PooledDatabase::acquire()
{
    std::unique_ptr<Connection> connection;
    size_t dropped = 0;
    {
        std::lock_guard lock(mMutex);
        while (!connection && !mIdle.empty()) {
            connection = std::move(mIdle.back());
            mIdle.pop_back();
            if (isAlive(*connection))
                break;
            // One lost connection (a server restart, say) usually means all idle ones are lost:
            // they are all looked at now, so that the event is noticed and told once.
            connection.reset();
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
    }
    if (dropped)
        std::fprintf(stderr, "quelm-service: database: %zu idle connection%s lost by the server, reconnecting\n",
                     dropped, dropped == 1 ? " was" : "s were");
    if (connection)
        return Lease(this, std::move(connection));
    return Lease(this, openConnection());
}

void PooledDatabase::giveBack(std::unique_ptr<Connection> connection)
{
    if (!isReusable(*connection))
        return;
    std::lock_guard lock(mMutex);
    if (mIdle.size() < kMaxIdleConnections)
        mIdle.push_back(std::move(connection));
}

} // namespace quelm::service
