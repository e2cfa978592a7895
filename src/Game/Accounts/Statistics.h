#pragma once
// STAND-IN: replaced by the accounts subsystem's statistics records (Statistics::Game).
// The per-mode game statistics of the local account: named counters and the total time played.

#include <map>
#include <string>

namespace Statistics {

class Game
{
public:
    void increment(std::string const& counter) { ++mCounters[counter]; }
    unsigned int getCounter(std::string const& counter) const
    {
        auto found = mCounters.find(counter);
        return found == mCounters.end() ? 0 : found->second;
    }
    void updateTotalTimePlayed(double seconds) { mTotalTimePlayed += seconds; }
    double getTotalTimePlayed() const { return mTotalTimePlayed; }

private:
    std::map<std::string, unsigned int> mCounters;
    double mTotalTimePlayed = 0.0;
};

} // namespace Statistics
