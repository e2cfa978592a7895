/*
 * Builds, stores and restores the messages that the news ticker shows. A news item message takes
 * its priority, colour and texts from the news item when it is built, whereas a restored one takes
 * them from its stored fields and only asks for the news item to be loaded. Each restoring
 * constructor reads the base fields first and then its type's own part, so the stored form must
 * keep to that split.
 */
#include "Game/Ticker/TickerItem.h"

#include "Common/onOCDelegate.h"
#include "Game/Arena/NewsItem/NewsItemRepository.h"
#include "Host/Foundation/Format.h"
#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI(TickerItem, onSmartObject);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(TickerItemNewsItem, TickerItem);
ON_IMPLEMENT_RTTI_DESERIALIZABLE(TickerItemNumNewsFeedItems, TickerItem);

onColor const TickerItem::sPersonalItemColor(0.13f, 0.54f, 0.13f, 1.0f);
onColor const TickerItem::sGlobalItemColor(0.24f, 0.35f, 0.67f, 1.0f);
onColor const TickerItem::sBroadcastColor(1.0f, 1.0f, 0.0f, 1.0f);

namespace {

// The platform's text for a nil string in a format.
std::string textOf(onRetainedPtr<NSString> const& text) { return text.isNil() ? "(null)" : text.str(); }

} // namespace

TickerItem::TickerItem(unsigned int priority, onColor const& headerColor)
    : mHeaderColor(headerColor), mPriority(priority)
{}

TickerItem::TickerItem(ISerializer* serializer) { serializeTickerData(serializer); }

// Reads or writes depending on the stream, so a key changed here changes for both directions.
void TickerItem::serializeTickerData(ISerializer* serializer)
{
    serializer->io("text_body", mBodyText);
    serializer->io("text_header", mHeaderText);
    {
        // The inner block ends this scope before the priority is handled, which keeps "priority"
        // beside "header_color" and not inside it.
        ISerializer::Scope color(serializer, "header_color");
        mHeaderColor.serialize(serializer);
    }
    serializer->io("priority", mPriority);
}

// A nil header gives "(null):".
std::string TickerItem::getHeaderText() const { return textOf(mHeaderText) + ":"; }

std::string TickerItem::getConcatenatedMessage() const { return textOf(mHeaderText) + ": " + textOf(mBodyText); }

// A cached news item whose type is not in the table keeps priority 5 and the broadcast colour but
// still gets its texts. The texts are copied over once, so a news item that reaches the cache
// later does not fill them in.
TickerItemNewsItem::TickerItemNewsItem(onResourcePtr<NewsItem> const& newsItem)
    : TickerItem(5, sBroadcastColor), mNewsItem(newsItem)
{
    NewsItem* item = mNewsItem.getOrLoadFromInMemoryCache();
    if (!item)
        return;
    struct Rule
    {
        onRetainedPtr<NSString> const* type;
        unsigned int priority;
        onColor const* color;
    } const rules[] = {
        {&NewsItem::smDuelResultType, 1, &sPersonalItemColor},
        {&NewsItem::smPostedGhostType, 2, &sPersonalItemColor},
        {&NewsItem::smGlobalCommentType, 0, &sGlobalItemColor},
        {&NewsItem::smWallCommentType, 3, &sPersonalItemColor},
        {&NewsItem::smFriendshipRequestedType, 4, &sPersonalItemColor},
        {&NewsItem::smFriendshipAcceptedType, 4, &sPersonalItemColor},
        {&NewsItem::smFriendshipDeniedType, 4, &sPersonalItemColor},
    };
    // The first matching row wins. Only a comment to everyone gets priority 0, which makes it a
    // plain item when the ticker takes turns; the other rows count as news.
    for (Rule const& rule : rules) {
        if (item->isOfType(*rule.type)) {
            setPriority(rule.priority);
            setHeaderColor(*rule.color);
            break;
        }
    }
    setHeaderText(item->getHeaderText());
    setBodyText(item->getBodyText());
}

// The base constructor cannot reach this class's nviSerialize through a virtual call, so it is
// called here, after the base fields are read.
TickerItemNewsItem::TickerItemNewsItem(ISerializer* serializer) : TickerItem(serializer) { nviSerialize(serializer); }

void TickerItemNewsItem::nviSerialize(ISerializer* serializer)
{
    {
        ISerializer::Scope scope(serializer, "news_item");
        mNewsItem.serializeAsReference(serializer);
    }
    // Writing needs no news item in memory, and an invalid id names nothing to load.
    if (!serializer->isReading() || mNewsItem.getCurrentId().isEqualTo(ResourceId<NewsItem>::InvalidId))
        return;
    // Brought into the memory cache for later; nobody waits for it.
    if (NewsItemRepository* repository = NewsItemRepository::Instance())
        repository->loadNewsItem(mNewsItem, onOCDelegate(), onOCDelegate());
}

// Priority 6 sends the item to the ticker's show-at-once queue. A count of 20 with more set reads
// "You have 20+ unread items in your news feed."
TickerItemNumNewsFeedItems::TickerItemNumNewsFeedItems(int count, bool more) : TickerItem(6, sPersonalItemColor)
{
    setHeaderText(onRetainedPtr<NSString>("News Feed"));
    setBodyText(
        onRetainedPtr<NSString>(ns::format("You have %d%s unread items in your news feed.", count, more ? "+" : "")));
}
