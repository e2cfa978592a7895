/*
 * Asks the web service for duel results on behalf of a single shared instance. The two list
 * queries turn a handle into a server number, put it in a query string and request a page of
 * records; the single load passes its handle to the base class. Initialize must run before
 * Instance() is used, since the pointer is null until then.
 */
#include "Game/Arena/ArenaDuelResult/ArenaDuelResultRepository.h"

#include "Network/WireKeys/ArenaDuelResultWireKeys.h"
#include "Game/Arena/CommunityReferences.h"

ArenaDuelResultRepository* ArenaDuelResultRepository::s_UniqueInstance = nullptr;

void ArenaDuelResultRepository::Initialize()
{
    ArenaDuelResultRepository* fresh = new ArenaDuelResultRepository();
    // A repeated Initialize replaces the instance, so a pointer kept from an earlier Instance()
    // call dangles afterwards.
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void ArenaDuelResultRepository::Shutdown()
{
    delete s_UniqueInstance;
    // Clearing the pointer makes a second Shutdown harmless, as deleting null does nothing.
    s_UniqueInstance = nullptr;
}

ArenaDuelResultRepository::ArenaDuelResultRepository()
    : IResourceRepository(onRetainedPtr<NSString>(ArenaDuelResultWireKeys::kElementName))
{}

ArenaDuelResultRepository::~ArenaDuelResultRepository() = default;

void ArenaDuelResultRepository::getDuelResultsForGhost(onResourcePtr<ArenaGhost> const& ghost,
                                                       onOCDelegate const& success, onOCDelegate const& failure,
                                                       int page, int perPage)
{
    int ghostId = 0;
    // Without a server number the failure delegate runs before this method returns, and no request
    // is made.
    if (!CommunityReferences::remoteNumberOf(ghost, ghostId)) {
        CommunityReferences::failForMissingServerId("duel_results (ghost)", failure);
        return;
    }
    Writer writer(new HttpNestedQueryStringWriter());
    writer->io("ghost_id", ghostId);
    requestResources(&ArenaDuelResult::s_RTTI, page, perPage, success, failure, writer, UserData());
}

void ArenaDuelResultRepository::getDuelResultsWhereCharacterWasInvolved(
    onResourcePtr<CharacterSummary> const& character, onOCDelegate const& success, onOCDelegate const& failure,
    int page, int perPage)
{
    int characterId = 0;
    if (!CommunityReferences::remoteNumberOf(character, characterId)) {
        CommunityReferences::failForMissingServerId("duel_results (character)", failure);
        return;
    }
    Writer writer(new HttpNestedQueryStringWriter());
    writer->io("character_id", characterId);
    requestResources(&ArenaDuelResult::s_RTTI, page, perPage, success, failure, writer, UserData());
}

void ArenaDuelResultRepository::loadDuelResult(onResourcePtr<ArenaDuelResult>& result, onOCDelegate const& success,
                                               onOCDelegate const& failure)
{
    getResourceFromAnywhere(result, success, failure);
}
