#pragma once
// Idle connections kept for reuse; a new one is opened when none is idle.

#include "Service/Storage/Database.h"

#include <functional>
#include <mutex>

namespace quelm::service {

class PooledDatabase : public Database
{
public:
    Lease acquire() override;

protected:
    virtual std::unique_ptr<Connection> openConnection() = 0;
    // False for a connection that must not be used again (lost by the server, say).
    virtual bool isReusable(Connection&) { return true; }
    // False for an idle connection the server has closed since it was given back; asked, cheaply,
    // before one is handed out.
    virtual bool isAlive(Connection&) { return true; }
    void giveBack(std::unique_ptr<Connection> connection) override;

private:
    std::mutex mMutex;
    std::vector<std::unique_ptr<Connection>> mIdle;
};

} // namespace quelm::service
