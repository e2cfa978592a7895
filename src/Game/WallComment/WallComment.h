#pragma once
// One comment: a text on a character's wall, on a ghost's wall, or to everybody (no wall
// owner), optionally carrying a challenge (the poster's ghost) or a duel result. Read from the
// web service, or built here for posting.

#include "Common/onRetainedPtr.h"
#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResult.h"
#include "Game/Arena/Ghost/ArenaGhost.h"
#include "Kernel/Resource/IResource.h"
#include "Kernel/Resource/onResourcePtr.h"

class WallComment final : public IResourceBase<WallComment>
{
public:
    ON_DECLARE_RTTI

    // For posting: a fresh local id, the text and copies of the four handles (each resolved from
    // memory; one found in neither the handle nor memory is looked up on disk, blocking, so the
    // cache holds it for later). The timestamp starts at 0: the service sets the real one.
    WallComment(onRetainedPtr<NSString> bodyText, onResourcePtr<CharacterSummary> wallOwner,
                onResourcePtr<CharacterSummary> poster, onResourcePtr<ArenaGhost> challengeGhost,
                onResourcePtr<ArenaDuelResult> duelResult);
    // The id keys, then the record over timestamp 0, a nil text and empty references.
    explicit WallComment(ISerializer* serializer);

    double getTimestamp() const { return mTimestamp; }
    onRetainedPtr<NSString> const& getBodyText() const { return mBodyText; }
    // Changeable, so callers can resolve the handles in place.
    onResourcePtr<CharacterSummary>& getWallOwner() { return mWallOwner; }
    onResourcePtr<CharacterSummary>& getPosterCharacter() { return mPoster; }
    onResourcePtr<ArenaGhost>& getChallengeGhost() { return mChallengeGhost; }
    onResourcePtr<ArenaDuelResult>& getDuelResult() { return mDuelResult; }
    bool hasChallengeGhost() const;
    bool hasDuelResult() const;

protected:
    void nviSerialize(ISerializer* serializer) override;

private:
    double mTimestamp = 0.0;
    onRetainedPtr<NSString> mBodyText;
    onResourcePtr<CharacterSummary> mWallOwner;
    onResourcePtr<CharacterSummary> mPoster;
    onResourcePtr<ArenaGhost> mChallengeGhost;
    onResourcePtr<ArenaDuelResult> mDuelResult;
};
