#pragma once
// The web-service client of arena ghosts: the world and friends leaderboards, a character's
// active ghost and earlier ghosts, and one ghost by id. Recordings travel inside their ghosts.
// A request naming a character by a handle without a server id fails at once.

#include "Game/Arena/Ghost/ArenaGhost.h"
#include "Kernel/Resource/IResourceRepository.h"

class ArenaGhostRepository : public IResourceRepository
{
public:
    static void Initialize();
    static ArenaGhostRepository* Instance() { return s_UniqueInstance; }
    static void Shutdown();
    ~ArenaGhostRepository() override;

    // GET ghosts.xml: "page" (above 0), "per_page".
    void loadTopGhosts(onOCDelegate const& success, onOCDelegate const& failure, int page, int perPage);
    // GET ghosts.xml: "friends_leaderboard"=1, "page" (above 0), "per_page".
    void loadFriendsGhosts(onOCDelegate const& success, onOCDelegate const& failure, int page, int perPage);
    // GET ghosts/active.xml with "character_id".
    void loadActiveGhostSummaryForCharacter(onResourcePtr<CharacterSummary> const& character,
                                            onOCDelegate const& success, onOCDelegate const& failure);
    // GET ghosts/active.xml: the signed-in player's.
    void loadActiveGhostSummaryForLocalCharacter(onOCDelegate const& success, onOCDelegate const& failure);
    // GET ghosts.xml: "character_id", "active"=0, "page" (above 0), "per_page".
    void loadInactiveGhostsForCharacter(onResourcePtr<CharacterSummary> const& character, onOCDelegate const& success,
                                        onOCDelegate const& failure, int page, int perPage);
    // Memory, disk, then GET ghosts/<id>.xml.
    void loadGhostSummary(onResourcePtr<ArenaGhost>& ghost, onOCDelegate const& success, onOCDelegate const& failure);

private:
    ArenaGhostRepository();

    static ArenaGhostRepository* s_UniqueInstance;
};
