#pragma once
// A password hash takes 64 MiB and a good part of a core for a tenth of a second or more, so only
// a few run at once, whatever the number of requests that ask: memory stays bounded. A request
// waits its turn for a bounded time, behind a bounded queue, and otherwise is turned away (one
// that is next in line when its time is up waits once more as long: its slot is the next one).
//
// Every hash is charged to what its caller cannot shed: its client address and, where it has one,
// its account (see PasswordChecks). The slots are shared out fairly among those payers: a waiter
// starts at the later of the service's progress and the end of its payers' last hashes, and the
// earliest start goes first (start-time fair queueing), so a payer with many requests, from many
// addresses of one account or many requests of one address, takes its turn after each other
// payer's and never every slot. The progress moves on with every slot given, by the hashes it
// runs shared among those waiting: a payer's debt lapses once the others had as much, so a player
// with one typo waits only behind whoever came before it, not behind every fresh address.
//
// No payer holds every slot (with more than one): a caller whose requests each run long (a
// check against several hashes) leaves a slot for the others.
//
// Two lanes: requests from clients trusted for their account, and the others. Each has a queue of
// its own, and when both have waiters a freed slot goes to the lane the last contested slot did
// not go to, so each lane keeps at least its share: a flood in either never shuts the other out.
// Within a lane, a request whose address (or account) has already used up its free failures
// goes behind those that have not, and a full queue takes a request in place of its last waiter
// when it would be served before that one, turning that one away instead. A request turned away
// at once is charged as a hash, so that a spray sending into a full queue never keeps a newcomer
// out of it.

#include <chrono>
#include <condition_variable>
#include <cstddef>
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
        // Hashes it runs in its slot.
        unsigned int cost = 1;
        // Its address or account has used up its free failures.
        bool suspect = false;
    };

    // `mostWaiting`: in each lane.
    HashingSlots(unsigned int slots, unsigned int mostWaiting, std::chrono::milliseconds longestWait);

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
    // Payers whose last hash ended before the service's progress are level with new ones: past
    // this many remembered, those are forgotten (all of them, if that is not enough).
    static constexpr size_t kMostPayersRemembered = 65536;
    struct Waiter
    {
        Request const* request = nullptr;
        uint64_t ticket = 0;
        bool turnedAway = false;
    };
    // The order within a lane: not suspect first, then the earliest start, then the first come.
    struct Rank
    {
        bool suspect;
        double start;
        uint64_t ticket;
        bool operator<(Rank const& other) const
        {
            if (suspect != other.suspect)
                return !suspect;
            if (start != other.start)
                return start < other.start;
            return ticket < other.ticket;
        }
    };
    Rank rankOf(Request const& request, uint64_t ticket) const;
    // None of its payers holds as many slots as one payer may.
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
    void forgetPaidUp();
    void release(std::vector<std::string> const& payers);
    // Wakes the waiters whose turn it may be, when a slot is free.
    void wakeNext();

    unsigned int const mSlots;
    unsigned int const mMostPerPayer;
    unsigned int const mMostWaiting;
    std::chrono::milliseconds const mLongestWait;
    std::mutex mMutex;
    std::condition_variable mFreed;
    std::vector<Waiter*> mWaiting[kLanes];
    unsigned int mBusy = 0;
    uint64_t mTickets = 0;
    // How far the service has come in shares of hashes; each payer's end of its last charged ones.
    double mProgress = 0;
    std::unordered_map<std::string, double> mPaidUntil;
    // Slots each payer holds now.
    std::unordered_map<std::string, unsigned int> mHeld;
    // The lane the last slot went to while the other lane had waiters too.
    size_t mLastContestedLane = kLanes;
};

} // namespace quelm::service
