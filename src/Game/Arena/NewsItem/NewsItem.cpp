#include "Game/Arena/NewsItem/NewsItem.h"

#include "Game/Arena/CommunityReferences.h"
#include "Network/WireKeys/NewsItemWireKeys.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(NewsItem, IResource);

namespace Keys = NewsItemWireKeys;

onRetainedPtr<NSString> const NewsItem::smWallCommentType(Keys::kWallCommentType);
onRetainedPtr<NSString> const NewsItem::smGlobalCommentType(Keys::kGlobalCommentType);
onRetainedPtr<NSString> const NewsItem::smDuelResultType(Keys::kDuelResultType);
onRetainedPtr<NSString> const NewsItem::smPostedGhostType(Keys::kPostedGhostType);
onRetainedPtr<NSString> const NewsItem::smFriendshipDeniedType(Keys::kFriendshipDeniedType);
onRetainedPtr<NSString> const NewsItem::smFriendshipRequestedType(Keys::kFriendshipRequestedType);
onRetainedPtr<NSString> const NewsItem::smFriendshipAcceptedType(Keys::kFriendshipAcceptedType);

NewsItem::NewsItem(ISerializer* serializer) : IResourceBase(serializer) { nviSerialize(serializer); }

bool NewsItem::isOfType(onRetainedPtr<NSString> const& type) const
{
    return !mActivityType.isNil() && !type.isNil() && mActivityType.str() == type.str();
}

bool NewsItem::hasGhost() const { return CommunityReferences::hasReference(mGhost); }
bool NewsItem::hasDuelResult() const { return CommunityReferences::hasReference(mDuelResult); }
bool NewsItem::hasComment() const { return CommunityReferences::hasReference(mComment); }
bool NewsItem::hasCharacter() const { return CommunityReferences::hasReference(mCharacter); }

void NewsItem::nviSerialize(ISerializer* serializer)
{
    serializer->io(Keys::kTimestamp, mTimestamp);
    serializer->io(Keys::kHeader, mHeaderText);
    serializer->io(Keys::kBody, mBodyText);
    serializer->io(Keys::kTrackedActivityType, mActivityType);
    CommunityReferences::serializeReference(serializer, Keys::kGhost, mGhost);
    CommunityReferences::serializeReference(serializer, Keys::kDuelResult, mDuelResult);
    CommunityReferences::serializeReference(serializer, Keys::kComment, mComment);
    CommunityReferences::serializeReference(serializer, Keys::kCharacter, mCharacter);
}
