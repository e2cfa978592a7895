#pragma once
// Tells the log of connections refused for one reason (their address has its share open, a load
// balancer sent no PROXY header): at most one line per address a minute, with the number of
// refusals left untold since the last one, so that a client that keeps knocking is seen without
// flooding the log.

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace quelm::service {

class RefusedConnectionsLog
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `cap`: the connections one address may hold open (named in the line).
    explicit RefusedConnectionsLog(size_t cap, Clock clock = &std::chrono::steady_clock::now);
    // `why`: what the address did, after it in the line ("sent no valid PROXY header").
    explicit RefusedConnectionsLog(std::string why, Clock clock = &std::chrono::steady_clock::now);

    // Counts a refused connection from the address `key`; the line to log for it, if one is due.
    std::optional<std::string> refused(std::string const& key);

    static constexpr std::chrono::seconds kInterval{60};

private:
    struct Told
    {
        std::chrono::steady_clock::time_point at;
        size_t untold = 0;
    };

    std::string mWhy;
    Clock mClock;
    std::mutex mMutex;
    std::unordered_map<std::string, Told> mTold;
};

} // namespace quelm::service
