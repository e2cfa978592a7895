/*
 * Fetches arena ghosts from the web service for a single shared instance. Each query builds its
 * filter in a Writer, or passes an empty one, and hands it with the two delegates to the base
 * class, which makes the request. Lists go through requestResources with a page, the active ghost
 * through requestResource. Queries for a given character first need its server number and stop if
 * there is none.
 */
#include "Game/Arena/Ghost/ArenaGhostRepository.h"

#include "Game/Arena/CommunityReferences.h"
#include "Network/WireKeys/ArenaGhostWireKeys.h"

ArenaGhostRepository* ArenaGhostRepository::s_UniqueInstance = nullptr;

void ArenaGhostRepository::Initialize()
{
    // The new instance is built before the old one is deleted, so s_UniqueInstance is not left
    // dangling if construction throws.
    ArenaGhostRepository* fresh = new ArenaGhostRepository();
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void ArenaGhostRepository::Shutdown()
{
    delete s_UniqueInstance;
    // Instance() returns null from here until the next Initialize.
    s_UniqueInstance = nullptr;
}

ArenaGhostRepository::ArenaGhostRepository()
    : IResourceRepository(onRetainedPtr<NSString>(ArenaGhostWireKeys::kElementName))
{}

ArenaGhostRepository::~ArenaGhostRepository() = default;

void ArenaGhostRepository::loadTopGhosts(onOCDelegate const& success, onOCDelegate const& failure, int page,
                                         int perPage)
{
    // The empty Writer adds no filter; the page values are passed separately.
    requestResources(&ArenaGhost::s_RTTI, page, perPage, success, failure, Writer(), UserData());
}

void ArenaGhostRepository::loadFriendsGhosts(onOCDelegate const& success, onOCDelegate const& failure, int page,
                                             int perPage)
{
    Writer writer(new HttpNestedQueryStringWriter());
    // The value needs a variable because io takes it by reference, in the same way as it fills
    // fields when reading.
    bool friends = true;
    writer->io("friends_leaderboard", friends);
    requestResources(&ArenaGhost::s_RTTI, page, perPage, success, failure, writer, UserData());
}

void ArenaGhostRepository::loadActiveGhostSummaryForCharacter(onResourcePtr<CharacterSummary> const& character,
                                                              onOCDelegate const& success, onOCDelegate const& failure)
{
    int characterId = 0;
    // On false characterId is still 0, so returning here keeps a query for character 0 from being
    // sent.
    if (!CommunityReferences::remoteNumberOf(character, characterId)) {
        CommunityReferences::failForMissingServerId("ghosts/active", failure);
        return;
    }
    Writer writer(new HttpNestedQueryStringWriter());
    writer->io("character_id", characterId);
    // "active" stands where a ghost's id would in the path, so one record is requested and no page
    // is given.
    requestResource("active", &ArenaGhost::s_RTTI, success, failure, writer, nullptr, UserData(), std::nullopt);
}

void ArenaGhostRepository::loadActiveGhostSummaryForLocalCharacter(onOCDelegate const& success,
                                                                   onOCDelegate const& failure)
{
    // With no character_id in the query, the choice of character is left to the server.
    requestResource("active", &ArenaGhost::s_RTTI, success, failure, Writer(), nullptr, UserData(), std::nullopt);
}

void ArenaGhostRepository::loadInactiveGhostsForCharacter(onResourcePtr<CharacterSummary> const& character,
                                                          onOCDelegate const& success, onOCDelegate const& failure,
                                                          int page, int perPage)
{
    int characterId = 0;
    if (!CommunityReferences::remoteNumberOf(character, characterId)) {
        CommunityReferences::failForMissingServerId("ghosts (inactive)", failure);
        return;
    }
    Writer writer(new HttpNestedQueryStringWriter());
    writer->io("character_id", characterId);
    // The false value is written out explicitly; leaving the key out would send the character
    // filter alone.
    bool active = false;
    writer->io("active", active);
    requestResources(&ArenaGhost::s_RTTI, page, perPage, success, failure, writer, UserData());
}

void ArenaGhostRepository::loadGhostSummary(onResourcePtr<ArenaGhost>& ghost, onOCDelegate const& success,
                                            onOCDelegate const& failure)
{
    getResourceFromAnywhere(ghost, success, failure);
}
