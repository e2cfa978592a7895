#pragma once
// One tracked activity of the community (a comment posted on a wall or to everybody, a duel
// result, a ghost posted, a friendship requested, accepted or denied): its time, two lines of
// display text, its activity type and the objects it is about. Only ever read from the web
// service.

#include "Common/onRetainedPtr.h"
#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/Arena/ArenaDuelResult/ArenaDuelResult.h"
#include "Game/Arena/Ghost/ArenaGhost.h"
#include "Game/WallComment/WallComment.h"
#include "Kernel/Resource/IResource.h"
#include "Kernel/Resource/onResourcePtr.h"

class NewsItem final : public IResourceBase<NewsItem>
{
public:
    ON_DECLARE_RTTI

    // The activity types, compared by value.
    static onRetainedPtr<NSString> const smWallCommentType;
    static onRetainedPtr<NSString> const smGlobalCommentType;
    static onRetainedPtr<NSString> const smDuelResultType;
    static onRetainedPtr<NSString> const smPostedGhostType;
    static onRetainedPtr<NSString> const smFriendshipDeniedType;
    static onRetainedPtr<NSString> const smFriendshipRequestedType;
    static onRetainedPtr<NSString> const smFriendshipAcceptedType;

    // The id keys, then the record over timestamp 0, nil texts and empty references.
    explicit NewsItem(ISerializer* serializer);

    double getTimestamp() const { return mTimestamp; }
    onRetainedPtr<NSString> const& getHeaderText() const { return mHeaderText; }
    onRetainedPtr<NSString> const& getBodyText() const { return mBodyText; }
    // Nil when the record had none (it then matches no type).
    onRetainedPtr<NSString> const& getActivityType() const { return mActivityType; }
    // True when the type is present and equals the given one.
    bool isOfType(onRetainedPtr<NSString> const& type) const;

    // Changeable, so callers can resolve the handles in place.
    onResourcePtr<ArenaGhost>& getGhost() { return mGhost; }
    onResourcePtr<ArenaDuelResult>& getDuelResult() { return mDuelResult; }
    onResourcePtr<WallComment>& getComment() { return mComment; }
    onResourcePtr<CharacterSummary>& getCharacter() { return mCharacter; }
    bool hasGhost() const;
    bool hasDuelResult() const;
    bool hasComment() const;
    bool hasCharacter() const;

protected:
    void nviSerialize(ISerializer* serializer) override;

private:
    double mTimestamp = 0.0;
    onRetainedPtr<NSString> mHeaderText;
    onRetainedPtr<NSString> mBodyText;
    onRetainedPtr<NSString> mActivityType;
    onResourcePtr<ArenaGhost> mGhost;
    onResourcePtr<ArenaDuelResult> mDuelResult;
    onResourcePtr<WallComment> mComment;
    onResourcePtr<CharacterSummary> mCharacter;
};
