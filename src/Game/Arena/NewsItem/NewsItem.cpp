/*
 * Reads a news item and answers what it is about. The activity type is a string compared with the
 * shared type constants, while the has methods look at the ids of the four handles. The two are
 * independent: nothing here checks that an item of a given type carries the matching reference.
 */
#include "Game/Arena/NewsItem/NewsItem.h"

#include "Game/Arena/CommunityReferences.h"
#include "Kernel/IO/ISerializer.h"
#include "Network/WireKeys/NewsItemWireKeys.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(NewsItem, IResource);

// These constants are built during static initialization, so initializers of statics in other
// source files must not rely on them.
onRetainedPtr<NSString> const NewsItem::smWallCommentType(NewsItemWireKeys::kWallCommentType);
onRetainedPtr<NSString> const NewsItem::smGlobalCommentType(NewsItemWireKeys::kGlobalCommentType);
onRetainedPtr<NSString> const NewsItem::smDuelResultType(NewsItemWireKeys::kDuelResultType);
onRetainedPtr<NSString> const NewsItem::smPostedGhostType(NewsItemWireKeys::kPostedGhostType);
onRetainedPtr<NSString> const NewsItem::smFriendshipDeniedType(NewsItemWireKeys::kFriendshipDeniedType);
onRetainedPtr<NSString> const NewsItem::smFriendshipRequestedType(NewsItemWireKeys::kFriendshipRequestedType);
onRetainedPtr<NSString> const NewsItem::smFriendshipAcceptedType(NewsItemWireKeys::kFriendshipAcceptedType);

NewsItem::NewsItem(ISerializer* serializer) : IResourceBase(serializer) { nviSerialize(serializer); }

bool NewsItem::isOfType(onRetainedPtr<NSString> const& type) const
{
    // Nil is ruled out on both sides before the texts are compared, so two nil types do not match.
    // Two separate string objects with equal text do.
    return !mActivityType.isNil() && !type.isNil() && mActivityType.str() == type.str();
}

// Only the id is judged, so true does not mean that the ghost is loaded; the handle may still need
// resolving.
bool NewsItem::hasGhost() const { return CommunityReferences::hasReference(mGhost); }
bool NewsItem::hasDuelResult() const { return CommunityReferences::hasReference(mDuelResult); }
bool NewsItem::hasComment() const { return CommunityReferences::hasReference(mComment); }
bool NewsItem::hasCharacter() const { return CommunityReferences::hasReference(mCharacter); }

void NewsItem::nviSerialize(ISerializer* serializer)
{
    serializer->io(NewsItemWireKeys::kTimestamp, mTimestamp);
    serializer->io(NewsItemWireKeys::kHeader, mHeaderText);
    serializer->io(NewsItemWireKeys::kBody, mBodyText);
    serializer->io(NewsItemWireKeys::kTrackedActivityType, mActivityType);
    // An item need not concern all four objects; a handle left with an invalid id makes its has
    // method return false.
    CommunityReferences::serializeReference(serializer, NewsItemWireKeys::kGhost, mGhost);
    CommunityReferences::serializeReference(serializer, NewsItemWireKeys::kDuelResult, mDuelResult);
    CommunityReferences::serializeReference(serializer, NewsItemWireKeys::kComment, mComment);
    CommunityReferences::serializeReference(serializer, NewsItemWireKeys::kCharacter, mCharacter);
}
