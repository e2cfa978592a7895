#pragma once
// Asks the web service for new news items at a steady rhythm (every 15 s, every 5 s while the
// ticker has attention) and hands them to the ticker as ticker items. It has no timer: the strip
// ticks it with the time that passed. The first poll fetches a larger page (20 items with the
// recent comments to everyone), announces how many of them are unread and is followed at once by
// a second poll; later polls fetch 10 items newer than the last one loaded. At most one request
// is out at a time. Main thread only.
//
// The service lists a page newest first. Items are handed to the ticker oldest first, the newest
// item of a page is the "last_id" of the next poll, and the first poll counts (and shows) the
// unread items at the new end of its page.

#include "Common/Callbackable.h"
#include "Game/Arena/NewsItem/NewsItem.h"
#include "Host/Foundation/Object.h"
#include "Kernel/Resource/onResourcePtr.h"

#include <limits>
#include <vector>

class PaginatedResourceResponse;

class TickerItemPoller final : public ns::Object, public Callbackable
{
public:
    TickerItemPoller();

    void tick(float elapsed);
    // The next tick that counts time polls.
    void requestImmediatePoll() { mTimeSinceLastPoll = mLowFrequencyPollInterval; }
    // Seconds of ticks until the next poll; infinite while a request is out or the ticker is
    // disabled (time does not count then).
    float secondsUntilNextPoll() const;

    void onItemListLoaded(ns::Object* response);
    void onItemListFailedLoading(ns::Object*) { mLoadingList = false; }
    bool canReceiveCallbacksNow() override { return true; }

    bool isLoading() const { return mLoadingList; }
    bool isFirstPoll() const { return mFirstPoll; }
    onResourcePtr<NewsItem> const& lastLoadedItem() const { return mLastLoadedItem; }
    float timeSinceLastPoll() const { return mTimeSinceLastPoll; }

    // The reply handling alone, for a page already read (newest first).
    void handleReply(std::vector<onResourcePtr<NewsItem>> const& page);

private:
    float currentInterval() const;

    float mTimeSinceLastPoll = 0;
    float mLowFrequencyPollInterval = 15;
    float mHighFrequencyPollInterval = 5;
    int mNumItemsPerPoll = 10;
    int mNumItemsFirstPoll = 20;
    bool mLoadingList = false;
    bool mFirstPoll = true;
    onResourcePtr<NewsItem> mLastLoadedItem;
};
