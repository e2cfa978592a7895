/*
 * Turns news replies into batches of ticker items. tick() counts time and sends the request,
 * either callback clears mLoadingList, and a reply goes on through handleReply() to
 * Ticker::addItems(). Until that flag is cleared no time counts and no further request leaves.
 */
#include "Game/Ticker/TickerItemPoller.h"

#include "Common/onOCDelegate.h"
#include "Game/Arena/NewsItem/NewsItemRepository.h"
#include "Game/Ticker/LastSeenTime.h"
#include "Game/Ticker/Ticker.h"
#include "Kernel/Resource/PaginatedResourceResponse.h"

// With 15 s already counted, the first counted tick of positive length polls.
TickerItemPoller::TickerItemPoller() { mTimeSinceLastPoll = mLowFrequencyPollInterval; }

float TickerItemPoller::currentInterval() const
{
    Ticker* ticker = Ticker::Instance();
    return ticker && ticker->hasAttention() ? mHighFrequencyPollInterval : mLowFrequencyPollInterval;
}

float TickerItemPoller::secondsUntilNextPoll() const
{
    Ticker* ticker = Ticker::Instance();
    if (!ticker || !ticker->isEnabled() || mLoadingList)
        return std::numeric_limits<float>::infinity();
    // Attention can shorten the interval midway: 7 s counted against 5 s gives 0, not -2.
    return std::max(0.0f, currentInterval() - mTimeSinceLastPoll);
}

void TickerItemPoller::tick(float elapsed)
{
    Ticker* ticker = Ticker::Instance();
    if (!ticker || !ticker->isEnabled() || mLoadingList)
        return;
    mTimeSinceLastPoll += elapsed;
    if (!(mTimeSinceLastPoll > currentInterval()))
        return;
    NewsItemRepository* news = NewsItemRepository::Instance();
    if (!news)
        return;
    // Time restarts with the request, so a failure does not lead straight to another request.
    mTimeSinceLastPoll = 0;
    mLoadingList = true;
    onOCDelegate const success(this, &TickerItemPoller::onItemListLoaded);
    onOCDelegate const failure(this, &TickerItemPoller::onItemListFailedLoading);
    if (mFirstPoll)
        news->loadTickerItems(mLastLoadedItem, false, true, success, failure, 1, mNumItemsFirstPoll);
    else
        news->loadTickerItems(mLastLoadedItem, true, false, success, failure, 1, mNumItemsPerPoll);
}

void TickerItemPoller::onItemListLoaded(ns::Object* response)
{
    mLoadingList = false;
    std::vector<onResourcePtr<NewsItem>> page;
    if (auto* paginated = dynamic_cast<PaginatedResourceResponse*>(response))
        createTypedSeriesFromPaginatedResponse<NewsItem>(paginated, page);
    handleReply(page);
}

void TickerItemPoller::handleReply(std::vector<onResourcePtr<NewsItem>> const& page)
{
    Ticker* ticker = Ticker::Instance();
    if (!ticker)
        return;
    Ticker::ItemList batch;
    // Page elements [0, end) are handed over, from the oldest (end - 1) to the newest (0).
    size_t end = page.size();
    if (mFirstPoll) {
        // Only the unread items at the new end of the page count and are shown.
        double const lastSeen = ticker->getLastSeenNewsItemTimeStamp();
        size_t unread = 0;
        // Counting stops at the first item that is seen or gone from memory. With 3 unread items
        // ahead of a seen one, end becomes 3 and the batch holds the count, then items 2, 1 and 0.
        while (unread < page.size()) {
            NewsItem* item = page[unread].getOrLoadFromInMemoryCache();
            if (!item || LastSeenTime::isSeen(item->getTimestamp(), lastSeen))
                break;
            ++unread;
        }
        end = unread;
        if (unread > 0) {
            // Only a full page that is unread to its last item may have more behind it: 20 of 20
            // sets this, 12 of 12 does not.
            bool const more = unread == page.size() && unread == static_cast<size_t>(mNumItemsFirstPoll);
            batch.push_back(onPointer<TickerItem>(new TickerItemNumNewsFeedItems(static_cast<int>(unread), more)));
        }
        requestImmediatePoll();
    }
    for (size_t i = end; i-- > 0;) {
        // The first poll leaves mLastLoadedItem unset, so the second can bring the same items
        // again; those already listed are dropped here.
        if (!ticker->hasTickerItemWithNewsItem(page[i]))
            batch.push_back(onPointer<TickerItem>(new TickerItemNewsItem(page[i])));
    }
    // The newest item of a later poll's page is where the next poll continues, listed or not.
    if (!mFirstPoll && !page.empty())
        mLastLoadedItem = page.front();
    mFirstPoll = false;
    ticker->addItems(batch);
}
