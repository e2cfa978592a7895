#include "Service/Storage/ConnectionPool.h"

namespace quelm::service {

namespace {
// More idle connections than this are closed: a burst should not keep its connections.
constexpr size_t kMaxIdleConnections = 64;
} // namespace

Database::Lease PooledDatabase::acquire()
{
    {
        std::lock_guard lock(mMutex);
        if (!mIdle.empty()) {
            std::unique_ptr<Connection> connection = std::move(mIdle.back());
            mIdle.pop_back();
            return Lease(this, std::move(connection));
        }
    }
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
