#pragma once
// The news ticker's model: the items the strip shows one after another and the Tavern lists (at
// most 50 as far as additions go), the items of priority 6 that are shown at once, the reading
// position (the item returned last; listed items up to it count as read) and the timestamp of
// the newest news item the player has seen, the one thing kept across launches (in
// "QuelmTicker.vyml", exact seconds beside the 32-bit float that earlier builds read).
//
// Items after the reading position alternate priority items (news) and plain items (comments to
// everyone) as far as the items at hand allow. News items count by timestamp only while they
// are in the memory cache; one not newer than the last seen time counts as seen, so the item
// seen last before a relaunch is not shown again. A show-at-once item is listed right after the reading position when
// it is returned, so every listed item is returned once, in list order.
//
// Main thread only, except the save file's write, which runs while the main thread waits.

#include "Common/onPointer.h"
#include "Common/onSmartObject.h"
#include "Game/Ticker/TickerItem.h"

#include <functional>
#include <memory>
#include <vector>

class TransactionalSaveFile;

class Ticker : public onSmartObject
{
public:
    using ItemList = std::vector<onPointer<TickerItem>>;
    // Told about newly listed items: every listed item after the reading position as it was
    // before the batch (all of them when there was none).
    using Listener = std::function<void(ItemList const& newItems)>;

    static char const* const kSaveFileName;
    static constexpr unsigned int kItemLimit = 50;

    static void Initialize();
    static Ticker* Instance() { return s_UniqueInstance; }
    static void Shutdown();

    ~Ticker() override;

    void setEnabled(bool enabled) { mEnabled = enabled; }
    // The flag set, the service reachable and a local account present.
    bool isEnabled() const;
    void setHasAttention(bool attention) { mAttention = attention; }
    bool hasAttention() const { return mAttention; }
    void setListener(Listener listener) { mListener = std::move(listener); }

    double getLastSeenNewsItemTimeStamp() const;
    ItemList const& getAllItems() const { return mItems; }
    onPointer<TickerItem> getLastReturnedItem() const { return mLastReturnedItem; }
    ItemList const& getShowAtOnceItems() const { return mShowAtOnce; }

    void addItems(ItemList const& items);
    // Null while disabled, at the end of the list, or when nothing is listed.
    onPointer<TickerItem> getNextItem();
    void insertItemByPriority(onPointer<TickerItem> const& item);
    void insertShowmImmediateItem(onPointer<TickerItem> const& item);

    bool hasItemBeenSeen(onPointer<TickerItem> const& item) const;
    // Listed items only (the show-at-once queue is not searched).
    bool hasTickerItemWithNewsItem(onResourcePtr<NewsItem> const& newsItem) const;
    int getNumberOfUnreadNewsItems() const;
    void setHasSeenNewsItemWithTimeStamp(double timestamp);
    void markAllItemsAsSeen();

    struct SavedState;

private:
    Ticker();

    void setLastSeen(double timestamp);
    // Index of the reading position in the list; the list's size when it is not listed.
    size_t readingIndex() const;
    void removeOneForRoom();

    onPointer<TickerItem> mLastReturnedItem;
    Listener mListener;
    std::shared_ptr<SavedState> mSaved;
    onPointer<TransactionalSaveFile> mSaveFile;
    ItemList mItems;
    ItemList mShowAtOnce;
    bool mAttention = false;
    bool mEnabled = false;

    static Ticker* s_UniqueInstance;
};
