#include "Service/Auth/HashingSlots.h"

#include <algorithm>

namespace quelm::service {

HashingSlots::HashingSlots(unsigned int slots, unsigned int mostWaiting, std::chrono::milliseconds longestWait,
                           WaitClock& clock)
    : mSlots(slots == 0 ? 1 : slots), mMostPerPayer(mSlots > 1 ? mSlots - 1 : 1), mMostWaiting(mostWaiting),
      mLongestWait(longestWait), mClock(clock), mFreed(clock.makeCondition())
{}

HashingSlots::Slot::~Slot()
{
    if (mOwner)
        mOwner->release(mPayers);
}

bool HashingSlots::payersMayTake(Request const& request) const
{
    bool may = true;
    forEachPayer(request, [&](std::string const& payer) {
        if (auto const found = mHeld.find(payer); found != mHeld.end() && found->second >= mMostPerPayer)
            may = false;
    });
    return may;
}

int HashingSlots::tierOf(Request const& request, bool queued) const
{
    if (request.suspect)
        return 3;
    if (request.failedLately)
        return 2;
    WaitClock::TimePoint const now = mClock.now();
    for (std::string const& payer : request.payers) {
        if (auto const found = mPayers.find(payer); !request.continuesTurn && found != mPayers.end() &&
                                                    found->second.lastCharged &&
                                                    now - *found->second.lastCharged < kRecently)
            return 1;
        // Several requests of one payer at once (a player's game sends one check at a time).
        if (auto const found = mWaitingPerPayer.find(payer);
            found != mWaitingPerPayer.end() && found->second > (queued ? 1u : 0u))
            return 1;
    }
    // Aimed at an e-mail that had more than its share lately, or with others aimed at it now
    // (many guesses from fresh addresses).
    for (std::string const& payer : request.sharedPayers)
        if (auto const found = mPayers.find(payer);
            (found != mPayers.end() && sharedDebtEnd(found->second) > mProgress) || aimedWith(payer, queued) > 0)
            return 1;
    return 0;
}

HashingSlots::Rank HashingSlots::rankOf(Request const& request, uint64_t ticket, bool queued) const
{
    WaitClock::TimePoint lastCharged = WaitClock::TimePoint::min();
    for (std::string const& payer : request.payers)
        if (auto const found = mPayers.find(payer); found != mPayers.end() && found->second.lastCharged)
            lastCharged = std::max(lastCharged, *found->second.lastCharged);
    unsigned int others = 0;
    for (std::string const& payer : request.sharedPayers)
        others = std::max(others, aimedWith(payer, queued));
    return {tierOf(request, queued), paidUpTo(request), others, lastCharged, ticket};
}

unsigned int HashingSlots::aimedWith(std::string const& shared, bool queued) const
{
    auto const found = mWaitingPerPayer.find(shared);
    return found == mWaitingPerPayer.end() ? 0 : found->second - (queued ? 1u : 0u);
}

double HashingSlots::paidUpTo(Request const& request) const
{
    double end = mProgress;
    // A turn continued leaves out the hash just charged for it.
    double const leftOut = request.continuesTurn ? 1 : 0;
    for (std::string const& payer : request.payers)
        if (auto const found = mPayers.find(payer); found != mPayers.end())
            end = std::max(end, found->second.paidUntil - leftOut);
    for (std::string const& payer : request.sharedPayers)
        if (auto const found = mPayers.find(payer); found != mPayers.end())
            end = std::max(end, sharedDebtEnd(found->second));
    return end;
}

void HashingSlots::countWaiting(Request const& request, int change)
{
    forEachPayer(request, [&](std::string const& payer) {
        unsigned int& count = mWaitingPerPayer[payer];
        count = static_cast<unsigned int>(static_cast<int>(count) + change);
        if (count == 0)
            mWaitingPerPayer.erase(payer);
    });
}

HashingSlots::Waiter* HashingSlots::first(size_t lane) const
{
    Waiter* best = nullptr;
    for (Waiter* waiter : mWaiting[lane])
        if (payersMayTake(*waiter->request) &&
            (!best ||
             rankOf(*waiter->request, waiter->ticket, true) < rankOf(*best->request, best->ticket, true)))
            best = waiter;
    return best;
}

std::optional<size_t> HashingSlots::laneToServe() const
{
    bool const trusted = first(0) != nullptr;
    bool const ordinary = first(1) != nullptr;
    if (trusted && ordinary)
        return mLastContestedLane == 0 ? 1 : 0;
    if (trusted)
        return 0;
    if (ordinary)
        return 1;
    return std::nullopt;
}

void HashingSlots::charge(Request const& request)
{
    double const start = paidUpTo(request);
    double const cost = std::max(1u, request.cost);
    // Shared among this request and those still waiting: once each had as much, a payer's
    // earlier hashes no longer put it behind.
    size_t const sharing = 1 + mWaiting[0].size() + mWaiting[1].size();
    mProgress += cost / static_cast<double>(sharing);
    WaitClock::TimePoint const now = mClock.now();
    forEachPayer(request, [&](std::string const& payer) {
        forgetLeastCharged();
        Payer& record = mPayers[payer];
        record.paidUntil = std::max(record.paidUntil, start) + cost;
        record.lastCharged = now;
        record.charged += cost;
    });
}

void HashingSlots::forgetLeastCharged()
{
    if (mPayers.size() < kMostPayersRemembered)
        return;
    // The paid-up whose last hash is no longer recent are level with new payers: nothing is lost.
    WaitClock::TimePoint const now = mClock.now();
    std::erase_if(mPayers, [&](auto const& entry) {
        return entry.second.paidUntil <= mProgress && (!entry.second.lastCharged || now - *entry.second.lastCharged >= kRecently);
    });
    if (mPayers.size() < kMostPayersRemembered * 3 / 4)
        return;
    // Still nearly full (a flood of payers): the least charged half goes, the heavy payers stay.
    std::vector<double> charged;
    charged.reserve(mPayers.size());
    for (auto const& entry : mPayers)
        charged.push_back(entry.second.charged);
    auto const middle = charged.begin() + static_cast<std::ptrdiff_t>(charged.size() / 2);
    std::nth_element(charged.begin(), middle, charged.end());
    double const cut = *middle;
    std::erase_if(mPayers, [cut](auto const& entry) { return entry.second.charged <= cut; });
    // All alike (each charged as much): bounded all the same.
    if (mPayers.size() >= kMostPayersRemembered)
        mPayers.clear();
}

void HashingSlots::chargeRefusal(Request const& request)
{
    // The caller's own: a request aimed at an e-mail that others keep sending says nothing of
    // the e-mail.
    WaitClock::TimePoint const now = mClock.now();
    for (std::string const& payer : request.payers) {
        forgetLeastCharged();
        Payer& record = mPayers[payer];
        record.paidUntil = std::max(record.paidUntil, mProgress) + 1;
        record.lastCharged = now;
        record.charged += 1;
    }
}

void HashingSlots::wakeNext()
{
    if (mBusy < mSlots && laneToServe())
        // Each waiter checks whether it is the one whose turn it is.
        mFreed->notifyAll();
}

std::optional<HashingSlots::Slot> HashingSlots::acquire(Request const& request)
{
    size_t const lane = static_cast<size_t>(request.lane);
    std::unique_lock lock(mMutex);
    std::vector<Waiter*>& waiting = mWaiting[lane];
    if (mBusy >= mSlots || laneToServe() || !payersMayTake(request)) {
        Waiter me{&request, ++mTickets};
        if (waiting.size() >= mMostWaiting) {
            if (waiting.empty()) {
                chargeRefusal(request);
                return std::nullopt;
            }
            // The last to be served gives its place to a request that would be served before it.
            auto const last = std::max_element(waiting.begin(), waiting.end(), [this](Waiter* a, Waiter* b) {
                return rankOf(*a->request, a->ticket, true) < rankOf(*b->request, b->ticket, true);
            });
            if (!(rankOf(request, me.ticket, false) < rankOf(*(*last)->request, (*last)->ticket, true))) {
                chargeRefusal(request);
                return std::nullopt;
            }
            (*last)->turnedAway = true;
            countWaiting(*(*last)->request, -1);
            waiting.erase(last);
            mFreed->notifyAll();
        }
        waiting.push_back(&me);
        countWaiting(request, 1);
        auto const myTurn = [&] {
            return me.turnedAway || (mBusy < mSlots && laneToServe() == lane && first(lane) == &me);
        };
        bool served = mClock.waitUntil(*mFreed, lock, mClock.now() + mLongestWait, myTurn);
        // Next in its lane when its time is up: the next slot freed (or the one after, the other
        // lane's turn) is its own, so it waits once more rather than leave it to whoever is after.
        if (!served && !me.turnedAway && first(lane) == &me)
            served = mClock.waitUntil(*mFreed, lock, mClock.now() + mLongestWait, myTurn);
        if (me.turnedAway)
            return std::nullopt;
        if (served && first(1 - lane))
            mLastContestedLane = lane;
        countWaiting(request, -1);
        waiting.erase(std::find(waiting.begin(), waiting.end(), &me));
        if (!served) {
            // Gone without a slot: the turn it held may be another's now.
            wakeNext();
            return std::nullopt;
        }
    }
    charge(request);
    ++mBusy;
    std::vector<std::string> held;
    forEachPayer(request, [&](std::string const& payer) {
        ++mHeld[payer];
        held.push_back(payer);
    });
    // Several slots given back at once: the next waiter may take one too.
    wakeNext();
    return Slot(*this, std::move(held));
}

std::optional<HashingSlots::Slot> HashingSlots::acquire() { return acquire(Request{}); }

unsigned int HashingSlots::waiting(Lane lane)
{
    std::lock_guard lock(mMutex);
    return static_cast<unsigned int>(mWaiting[static_cast<size_t>(lane)].size());
}

void HashingSlots::release(std::vector<std::string> const& payers)
{
    std::lock_guard lock(mMutex);
    --mBusy;
    for (std::string const& payer : payers)
        if (auto const found = mHeld.find(payer); found != mHeld.end() && --found->second == 0)
            mHeld.erase(found);
    wakeNext();
}

} // namespace quelm::service
