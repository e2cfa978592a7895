#pragma once
// The web-service client of wall comments: the comments on a ghost's or a character's wall,
// one comment by id, and posting a new comment (a multipart form). A request naming a wall by
// a handle without a server id fails at once.

#include "Game/WallComment/WallComment.h"
#include "Kernel/Resource/IResourceRepository.h"

class WallCommentRepository : public IResourceRepository
{
public:
    static void Initialize();
    static WallCommentRepository* Instance() { return s_UniqueInstance; }
    static void Shutdown();
    ~WallCommentRepository() override;

    // GET comments.xml: "ghost_id", "page" (above 0), "per_page".
    void loadWallCommentsForGhost(onResourcePtr<ArenaGhost> const& ghost, onOCDelegate const& success,
                                  onOCDelegate const& failure, int page, int perPage);
    // GET comments.xml: "character_id", "page" (above 0), "per_page".
    void loadWallCommentsForCharacter(onResourcePtr<CharacterSummary> const& character, onOCDelegate const& success,
                                      onOCDelegate const& failure, int page, int perPage);
    // Memory, disk, then GET comments/<id>.xml.
    void loadWallComment(onResourcePtr<WallComment>& comment, onOCDelegate const& success, onOCDelegate const& failure);
    // POST comments.xml with the comment as a form; on success the same object carries the
    // service's id and fields. Fails at once when the handle resolves to no comment.
    void saveWallCommentRemotely(onResourcePtr<WallComment> const& comment, onOCDelegate const& success,
                                 onOCDelegate const& failure);

private:
    WallCommentRepository();

    static WallCommentRepository* s_UniqueInstance;
};
