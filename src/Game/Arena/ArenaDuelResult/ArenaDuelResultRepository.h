#pragma once
// The web-service client of duel results: the results of a ghost, of a character, and one
// result by id. A request naming a ghost or character by a handle without a server id fails at
// once.

#include "Game/Arena/ArenaDuelResult/ArenaDuelResult.h"
#include "Kernel/Resource/IResourceRepository.h"

class ArenaDuelResultRepository : public IResourceRepository
{
public:
    static void Initialize();
    static ArenaDuelResultRepository* Instance() { return s_UniqueInstance; }
    static void Shutdown();
    ~ArenaDuelResultRepository() override;

    // GET duel_results.xml: "ghost_id", "page" (above 0), "per_page".
    void getDuelResultsForGhost(onResourcePtr<ArenaGhost> const& ghost, onOCDelegate const& success,
                                onOCDelegate const& failure, int page, int perPage);
    // GET duel_results.xml: "character_id", "page" (above 0), "per_page".
    void getDuelResultsWhereCharacterWasInvolved(onResourcePtr<CharacterSummary> const& character,
                                                 onOCDelegate const& success, onOCDelegate const& failure, int page,
                                                 int perPage);
    // Memory, disk, then GET duel_results/<id>.xml.
    void loadDuelResult(onResourcePtr<ArenaDuelResult>& result, onOCDelegate const& success,
                        onOCDelegate const& failure);

private:
    ArenaDuelResultRepository();

    static ArenaDuelResultRepository* s_UniqueInstance;
};
