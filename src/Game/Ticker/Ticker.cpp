/*
 * Queues ticker items, hands them out one by one and remembers across launches how far the player
 * has read. addItems sorts a batch into the show-at-once queue or the list; getNextItem empties
 * that queue first, then steps through the list. Progress is held twice: as mLastReturnedItem, a
 * place in the list, and as a timestamp in SavedState, which the save file's target shares under a
 * lock. A new ticker has no place yet, so addItems derives one from the timestamp as soon as a
 * batch holds a seen item. Initialize must run before Instance returns a ticker.
 */
#include "Game/Ticker/Ticker.h"

#include "Config/ApplicationSaveFiles.h"
#include "Game/Accounts/AccountRepository.h"
#include "Game/System/ISerializerWrapper.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Game/Ticker/LastSeenTime.h"
#include "Host/UIKit/Application.h"
#include "Kernel/IO/ISerializer.h"
#include "Network/Reachability/Reachability.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

char const* const Ticker::kSaveFileName = "QuelmTicker.vyml";
Ticker* Ticker::s_UniqueInstance = nullptr;

// What the save file holds, shared with its target so a save never reaches a destroyed ticker.
struct Ticker::SavedState
{
    // Held for every access to the time, because the save's write can run on another thread than
    // the ticker's own calls.
    mutable std::mutex lock;
    double lastSeenNewsItemTimestamp = LastSeenTime::kNothingSeen;
};

namespace {

// The float that earlier builds read and write, and the exact seconds beside it.
char const* const cgLastSeenKey = "last_seen_news_item_timestamp";
char const* const cgLastSeenExactKey = "last_seen_news_item_seconds";

// The save file's target: the last seen time, read or written in the direction the stream
// decides. A file without the exact seconds comes from an earlier build: its float counts for
// every time that rounds to it.
class _TickerSerialzation final : public ns::Object
{
public:
    explicit _TickerSerialzation(std::shared_ptr<Ticker::SavedState> state) : mRepository(std::move(state)) {}

    void _onLoadData(ns::Object* wrapper) { run(wrapper); }
    void _onSaveData(ns::Object* wrapper) { run(wrapper); }
    void _onFailedLoadingPreviousData(ns::Object*) {}

private:
    void run(ns::Object* wrapper)
    {
        // A wrapper of another type, or one without a stream, leaves the time as it was.
        auto* serializerWrapper = dynamic_cast<ISerializerWrapper*>(wrapper);
        if (!serializerWrapper || !serializerWrapper->stream())
            return;
        ISerializer* stream = serializerWrapper->stream();
        std::lock_guard guard(mRepository->lock);
        double& lastSeen = mRepository->lastSeenNewsItemTimestamp;
        if (!stream->isReading()) {
            float stored = LastSeenTime::asStoredFloat(lastSeen);
            stream->io(cgLastSeenKey, stored);
            stream->io(cgLastSeenExactKey, lastSeen);
            return;
        }
        // NaN marks a field that the stream left unfilled. The exact seconds win; with the float
        // alone, 1700000000 loads as 1700000064, half-way to the next float 128 s on. With neither
        // field the time stays as it was.
        float stored = std::numeric_limits<float>::quiet_NaN();
        double exact = std::numeric_limits<double>::quiet_NaN();
        stream->io(cgLastSeenKey, stored);
        stream->io(cgLastSeenExactKey, exact);
        if (!std::isnan(exact))
            lastSeen = exact;
        else if (!std::isnan(stored))
            lastSeen = LastSeenTime::latestTimeStoredAs(stored);
    }

    std::shared_ptr<Ticker::SavedState> mRepository;
};

// Any priority but 0 counts, so a show-at-once item (6) takes a priority turn too once it is
// listed.
bool isPriorityItem(TickerItem const* item) { return item->getPriority() != 0; }

// The news item of a news ticker item while it is in the memory cache; null otherwise.
NewsItem* availableNewsItem(TickerItem const* item)
{
    if (!item || !item->GetRTTI()->IsKindOf(&TickerItemNewsItem::s_RTTI))
        return nullptr;
    return static_cast<TickerItemNewsItem const*>(item)->getNewsItem().getOrLoadFromInMemoryCache();
}

} // namespace

// The new ticker is built, its load attempted, while the old one still exists. Deleting the old
// one then sets the icon badge from the old list.
void Ticker::Initialize()
{
    Ticker* fresh = new Ticker();
    delete s_UniqueInstance;
    s_UniqueInstance = fresh;
}

void Ticker::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

// The order matters: the target shares mSaved, the save file needs the target, and the load is
// attempted last, when all of them exist. Until a load succeeds the time means that nothing was
// seen.
Ticker::Ticker() : mSaved(std::make_shared<SavedState>())
{
    ns::Ref<_TickerSerialzation> target = ns::make<_TickerSerialzation>(mSaved);
    mSaveFile = onPointer<TransactionalSaveFile>(new TransactionalSaveFile(
        onRetainedPtr<NSString>(kSaveFileName), target.get(), &_TickerSerialzation::_onLoadData,
        &_TickerSerialzation::_onSaveData, &_TickerSerialzation::_onFailedLoadingPreviousData));
    ApplicationSaveFiles::registerSaveFile(&mSaveFile);
    mSaveFile->attemptLoad();
}

Ticker::~Ticker()
{
    // After terminate the icon shows how many news items are unread.
    if (ui::Application* application = ui::Application::sharedApplication())
        application->setApplicationIconBadgeNumber(getNumberOfUnreadNewsItems());
}

bool Ticker::isEnabled() const
{
    // The plain flag is tested first, so a ticker that is switched off asks neither singleton. A
    // missing singleton counts as disabled.
    if (!mEnabled)
        return false;
    Reachability* reachability = Reachability::Instance();
    if (!reachability || !reachability->isGameServerReachable())
        return false;
    AccountRepository* accounts = AccountRepository::Instance();
    return accounts && accounts->doesLocalAccountExist();
}

double Ticker::getLastSeenNewsItemTimeStamp() const
{
    std::lock_guard guard(mSaved->lock);
    return mSaved->lastSeenNewsItemTimestamp;
}

void Ticker::setLastSeen(double timestamp)
{
    std::lock_guard guard(mSaved->lock);
    mSaved->lastSeenNewsItemTimestamp = timestamp;
}

// A result equal to the list's size is no valid index, so callers compare it with the size before
// they use it.
size_t Ticker::readingIndex() const
{
    auto found = std::find(mItems.begin(), mItems.end(), mLastReturnedItem);
    return static_cast<size_t>(found - mItems.begin());
}

void Ticker::addItems(ItemList const& items)
{
    if (items.empty())
        return;
    // Kept because the search below may set mLastReturnedItem, while the listener must be told
    // about items relative to the position before this batch.
    onPointer<TickerItem> const readingBefore = mLastReturnedItem;
    if (!mLastReturnedItem) {
        // Items read before the last launch: the last one the timestamp says was seen.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            // With no reading position yet, only the timestamp can make an item count as seen. The
            // item found here is not listed yet, so the batch's items up to it are appended in
            // their given order, and taking turns starts after it.
            if (hasItemBeenSeen(*it)) {
                mLastReturnedItem = *it;
                break;
            }
        }
    }
    for (onPointer<TickerItem> const& item : items) {
        if (!item)
            continue;
        // These wait outside the list, so they neither use up its room nor get reported to the
        // listener until they are returned and listed.
        if (item->getPriority() == 6) {
            mShowAtOnce.push_back(item);
            continue;
        }
        if (std::find(mItems.begin(), mItems.end(), item) != mItems.end())
            continue;
        // Only one item leaves for each one added. Show-at-once items are listed without this
        // check, so a list of 51 goes to 50 and back to 51: it stops growing but does not shrink.
        if (mItems.size() >= kItemLimit)
            removeOneForRoom();
        insertItemByPriority(item);
    }
    if (!mListener)
        return;
    ItemList fresh;
    size_t from = 0;
    if (readingBefore) {
        auto found = std::find(mItems.begin(), mItems.end(), readingBefore);
        // With the earlier position at index 2 of five items, indices 3 and 4 are reported. If
        // that item has left the list, the listener gets an empty batch.
        from = found == mItems.end() ? mItems.size() : static_cast<size_t>(found - mItems.begin()) + 1;
    }
    fresh.assign(mItems.begin() + static_cast<std::ptrdiff_t>(from), mItems.end());
    mListener(fresh);
}

// Makes room by dropping the front item, unless that is unread news: then the first plain item
// goes in its place, and the front goes only when the list has no plain item. The list must not be
// empty.
void Ticker::removeOneForRoom()
{
    onPointer<TickerItem> const& first = mItems.front();
    if (isPriorityItem(first.get()) && !hasItemBeenSeen(first)) {
        auto plain = std::find_if(mItems.begin(), mItems.end(),
                                  [](onPointer<TickerItem> const& item) { return !isPriorityItem(item.get()); });
        mItems.erase(plain != mItems.end() ? plain : mItems.begin());
        return;
    }
    mItems.erase(mItems.begin());
}

// Leaves everything up to the reading position alone, then keeps the run that already alternates
// and deals out the rest again together with the new item. For news N and comments C, adding C2 to
// N1 C1 N2 N3 with nothing read keeps N1 C1 N2, and the rest becomes C2 N3. Within each kind the
// order stays the same.
void Ticker::insertItemByPriority(onPointer<TickerItem> const& item)
{
    size_t position = 0;
    bool previousIsPriority = false;
    if (mLastReturnedItem) {
        // When the last returned item is no longer listed, this is the list's size: nothing is
        // rearranged, and the new item goes to the end.
        position = readingIndex();
        previousIsPriority = isPriorityItem(mLastReturnedItem.get());
    }
    // Walk over the items after the start that already take turns.
    if (position < mItems.size()) {
        previousIsPriority = isPriorityItem(mItems[position].get());
        ++position;
        while (position < mItems.size() && isPriorityItem(mItems[position].get()) != previousIsPriority) {
            previousIsPriority = !previousIsPriority;
            ++position;
        }
    }
    ItemList priorityQueue;
    ItemList plainQueue;
    for (size_t i = position; i < mItems.size(); ++i)
        (isPriorityItem(mItems[i].get()) ? priorityQueue : plainQueue).push_back(mItems[i]);
    mItems.resize(position);
    (isPriorityItem(item.get()) ? priorityQueue : plainQueue).push_back(item);
    size_t nextPriority = 0;
    size_t nextPlain = 0;
    while (nextPriority < priorityQueue.size() || nextPlain < plainQueue.size()) {
        bool const priorityLeft = nextPriority < priorityQueue.size();
        // News goes when it is its turn, or when no comments are left; the loop condition then
        // guarantees that news remains. Otherwise a comment goes, also out of turn once the news
        // has run out.
        if ((!previousIsPriority && priorityLeft) || nextPlain == plainQueue.size()) {
            mItems.push_back(priorityQueue[nextPriority++]);
            previousIsPriority = true;
        } else {
            mItems.push_back(plainQueue[nextPlain++]);
            previousIsPriority = false;
        }
    }
}

// Lists the item and makes it the reading position in one step. With A B C listed and A returned
// last, X gives A X B C, and the next call returns B. With nothing returned yet X goes to the
// front.
void Ticker::insertShowmImmediateItem(onPointer<TickerItem> const& item)
{
    if (!mLastReturnedItem) {
        mItems.insert(mItems.begin(), item);
    } else {
        // Right after the reading position: the item returned before it is not shown again.
        size_t const reading = readingIndex();
        size_t const at = reading < mItems.size() ? reading + 1 : mItems.size();
        mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(at), item);
    }
    mLastReturnedItem = item;
}

onPointer<TickerItem> Ticker::getNextItem()
{
    if (!isEnabled())
        return onPointer<TickerItem>();
    if (!mShowAtOnce.empty()) {
        // The copy keeps the item alive once its queue entry is erased.
        onPointer<TickerItem> item = mShowAtOnce.front();
        mShowAtOnce.erase(mShowAtOnce.begin());
        insertShowmImmediateItem(item);
        return item;
    }
    if (mItems.empty())
        return onPointer<TickerItem>();
    // The list's size stands for no position, so reading starts at the front; the same happens
    // when the last returned item has left the list. At the last item the answer is null and the
    // position stays, so items added later are still reached.
    size_t const reading = mLastReturnedItem ? readingIndex() : mItems.size();
    onPointer<TickerItem> result;
    if (reading >= mItems.size())
        result = mItems.front();
    else if (reading + 1 == mItems.size())
        return onPointer<TickerItem>();
    else
        result = mItems[reading + 1];
    mLastReturnedItem = result;
    // Comments to everyone do not move the saved time, so a recent comment cannot make older
    // unread news count as seen. The maximum keeps the time from going back, since the list is not
    // ordered by time.
    if (isPriorityItem(result.get())) {
        if (NewsItem* news = availableNewsItem(result.get()))
            setLastSeen(std::max(getLastSeenNewsItemTimeStamp(), news->getTimestamp()));
    }
    return result;
}

// The timestamp decides first, which also works for items that are not listed. Otherwise the item
// must stand at or before the reading position; testing for the item before testing for the
// position makes the last returned item itself count as seen.
bool Ticker::hasItemBeenSeen(onPointer<TickerItem> const& item) const
{
    if (NewsItem* news = availableNewsItem(item.get()))
        if (LastSeenTime::isSeen(news->getTimestamp(), getLastSeenNewsItemTimeStamp()))
            return true;
    if (!mLastReturnedItem)
        return false;
    for (onPointer<TickerItem> const& listed : mItems) {
        if (listed == item)
            return true;
        if (listed == mLastReturnedItem)
            return false;
    }
    return false;
}

bool Ticker::hasTickerItemWithNewsItem(onResourcePtr<NewsItem> const& newsItem) const
{
    for (onPointer<TickerItem> const& listed : mItems) {
        if (!listed->GetRTTI()->IsKindOf(&TickerItemNewsItem::s_RTTI))
            continue;
        onResourcePtr<NewsItem> const shown = static_cast<TickerItemNewsItem const*>(listed.get())->getNewsItem();
        // Objects are compared when both are held, ids as soon as one is missing.
        if (shown.getHeldObject() && newsItem.getHeldObject()) {
            if (shown.getHeldObject() == newsItem.getHeldObject())
                return true;
        } else if (shown.getCurrentId().isEqualTo(newsItem.getCurrentId())) {
            return true;
        }
    }
    return false;
}

// Goes by the timestamp alone, not by the reading position. With a last seen time of 100, cached
// news at 90, 100 and 130 counts as 1.
int Ticker::getNumberOfUnreadNewsItems() const
{
    double const lastSeen = getLastSeenNewsItemTimeStamp();
    int count = 0;
    for (onPointer<TickerItem> const& listed : mItems) {
        if (!isPriorityItem(listed.get()))
            continue;
        if (NewsItem* news = availableNewsItem(listed.get()))
            if (!LastSeenTime::isSeen(news->getTimestamp(), lastSeen))
                ++count;
    }
    return count;
}

void Ticker::setHasSeenNewsItemWithTimeStamp(double timestamp)
{
    // Written as a negation so that NaN is turned away along with equal and older times.
    if (!(timestamp > getLastSeenNewsItemTimeStamp()))
        return;
    setLastSeen(timestamp);
    // Starts at the reading position, so the position only moves forward: to the last cached news
    // item that the new time covers, passing over whatever stands between.
    for (size_t i = mLastReturnedItem ? readingIndex() : 0; i < mItems.size(); ++i) {
        NewsItem* news = availableNewsItem(mItems[i].get());
        if (news && LastSeenTime::isSeen(news->getTimestamp(), timestamp))
            mLastReturnedItem = mItems[i];
    }
}

void Ticker::markAllItemsAsSeen()
{
    if (mItems.empty())
        return;
    // Takes the time from the cached news item nearest the end, comments to everyone included. The
    // position moves to the end even when no news item is cached.
    for (auto it = mItems.rbegin(); it != mItems.rend(); ++it) {
        if (NewsItem* news = availableNewsItem(it->get())) {
            setLastSeen(std::max(getLastSeenNewsItemTimeStamp(), news->getTimestamp()));
            break;
        }
    }
    mLastReturnedItem = mItems.back();
}
