#pragma once
// STAND-IN: replaced by the accounts subsystem's PlayerAccount.
// The local account: its character and the account-wide counters the character raises.

#include "Common/onPointer.h"
#include "Game/Character/CharacterDescriptor.h"

#include <map>
#include <string>

class PlayerAccount
{
public:
    // Named unsigned counters of the whole account ("levels_earned").
    class Counters
    {
    public:
        void increment(std::string const& counter) { ++mCounters[counter]; }
        unsigned int getCounter(std::string const& counter) const
        {
            auto found = mCounters.find(counter);
            return found == mCounters.end() ? 0 : found->second;
        }

    private:
        std::map<std::string, unsigned int> mCounters;
    };

    explicit PlayerAccount(onPointer<CharacterDescriptor> character) : mCharacter(character) {}
    onPointer<CharacterDescriptor> getCharacter() const { return mCharacter; }
    Counters& stats() { return mStats; }

private:
    onPointer<CharacterDescriptor> mCharacter;
    Counters mStats;
};
