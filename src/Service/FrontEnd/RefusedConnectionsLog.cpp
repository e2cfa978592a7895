#include "Service/FrontEnd/RefusedConnectionsLog.h"

namespace quelm::service {

namespace {
// Addresses told of longer ago than the interval are forgotten once this many are kept (each
// held its share of connections open, so there are never many at once).
constexpr size_t kForgetPast = 256;
} // namespace

RefusedConnectionsLog::RefusedConnectionsLog(size_t cap, Clock clock)
    : RefusedConnectionsLog("has " + std::to_string(cap) + " open, the most one address may hold", std::move(clock))
{}

RefusedConnectionsLog::RefusedConnectionsLog(std::string why, Clock clock)
    : mWhy(std::move(why)), mClock(std::move(clock))
{}

std::optional<std::string> RefusedConnectionsLog::refused(std::string const& key)
{
    auto const now = mClock();
    size_t untold = 0;
    {
        std::lock_guard lock(mMutex);
        auto const found = mTold.find(key);
        if (found != mTold.end() && now - found->second.at < kInterval) {
            ++found->second.untold;
            return std::nullopt;
        }
        if (found != mTold.end()) {
            untold = found->second.untold;
            found->second = Told{now, 0};
        } else {
            if (mTold.size() >= kForgetPast)
                std::erase_if(mTold, [&](auto const& entry) { return now - entry.second.at >= kInterval; });
            mTold.emplace(key, Told{now, 0});
        }
    }
    std::string line = "quelm-service: connection refused: " + key + " " + mWhy;
    if (untold)
        line += " (" + std::to_string(untold) + " more refused since the last such line)";
    return line;
}

} // namespace quelm::service
