#pragma once
// One message of the news ticker: a header (who or what), a body (what happened), the colour of
// the header and a priority (0 for comments to everyone, 1 to 5 for news, 6 for an item shown at
// once). A news ticker item shows one news item; its priority and colour follow the news item's
// activity type. The unread-count item announces how many news items are unread. An item can be
// restored from its stored form through its type's factory (the Tavern's rows open what an item
// names: TickerItemClick).

#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"
#include "Game/Arena/NewsItem/NewsItem.h"
#include "Kernel/Resource/onResourcePtr.h"
#include "Math/onColor.h"

#include <string>

class ISerializer;

class TickerItem : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    static onColor const sPersonalItemColor;
    static onColor const sGlobalItemColor;
    static onColor const sBroadcastColor;

    TickerItem(unsigned int priority, onColor const& headerColor);
    // Both texts nil, then the stored base fields.
    explicit TickerItem(ISerializer* serializer);

    // The four base fields: "text_body", "text_header", "header_color", "priority".
    void serializeTickerData(ISerializer* serializer);
    // Whether the item has a stored form beyond the base fields, and that form.
    virtual bool shouldSerialize() const { return false; }
    virtual void nviSerialize(ISerializer* serializer) {}

    unsigned int getPriority() const { return mPriority; }
    void setPriority(unsigned int priority) { mPriority = priority; }
    onColor const& getHeaderColor() const { return mHeaderColor; }
    void setHeaderColor(onColor const& color) { mHeaderColor = color; }
    void setHeaderText(onRetainedPtr<NSString> text) { mHeaderText = std::move(text); }
    void setBodyText(onRetainedPtr<NSString> text) { mBodyText = std::move(text); }
    onRetainedPtr<NSString> const& getBodyText() const { return mBodyText; }

    // "<header>:".
    std::string getHeaderText() const;
    // "<header>: <body>".
    std::string getConcatenatedMessage() const;

private:
    onRetainedPtr<NSString> mBodyText;
    onRetainedPtr<NSString> mHeaderText;
    onColor mHeaderColor;
    unsigned int mPriority = 0;
};

class TickerItemNewsItem final : public TickerItem
{
public:
    ON_DECLARE_RTTI

    // Priority, colour and texts from the news item when it is in memory; otherwise priority 5,
    // the broadcast colour and no texts.
    explicit TickerItemNewsItem(onResourcePtr<NewsItem> const& newsItem);
    // The base fields, then the news item's reference (asked for, unwaited, when it has an id).
    explicit TickerItemNewsItem(ISerializer* serializer);

    onResourcePtr<NewsItem> getNewsItem() const { return mNewsItem; }
    bool shouldSerialize() const override { return true; }
    // The reference in the scope "news_item".
    void nviSerialize(ISerializer* serializer) override;

private:
    onResourcePtr<NewsItem> mNewsItem;
};

class TickerItemNumNewsFeedItems final : public TickerItem
{
public:
    ON_DECLARE_RTTI

    // Priority 6, "News Feed", "You have <count>[+] unread items in your news feed.".
    TickerItemNumNewsFeedItems(int count, bool more);
    explicit TickerItemNumNewsFeedItems(ISerializer* serializer) : TickerItem(serializer) {}
};
