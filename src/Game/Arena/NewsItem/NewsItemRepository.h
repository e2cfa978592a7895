#pragma once
// The web-service client of news items: a character's news feed, the newest items for the
// ticker, and one item by id. A request naming a character by a handle without a server id
// fails at once.

#include "Game/Arena/NewsItem/NewsItem.h"
#include "Kernel/Resource/IResourceRepository.h"

class NewsItemRepository : public IResourceRepository
{
public:
    static void Initialize();
    static NewsItemRepository* Instance() { return s_UniqueInstance; }
    static void Shutdown();
    ~NewsItemRepository() override;

    // GET tracked_activities.xml: "character_id", "page" (above 0), "per_page".
    void loadNewsItemsForCharacter(onResourcePtr<CharacterSummary> const& character, onOCDelegate const& success,
                                   onOCDelegate const& failure, int page, int perPage);
    // GET tracked_activities.xml: "last_id" (when the item has a server id), "include_world"=1
    // and "include_recent_broadcasts"=1 (each only when set), "page" (above 0), "per_page".
    void loadTickerItems(onResourcePtr<NewsItem> const& lastItem, bool includeWorld, bool includeRecentBroadcasts,
                         onOCDelegate const& success, onOCDelegate const& failure, int page, int perPage);
    // Memory, disk, then GET tracked_activities/<id>.xml.
    void loadNewsItem(onResourcePtr<NewsItem>& item, onOCDelegate const& success, onOCDelegate const& failure);

private:
    NewsItemRepository();

    static NewsItemRepository* s_UniqueInstance;
};
