/*
 * Turns requests about wall comments into calls on the base resource repository. The two list
 * loads first translate the wall's handle into the number the server knows it by, then send that
 * number as a query parameter next to the paging values. Loading one comment and posting one pass
 * straight to the base class. Results come back through the success and failure delegates, and the
 * single instance must be set up by Initialize before use.
 */
#include "Game/WallComment/WallCommentRepository.h"

#include "Game/Arena/CommunityReferences.h"
#include "Network/WireKeys/WallCommentWireKeys.h"

WallCommentRepository* WallCommentRepository::s_UniqueInstance = nullptr;

void WallCommentRepository::Initialize()
{
    // The new repository is complete before the old one is deleted; pointers to the old one are
    // invalid afterwards.
    WallCommentRepository* fresh = new WallCommentRepository();
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void WallCommentRepository::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

WallCommentRepository::WallCommentRepository()
    : IResourceRepository(onRetainedPtr<NSString>(WallCommentWireKeys::kElementName))
{}

WallCommentRepository::~WallCommentRepository() = default;

void WallCommentRepository::loadWallCommentsForGhost(onResourcePtr<ArenaGhost> const& ghost,
                                                     onOCDelegate const& success, onOCDelegate const& failure, int page,
                                                     int perPage)
{
    int ghostId = 0;
    // A ghost known only locally has no number to query by, so the failure delegate is told and no
    // request goes out.
    if (!CommunityReferences::remoteNumberOf(ghost, ghostId)) {
        CommunityReferences::failForMissingServerId("comments (ghost)", failure);
        return;
    }
    Writer writer(new HttpNestedQueryStringWriter());
    // The key alone selects which kind of wall is listed: both list loads ask for the same
    // resource type, and paging travels as separate arguments.
    writer->io("ghost_id", ghostId);
    requestResources(&WallComment::s_RTTI, page, perPage, success, failure, writer, UserData());
}

void WallCommentRepository::loadWallCommentsForCharacter(onResourcePtr<CharacterSummary> const& character,
                                                         onOCDelegate const& success, onOCDelegate const& failure,
                                                         int page, int perPage)
{
    int characterId = 0;
    // Same rule as for ghosts: without a server number the call ends here, through the failure
    // delegate.
    if (!CommunityReferences::remoteNumberOf(character, characterId)) {
        CommunityReferences::failForMissingServerId("comments (character)", failure);
        return;
    }
    Writer writer(new HttpNestedQueryStringWriter());
    writer->io("character_id", characterId);
    requestResources(&WallComment::s_RTTI, page, perPage, success, failure, writer, UserData());
}

void WallCommentRepository::loadWallComment(onResourcePtr<WallComment>& comment, onOCDelegate const& success,
                                            onOCDelegate const& failure)
{
    // The caller's own handle is passed on by reference, not a copy of it.
    getResourceFromAnywhere(comment, success, failure);
}

void WallCommentRepository::saveWallCommentRemotely(onResourcePtr<WallComment> const& comment,
                                                    onOCDelegate const& success, onOCDelegate const& failure)
{
    // Only the handle and the memory cache are consulted here, not the disk, so a comment to be
    // posted has to be in memory at this moment.
    createResource(onPointer<IResource>(comment.getOrLoadFromInMemoryCache()), success, failure, UserData());
}
