/*
 * Builds a comment either from its parts, for posting, or from a serializer. Building from parts
 * takes a new local id, copies the four handles and then tries the disk for objects not yet in
 * memory. Reading goes through nviSerialize, the one place that pairs each field with its wire
 * key; the references to characters, ghost and duel result pass through CommunityReferences
 * instead of plain io calls.
 */
#include "Game/WallComment/WallComment.h"

#include "Game/Arena/CommunityReferences.h"
#include "Kernel/IO/ISerializer.h"
#include "Kernel/Resource/ResourceCache.h"
#include "Kernel/Resource/ResourceIdRepository.h"
#include "Network/WireKeys/WallCommentWireKeys.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(WallComment, IResource);

namespace {

ResourceId<WallComment> newLocalId()
{
    // Without the id repository the comment is still built, but with the invalid id.
    if (!ResourceIdRepository::Instance())
        return ResourceId<WallComment>::InvalidId;
    return ResourceIdRepository::createLocalId<WallComment>();
}

// A handle found neither held nor in memory is looked up on disk, which puts a stored object
// into the memory cache; the result itself is not kept.
template <typename T> void warmFromDisk(onResourcePtr<T> const& handle)
{
    // An object already at hand needs no disk access, and a handle without a valid id, such as an
    // absent challenge, has nothing to look up.
    if (handle.getOrLoadFromInMemoryCache() || !handle.getCurrentId().isValid())
        return;
    if (ResourceCache* cache = ResourceCache::Instance())
        cache->blockingGet<T>(ResourceId<T>::from(handle.getCurrentId()));
}

// A copy of the handle: its object (or the memory cache's) and its id.
template <typename T> onResourcePtr<T> resolvedCopy(onResourcePtr<T>& handle)
{
    onResourcePtr<T> copy;
    copy = handle;
    return copy;
}

} // namespace

WallComment::WallComment(onRetainedPtr<NSString> bodyText, onResourcePtr<CharacterSummary> wallOwner,
                         onResourcePtr<CharacterSummary> poster, onResourcePtr<ArenaGhost> challengeGhost,
                         onResourcePtr<ArenaDuelResult> duelResult)
    : IResourceBase(newLocalId()), mBodyText(std::move(bodyText)), mWallOwner(resolvedCopy(wallOwner)),
      mPoster(resolvedCopy(poster)), mChallengeGhost(resolvedCopy(challengeGhost)),
      mDuelResult(resolvedCopy(duelResult))
{
    // These run on the finished members, so the disk is tried only for what the copies could not
    // resolve. Each lookup blocks the caller.
    warmFromDisk(mWallOwner);
    warmFromDisk(mPoster);
    warmFromDisk(mChallengeGhost);
    warmFromDisk(mDuelResult);
}

// The virtual call is sound inside this constructor: the members already hold their defaults, and
// the class is final, so no derived override is bypassed.
WallComment::WallComment(ISerializer* serializer) : IResourceBase(serializer) { nviSerialize(serializer); }

bool WallComment::hasChallengeGhost() const { return CommunityReferences::hasReference(mChallengeGhost); }
bool WallComment::hasDuelResult() const { return CommunityReferences::hasReference(mDuelResult); }

void WallComment::nviSerialize(ISerializer* serializer)
{
    serializer->io(WallCommentWireKeys::kTimestamp, mTimestamp);
    serializer->io(WallCommentWireKeys::kBody, mBodyText);
    CommunityReferences::serializeReference(serializer, WallCommentWireKeys::kCharacterTo, mWallOwner);
    CommunityReferences::serializeReference(serializer, WallCommentWireKeys::kCharacterFrom, mPoster);
    CommunityReferences::serializeReference(serializer, WallCommentWireKeys::kGhost, mChallengeGhost);
    CommunityReferences::serializeReference(serializer, WallCommentWireKeys::kDuelResult, mDuelResult);
}
