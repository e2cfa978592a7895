/*
 * Fetches news items from the web service for a single shared instance. The character feed insists
 * on a server number, while the ticker treats its last item as optional and adds just the filters
 * that apply. Both end in a paged request that reports through the two delegates.
 */
#include "Game/Arena/NewsItem/NewsItemRepository.h"

#include "Game/Arena/CommunityReferences.h"
#include "Network/WireKeys/NewsItemWireKeys.h"

NewsItemRepository* NewsItemRepository::s_UniqueInstance = nullptr;

void NewsItemRepository::Initialize()
{
    // Calling this again discards the previous instance, so callers should fetch Instance() anew.
    NewsItemRepository* fresh = new NewsItemRepository();
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void NewsItemRepository::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

NewsItemRepository::NewsItemRepository() : IResourceRepository(onRetainedPtr<NSString>(NewsItemWireKeys::kElementName))
{}

NewsItemRepository::~NewsItemRepository() = default;

void NewsItemRepository::loadNewsItemsForCharacter(onResourcePtr<CharacterSummary> const& character,
                                                   onOCDelegate const& success, onOCDelegate const& failure, int page,
                                                   int perPage)
{
    int characterId = 0;
    // A character without a server number ends the call here, with the failure delegate already
    // invoked.
    if (!CommunityReferences::remoteNumberOf(character, characterId)) {
        CommunityReferences::failForMissingServerId("tracked_activities (character)", failure);
        return;
    }
    Writer writer(new HttpNestedQueryStringWriter());
    writer->io("character_id", characterId);
    requestResources(&NewsItem::s_RTTI, page, perPage, success, failure, writer, UserData());
}

void NewsItemRepository::loadTickerItems(onResourcePtr<NewsItem> const& lastItem, bool includeWorld,
                                         bool includeRecentBroadcasts, onOCDelegate const& success,
                                         onOCDelegate const& failure, int page, int perPage)
{
    Writer writer(new HttpNestedQueryStringWriter());
    int lastId = 0;
    // Unlike a missing character, a missing last item is no failure. An item with server id 120
    // sends last_id 120; an empty handle sends no last_id, and the request still goes out.
    if (CommunityReferences::remoteNumberOf(lastItem, lastId))
        writer->io("last_id", lastId);
    // Shared by both flags. A flag that is off is left out of the query and not sent as 0.
    bool set = true;
    if (includeWorld)
        writer->io("include_world", set);
    if (includeRecentBroadcasts)
        writer->io("include_recent_broadcasts", set);
    requestResources(&NewsItem::s_RTTI, page, perPage, success, failure, writer, UserData());
}

void NewsItemRepository::loadNewsItem(onResourcePtr<NewsItem>& item, onOCDelegate const& success,
                                      onOCDelegate const& failure)
{
    getResourceFromAnywhere(item, success, failure);
}
