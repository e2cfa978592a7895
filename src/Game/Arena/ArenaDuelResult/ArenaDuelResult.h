#pragma once
// The outcome of one duel of a challenger against a ghost: who duelled which ghost, both final
// scores (floats), whether the challenger won and the class blocks the challenger used. Only
// ever read from the web service.

#include "Common/onRetainedPtr.h"
#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Arena/Ghost/ArenaGhost.h"
#include "Game/Block/UnlockableBlockDescriptor.h"
#include "Kernel/Resource/IResource.h"
#include "Kernel/Resource/onResourcePtr.h"

#include <vector>

class ArenaDuelResult final : public IResourceBase<ArenaDuelResult>
{
public:
    ON_DECLARE_RTTI

    // The id keys, then the record over nil names, empty references, false, zero scores and
    // no tools.
    explicit ArenaDuelResult(ISerializer* serializer);

    onRetainedPtr<NSString> const& getDueledGhostName() const { return mGhostName; }
    onRetainedPtr<NSString> const& getChallengerName() const { return mChallengerName; }
    // Changeable, so callers can resolve the handles in place.
    onResourcePtr<ArenaGhost>& getDueledGhost() { return mDuelledGhost; }
    onResourcePtr<CharacterSummary>& getChallenger() { return mChallenger; }
    bool didChallengerWin() const { return mChallengerWon; }
    float getFinalChallengerScore() const { return mFinalChallengerScore; }
    float getFinalGhostScore() const { return mFinalGhostScore; }
    std::vector<UnlockableBlockDescriptor> const& getChallengerToolBlocks() const { return mChallengerTools; }

protected:
    void nviSerialize(ISerializer* serializer) override;

private:
    onRetainedPtr<NSString> mGhostName;
    onResourcePtr<ArenaGhost> mDuelledGhost;
    onRetainedPtr<NSString> mChallengerName;
    onResourcePtr<CharacterSummary> mChallenger;
    bool mChallengerWon = false;
    float mFinalChallengerScore = 0.0f;
    float mFinalGhostScore = 0.0f;
    std::vector<UnlockableBlockDescriptor> mChallengerTools;
};
