#pragma once
// The platform's lock: lock, unlock and tryLock from any thread (not recursive).

#include <mutex>

namespace ns {

class Lock
{
public:
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool tryLock() { return m_mutex.try_lock(); }
    // For std::lock_guard / std::unique_lock.
    bool try_lock() { return tryLock(); }

private:
    std::mutex m_mutex;
};

} // namespace ns
