#pragma once
// A player's published arena record: the result of one recorded game that others can duel,
// with its score, chain statistics, the class blocks (tools) it used, its ratings, wins and
// losses, its owner and a reference to its recording. Only ever read from the web service.

#include "Common/onRetainedPtr.h"
#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Arena/Ghost/ArenaGhostRecording.h"
#include "Game/Block/UnlockableBlockDescriptor.h"
#include "Game/BlockGame/BlockGameStats.h"
#include "Kernel/Resource/IResource.h"
#include "Kernel/Resource/onResourcePtr.h"

#include <vector>

class ArenaGhost final : public IResourceBase<ArenaGhost>
{
public:
    ON_DECLARE_RTTI

    // The id keys, then the record over empty lists, zeros, false, new statistics, a nil name
    // and empty references.
    explicit ArenaGhost(ISerializer* serializer);

    onRetainedPtr<NSString> const& getCharacterName() const { return mCharacterName; }
    std::vector<UnlockableBlockDescriptor> const& getToolBlocks() const { return mToolBlocks; }
    unsigned int getFinalScore() const { return mScore; }
    unsigned int getNumberIronMeterAttacks() const { return mIronMeterAttacks; }
    unsigned int getNumberWins() const { return mWins; }
    unsigned int getNumberLosses() const { return mLosses; }
    unsigned int getTotalRating() const { return mRating; }
    unsigned int getOffensiveRating() const { return mOffensiveRating; }
    BlockGameStats const& getGameStats() const { return mGameStats; }
    // Changeable, so callers can resolve the handles in place.
    onResourcePtr<CharacterSummary>& getOwningCharacter() { return mOwningCharacter; }
    onResourcePtr<ArenaGhostRecording>& getRecording() { return mRecording; }

protected:
    void nviSerialize(ISerializer* serializer) override;

private:
    std::vector<UnlockableBlockDescriptor> mToolBlocks;
    unsigned int mScore = 0;
    unsigned int mIronMeterAttacks = 0;
    float mDamageTowardsScore = 0.0f;
    float mDamageTowardsMultiplier = 0.0f;
    BlockGameStats mGameStats;
    onResourcePtr<ArenaGhostRecording> mRecording;
    bool mActive = false;
    unsigned int mLosses = 0;
    unsigned int mWins = 0;
    unsigned int mRanking = 0;
    unsigned int mRating = 0;
    unsigned int mOffensiveRating = 0;
    onResourcePtr<CharacterSummary> mOwningCharacter;
    onRetainedPtr<NSString> mCharacterName;
};
