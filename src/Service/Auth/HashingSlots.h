#pragma once
// A password hash takes 64 MiB and a good part of a core for a tenth of a second or more, so only
// a few run at once, whatever the number of requests that ask: memory stays bounded. A request
// waits its turn for a bounded time, behind a bounded queue, and otherwise is turned away (one
// that is next in line when its time is up waits once more as long: its slot is the next one).
//
// Every hash is charged to what its caller cannot shed: its client address and what it claims for
// an account (the current device token, an address the account signed in from), or else the
// e-mail it aims at, a payer shared by everyone aiming there (SignInRules' table). The slots are
// shared out fairly among those payers: a waiter starts at the later of the service's progress
// and the end of its payers' last hashes (a shared payer's last hash left out: one guess at an
// e-mail puts its owner behind nobody), and the earliest start goes first (start-time fair
// queueing), so a payer with many requests, from many addresses of one account or many requests
// of one address, takes its turn after each other payer's and never every slot. The progress
// moves on with every slot given, by the hashes it runs shared among those waiting, whoever's
// turn it was: a payer's debt lapses once the others had as much, so a player with one typo
// waits only behind whoever came before it, not behind every fresh address.
//
// No payer holds every slot (with more than one): a caller whose requests each run long (a
// check against several hashes) leaves a slot for the others.
//
// Two lanes: requests from clients trusted for their account, and the others (which is which is
// SignInRules' table). Each has a queue of its own, and when both have waiters a freed slot goes to
// the lane the last contested slot did not go to, so each lane keeps at least its share: a flood in
// either never shuts the other out.
//
// Within a lane, waiters are served by tier first: a request whose every payer is clean (no hash
// or refusal charged to it within kRecently, no other request of it or aimed at its e-mail
// waiting, and an e-mail that had no more than its share) goes before those that hashed or sent
// several at once lately, those before the ones whose caller failed lately, and those before a
// request whose address (or account) has used up its free failures; then by start, then the one
// with fewer others aimed at its e-mail waiting, then the one whose own payers were charged
// longest ago, then first come. So a new computer or a player's first sign-in goes ahead of every
// address that keeps guessing, however many addresses there are, and a player who hashed minutes
// ago (made the account, signed in, changed the password) ahead of every guesser who failed, of
// every address turned away a moment ago and of fresh addresses guessing one e-mail at once. A
// full queue turns away its worst-ranked waiter for a better-ranked newcomer (the most charged
// goes, not the newcomer); a request turned away at once is charged as a hash to its own payers,
// so that a spray sending into a full queue never keeps a newcomer out of it.
//
// The waits are bounded on the WaitClock given (the steady clock in the service), so tests can
// drive them. The payers' records are bounded too: past kMostPayersRemembered the least charged
// are forgotten first, so a flood of distinct addresses cannot erase a heavy payer's history.

#include "Service/Auth/WaitClock.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quelm::service {

class HashingSlots
{
public:
    enum class Lane { Trusted, Ordinary };

    // What one acquire() asks for.
    struct Request
    {
        Lane lane = Lane::Ordinary;
        // Who the hash is charged to (keys the caller chooses: a client address, an account).
        std::vector<std::string> payers;
        // Who it is charged to as well without being the caller: what it aims at (an e-mail),
        // shared by every caller aiming there. They hold no more slots than any payer; their
        // debts beyond their last hash, and others aimed at them waiting, put it behind and make
        // it no clean caller's; but their hashes lately alone do not, and a refusal is the
        // caller's own.
        std::vector<std::string> sharedPayers;
        // Hashes it runs in its slot.
        unsigned int cost = 1;
        // A payer of it failed within kRecently (the caller counts failures, not the slots).
        bool failedLately = false;
        // Its address or account has used up its free failures.
        bool suspect = false;
        // The second hash of one request whose first hash just ran (charged to the same payers):
        // ranked as its payers stood before that one.
        bool continuesTurn = false;
    };

    // How long a payer's hash or failure puts its next requests behind clean ones.
    static constexpr std::chrono::minutes kRecently{10};

    // `mostWaiting`: in each lane.
    HashingSlots(unsigned int slots, unsigned int mostWaiting, std::chrono::milliseconds longestWait,
                 WaitClock& clock = WaitClock::steady());

    // Held while one request's hashes run.
    class Slot
    {
    public:
        Slot(HashingSlots& owner, std::vector<std::string> payers) : mOwner(&owner), mPayers(std::move(payers)) {}
        Slot(Slot&& other) noexcept : mOwner(other.mOwner), mPayers(std::move(other.mPayers))
        {
            other.mOwner = nullptr;
        }
        Slot& operator=(Slot&&) = delete;
        ~Slot();

    private:
        HashingSlots* mOwner;
        std::vector<std::string> mPayers;
    };

    // A slot; none when the lane's queue is full of waiters served before this one, when none
    // came free in time, or when a waiter served before this one took its place.
    std::optional<Slot> acquire(Request const& request);
    // An ordinary request charged to nobody.
    std::optional<Slot> acquire();
    // Requests waiting in the lane now.
    unsigned int waiting(Lane lane);

private:
    static constexpr size_t kLanes = 2;
    // Past this many payers remembered, the least charged are forgotten.
    static constexpr size_t kMostPayersRemembered = 65536;
    struct Payer
    {
        // The end of its last charged hashes, in the service's progress.
        double paidUntil = 0;
        // When a hash (or a refusal, charged as one) was last charged to it; none yet.
        std::optional<WaitClock::TimePoint> lastCharged;
        // Hashes and refusals charged to it since it was remembered: the heaviest are kept longest.
        double charged = 0;
    };
    struct Waiter
    {
        Request const* request = nullptr;
        uint64_t ticket = 0;
        bool turnedAway = false;
    };
    // The order within a lane: the cleanest tier first (0: clean, 1: hashed lately, 2: failed
    // lately, 3: suspect), then the earliest start, then the fewest others aimed where it is, then
    // the one whose own payers were last charged longest ago, then the first come.
    struct Rank
    {
        int tier;
        double start;
        unsigned int aimedWith;
        WaitClock::TimePoint lastCharged;
        uint64_t ticket;
        bool operator<(Rank const& other) const
        {
            if (tier != other.tier)
                return tier < other.tier;
            if (start != other.start)
                return start < other.start;
            if (aimedWith != other.aimedWith)
                return aimedWith < other.aimedWith;
            if (lastCharged != other.lastCharged)
                return lastCharged < other.lastCharged;
            return ticket < other.ticket;
        }
    };
    // `queued`: the request is one of the waiters (else a newcomer weighed against them).
    Rank rankOf(Request const& request, uint64_t ticket, bool queued) const;
    // The later of the progress and the end of its payers' charged hashes: where its hash starts.
    double paidUpTo(Request const& request) const;
    // Other requests waiting that are aimed where it is (a shared payer of its).
    unsigned int aimedWith(std::string const& shared, bool queued) const;
    // A shared payer's last hash puts nobody behind (one guess at an e-mail, and its owner's next
    // sign-in waits as before): only more than that before the others had as much.
    static double sharedDebtEnd(Payer const& shared) { return shared.paidUntil - 1; }
    int tierOf(Request const& request, bool queued) const;
    void countWaiting(Request const& request, int change);
    template <class Visit> static void forEachPayer(Request const& request, Visit const& visit)
    {
        for (std::string const& payer : request.payers)
            visit(payer);
        for (std::string const& payer : request.sharedPayers)
            visit(payer);
    }
    // None of its payers (shared ones included) holds as many slots as one payer may.
    bool payersMayTake(Request const& request) const;
    // The waiter of the lane served next among those whose payers may take a slot.
    Waiter* first(size_t lane) const;
    // The lane the next free slot goes to; none when nobody waits.
    std::optional<size_t> laneToServe() const;
    // Charges the request's payers for the hashes it runs now.
    void charge(Request const& request);
    // Charges the payers of a request turned away at once (a full queue of waiters served before
    // it) as for a hash: whoever keeps sending into a full queue goes behind a newcomer, who
    // takes a waiting place from it. One that waited and was turned away is charged nothing.
    void chargeRefusal(Request const& request);
    // Makes room for a payer when the table is full: the least charged go.
    void forgetLeastCharged();
    void release(std::vector<std::string> const& payers);
    // Wakes the waiters whose turn it may be, when a slot is free.
    void wakeNext();

    unsigned int const mSlots;
    unsigned int const mMostPerPayer;
    unsigned int const mMostWaiting;
    std::chrono::milliseconds const mLongestWait;
    WaitClock& mClock;
    std::mutex mMutex;
    std::unique_ptr<WaitClock::Condition> const mFreed;
    std::vector<Waiter*> mWaiting[kLanes];
    unsigned int mBusy = 0;
    uint64_t mTickets = 0;
    // How far the service has come in shares of hashes; each payer's end of its last charged ones.
    double mProgress = 0;
    std::unordered_map<std::string, Payer> mPayers;
    // Slots each payer holds now, and requests of each waiting now.
    std::unordered_map<std::string, unsigned int> mHeld;
    std::unordered_map<std::string, unsigned int> mWaitingPerPayer;
    // The lane the last slot went to while the other lane had waiters too.
    size_t mLastContestedLane = kLanes;
};

} // namespace quelm::service
