// What password guessing costs: hashes run a few at a time, failed sign-ins lock the e-mail from
// the client address, the client address and (far later) the e-mail for doubling times, an
// unknown e-mail is treated as a known one, and known players never wait behind a spray.

#include "LoopbackSocket.h"
#include "Service/Auth/FailureCounters.h"
#include "Service/Auth/HashingSlots.h"
#include "Service/Auth/PasswordChecks.h"
#include "Service/Auth/Secrets.h"
#include "ServiceHarness.h"
#include "support/WaitUntil.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <thread>

using namespace quelm::test;
using quelm::service::SignInVerdict;

namespace {

// A stored hash that is quick to check, so that tests can make many attempts.
std::string quickHash(char const* password)
{
    char hash[crypto_pwhash_STRBYTES];
    EXPECT_EQ(crypto_pwhash_str_alg(hash, password, std::strlen(password), crypto_pwhash_OPSLIMIT_MIN,
                                    crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13),
              0);
    return hash;
}

std::string retryAfter(HttpReply const& reply)
{
    auto const found = reply.headers.find("retry-after");
    return found == reply.headers.end() ? "" : found->second;
}

} // namespace

TEST(HashingSlots, AFewRunAtOnceAndAWaitIsBounded)
{
    using quelm::service::HashingSlots;
    for (unsigned int mostWaiting : {0u, 1u}) {
        // No room to wait, or no time: refused at once while the slot is held.
        HashingSlots slots(1, mostWaiting, std::chrono::milliseconds(0));
        {
            auto held = slots.acquire();
            ASSERT_TRUE(held);
            EXPECT_FALSE(slots.acquire()) << mostWaiting;
        }
        EXPECT_TRUE(slots.acquire()) << mostWaiting;
    }
    HashingSlots two(2, 0, std::chrono::milliseconds(0));
    auto first = two.acquire();
    auto second = two.acquire();
    EXPECT_TRUE(first && second);
    EXPECT_FALSE(two.acquire());

    // A waiter gets the slot once it is given back.
    HashingSlots one(1, 1, std::chrono::hours(1));
    std::optional<HashingSlots::Slot> held = one.acquire();
    auto waiter = std::async(std::launch::async, [&] { return one.acquire().has_value(); });
    held.reset();
    EXPECT_TRUE(waiter.get());
}

TEST(FailureCounters, LocksDoubleAfterTheFreeFailuresUpToACeilingAndLapse)
{
    quelm::service::FailureCounters counters({3, 1, 8, 100});
    // Each attempt made as soon as the lock before it lapsed: free, free, then 1, 2, 4, 8, 8 s.
    struct Step
    {
        double at, lockedAfter;
    };
    Step const steps[] = {{0, 0}, {0, 0}, {0, 1}, {1, 2}, {3, 4}, {7, 8}, {15, 8}};
    quelm::service::FailureCounters::Attempt last;
    for (Step const& step : steps) {
        last = counters.countAttempt("a", step.at);
        ASSERT_EQ(last.lockedFor, 0) << step.at;
        EXPECT_EQ(counters.lockedFor("a", step.at), step.lockedAfter) << step.at;
    }
    // An attempt during a lock is refused with the time left, and not counted.
    EXPECT_EQ(counters.countAttempt("a", 20).lockedFor, 3);
    EXPECT_EQ(counters.lockedFor("a", 20), 3);
    EXPECT_EQ(counters.lockedFor("other", 20), 0);
    // A withdrawn attempt (its check then succeeded) leaves the lock of the failure before it.
    counters.withdrawAttempt("a", last);
    EXPECT_EQ(counters.lockedFor("a", 14), 1);
    EXPECT_EQ(counters.lockedFor("a", 15), 0);
    // A key idle for longer than the window starts again.
    EXPECT_EQ(counters.countAttempt("a", 200).lockedFor, 0);
    EXPECT_EQ(counters.lockedFor("a", 200), 0);
}

// Checks made at once read the clock in any order, and the clock may be set back: a reading
// earlier than the last failure is no lock below the free failures, and past them a lock no
// longer than its own length.
TEST(FailureCounters, AnEarlierClockReadingLocksNoLongerThanTheLock)
{
    quelm::service::FailureCounters counters({3, 1, 8, 100});
    ASSERT_EQ(counters.countAttempt("a", 10).lockedFor, 0);
    struct Case
    {
        double at, lockedFor;
    };
    Case const free[] = {{9.5, 0}, {0, 0}, {10, 0}};
    for (Case const& c : free)
        EXPECT_EQ(counters.lockedFor("a", c.at), c.lockedFor) << c.at;
    EXPECT_EQ(counters.countAttempt("a", 9.5).lockedFor, 0);
    ASSERT_EQ(counters.countAttempt("a", 10).lockedFor, 0);
    // Three failures, the last at 10: locked for 1 s from 10.
    Case const locked[] = {{10, 1}, {10.5, 0.5}, {9, 1}, {-1000, 1}, {11, 0}};
    for (Case const& c : locked)
        EXPECT_EQ(counters.lockedFor("a", c.at), c.lockedFor) << c.at;
}

// A flood of fresh keys, counted as failures or only answered busy (their attempts withdrawn),
// must not erase the lock of a key that was guessed at heavily.
TEST(FailureCounters, AFloodOfFreshKeysLeavesAHeavilyGuessedKeyLocked)
{
    using quelm::service::FailureCounters;
    for (bool const withdrawn : {false, true}) {
        FailureCounters counters({3, 60, 60, 3600});
        // Its free failures used up: locked for a minute.
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(counters.countAttempt("target", 0).lockedFor, 0);
        ASSERT_GT(counters.lockedFor("target", 1), 0);
        for (size_t i = 0; i < FailureCounters::kMostKeys + 10; ++i) {
            std::string const key = "fresh" + std::to_string(i);
            FailureCounters::Attempt const attempt = counters.countAttempt(key, 1);
            if (withdrawn)
                counters.withdrawAttempt(key, attempt);
        }
        EXPECT_GT(counters.lockedFor("target", 1), 0) << (withdrawn ? "withdrawn" : "counted");
    }
}

TEST(PasswordChecks, ASignInThatReadTheClockBeforeAFailureFromItsAddressIsAccepted)
{
    quelm::service::PasswordChecks checks;
    quelm::service::StoredPassword const alice{1, quickHash("right-one")};
    quelm::service::StoredPassword const bob{2, quickHash("right-two")};
    ASSERT_EQ(checks.check("bob@example.org", "wrong", {"192.0.2.1"}, bob, 1000.5).result,
              SignInVerdict::Result::Refused);
    EXPECT_EQ(checks.check("alice@example.org", "right-one", {"192.0.2.1"}, alice, 1000).result,
              SignInVerdict::Result::Accepted);
    EXPECT_EQ(checks.check("bob@example.org", "right-two", {"192.0.2.1"}, bob, 1000).result,
              SignInVerdict::Result::Accepted);
}

TEST(PasswordChecks, AttemptsMadeAtOnceAreLimitedAsIfMadeOneByOne)
{
    quelm::service::PasswordChecks checks;
    quelm::service::StoredPassword const stored{1, quickHash("right-one")};
    double const now = 1000;
    ASSERT_EQ(checks.check("Alice@example.org", "right-one", {"192.0.2.1"}, stored, now).result,
              SignInVerdict::Result::Accepted);
    std::vector<std::future<SignInVerdict>> guesses;
    for (int i = 0; i < 16; ++i)
        guesses.push_back(std::async(std::launch::async, [&, i] {
            return checks.check("alice@EXAMPLE.org", "guess-" + std::to_string(i), {"192.0.2.1"}, stored, now);
        }));
    int refused = 0, locked = 0;
    for (auto& guess : guesses) {
        SignInVerdict const verdict = guess.get();
        refused += verdict.result == SignInVerdict::Result::Refused;
        if (verdict.result == SignInVerdict::Result::TooManyFailures) {
            ++locked;
            EXPECT_EQ(verdict.retryAfterSeconds, 1);
        }
    }
    EXPECT_EQ(refused, static_cast<int>(quelm::service::PasswordChecks::kPerEmailAndAddress.freeFailures));
    EXPECT_EQ(refused + locked, 16);
    // The lock holds for the right password from that address too, even one already seen to be
    // right; from another address the owner signs in.
    EXPECT_EQ(checks.check("alice@example.org", "right-one", {"192.0.2.1"}, stored, now).result,
              SignInVerdict::Result::TooManyFailures);
    EXPECT_EQ(checks.check("alice@example.org", "right-one", {"198.51.100.7"}, stored, now).result,
              SignInVerdict::Result::Accepted);
    EXPECT_EQ(checks.check("alice@example.org", "right-one", {"192.0.2.1"}, stored, now + 1).result,
              SignInVerdict::Result::Accepted);
}

TEST(PasswordChecks, AClientAddressIsLimitedAcrossEmailsAndIpv6ByItsNetwork)
{
    quelm::service::PasswordChecks checks;
    double const now = 1000;
    unsigned int const free = quelm::service::PasswordChecks::kPerClientAddress.freeFailures;
    for (unsigned int i = 0; i < free; ++i) {
        quelm::service::StoredPassword const stored{i + 1, quickHash("right-one")};
        ASSERT_EQ(
            checks.check("p" + std::to_string(i) + "@example.org", "wrong", {"2001:db8:1:2::5"}, stored, now).result,
            SignInVerdict::Result::Refused);
    }
    quelm::service::StoredPassword const fresh{999, quickHash("right-one")};
    struct Case
    {
        char const* address;
        SignInVerdict::Result result;
    };
    Case const cases[] = {
        {"2001:db8:1:2::5", SignInVerdict::Result::TooManyFailures},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", SignInVerdict::Result::TooManyFailures}, // the same /64
        {"2001:db8:1:3::5", SignInVerdict::Result::Refused},
        {"192.0.2.1", SignInVerdict::Result::Refused},
    };
    for (Case const& c : cases)
        EXPECT_EQ(checks.check("fresh@example.org", "wrong", {c.address}, fresh, now).result, c.result) << c.address;
    EXPECT_EQ(quelm::service::clientAddressKey("::ffff:192.0.2.1"), "::ffff:192.0.2.1");
    EXPECT_EQ(quelm::service::clientAddressKey("127.0.0.1"), "127.0.0.1");
}

// Over HTTP on both engines: a known and an unknown e-mail are locked alike, with Retry-After,
// and the lock lapses with the service's clock.
TEST_P(QuickHashServiceTest, WrongPasswordsLockTheEmailKnownOrNot)
{
    CreatedAccount const alice = service().createAccount("Alice");
    unsigned int const free = quelm::service::PasswordChecks::kPerEmailAndAddress.freeFailures;
    for (char const* email : {"Alice@example.org", "nobody@example.org"}) {
        for (unsigned int i = 0; i < free; ++i) {
            HttpReply const wrong = service().get("authenticate.xml", Credentials{email, "wrong-" + std::to_string(i)});
            ASSERT_EQ(wrong.status, 401) << email << i;
            EXPECT_EQ(retryAfter(wrong), "");
        }
        HttpReply const locked = service().get("authenticate.xml", Credentials{email, "secret-1"});
        EXPECT_EQ(locked.status, 429) << email;
        EXPECT_EQ(retryAfter(locked), "1") << email;
    }
    // Device tokens are no passwords: the account's device goes on meanwhile.
    EXPECT_EQ(
        service().get("accounts/device-Alice/init_account.xml", {}, {{"X-Quelm-Device-Token", alice.token}}).status,
        200);
    service().now = service().now + 1;
    EXPECT_EQ(service().get("authenticate.xml", alice.credentials).status, 200);
    // The next failure locks for twice as long.
    EXPECT_EQ(service().get("authenticate.xml", Credentials{"Alice@example.org", "wrong-again"}).status, 401);
    EXPECT_EQ(retryAfter(service().get("authenticate.xml", alice.credentials)), "2");
}

namespace {

// Waits (without a clock) until the condition holds.
template <class Condition> void spinUntil(Condition const& condition)
{
    while (!condition())
        std::this_thread::yield();
}

} // namespace

namespace {

// Waiters queued one after another, each taking its slot in turn and giving it back at once: the
// order they were served in is the slots' choice alone, however the threads run.
class QueuedWaiters
{
public:
    explicit QueuedWaiters(quelm::service::HashingSlots& slots) : mSlots(slots) {}
    ~QueuedWaiters() { join(); }

    // Queues a waiter named `name` and returns once it waits (or was turned away).
    void queue(std::string name, quelm::service::HashingSlots::Request request)
    {
        using Lane = quelm::service::HashingSlots::Lane;
        unsigned int const before = mSlots.waiting(Lane::Trusted) + mSlots.waiting(Lane::Ordinary);
        size_t const answeredBefore = answered();
        mRequests.push_back(std::make_unique<quelm::service::HashingSlots::Request>(std::move(request)));
        auto const* asked = mRequests.back().get();
        mThreads.emplace_back([this, name, asked] {
            // Noted while the slot is held: the next waiter is served only once it is given back.
            std::optional<quelm::service::HashingSlots::Slot> const slot = mSlots.acquire(*asked);
            std::lock_guard lock(mMutex);
            (slot ? mServed : mTurnedAway).push_back(name);
        });
        // Queued, or (a full queue) answered at once; another waiter may have lost its place.
        spinUntil([&] {
            unsigned int const now = mSlots.waiting(Lane::Trusted) + mSlots.waiting(Lane::Ordinary);
            return now == before + 1 || answered() > answeredBefore;
        });
    }
    size_t answered()
    {
        std::lock_guard lock(mMutex);
        return mServed.size() + mTurnedAway.size();
    }
    std::vector<std::string> turnedAway()
    {
        std::lock_guard lock(mMutex);
        return mTurnedAway;
    }
    // The order they were served in, once all were answered.
    std::vector<std::string> served()
    {
        join();
        return mServed;
    }

private:
    void join()
    {
        for (auto& thread : mThreads)
            if (thread.joinable())
                thread.join();
    }
    quelm::service::HashingSlots& mSlots;
    std::vector<std::unique_ptr<quelm::service::HashingSlots::Request>> mRequests;
    std::vector<std::thread> mThreads;
    std::mutex mMutex;
    std::vector<std::string> mServed, mTurnedAway;
};

using Names = std::vector<std::string>;

quelm::service::HashingSlots::Request paidBy(std::vector<std::string> payers, bool suspect = false,
                                             quelm::service::HashingSlots::Lane lane =
                                                 quelm::service::HashingSlots::Lane::Ordinary)
{
    quelm::service::HashingSlots::Request request;
    request.lane = lane;
    request.payers = std::move(payers);
    request.suspect = suspect;
    return request;
}

// From `address`, aimed at `shared` (an e-mail, or every new account): a payer shared by all
// requests aimed there.
quelm::service::HashingSlots::Request aimedAt(std::string const& address, std::string const& shared)
{
    quelm::service::HashingSlots::Request request = paidBy({address});
    request.sharedPayers = {shared};
    return request;
}

} // namespace

// Each lane has a queue of its own, and while both have waiters the slots go to each in turn:
// a flood of trusted requests (a guesser with its own account's token) no more shuts out the
// others than the others shut out the trusted.
TEST(HashingSlots, NeitherLaneTakesEverySlot)
{
    using quelm::service::HashingSlots;
    using Lane = HashingSlots::Lane;
    HashingSlots slots(1, 3, std::chrono::hours(1));
    std::optional<HashingSlots::Slot> held = slots.acquire();
    QueuedWaiters waiters(slots);
    for (int i = 1; i <= 3; ++i)
        waiters.queue("trusted" + std::to_string(i), paidBy({"t" + std::to_string(i)}, false, Lane::Trusted));
    for (int i = 1; i <= 3; ++i)
        waiters.queue("ordinary" + std::to_string(i), paidBy({"o" + std::to_string(i)}));
    // The ordinary queue is full; the trusted one too.
    EXPECT_FALSE(slots.acquire(paidBy({"late"})));
    EXPECT_FALSE(slots.acquire(paidBy({"late"}, false, Lane::Trusted)));
    held.reset();
    EXPECT_EQ(waiters.served(),
              (Names{"trusted1", "ordinary1", "trusted2", "ordinary2", "trusted3", "ordinary3"}));
}

// Within a lane the slots are shared among the payers: a payer with several requests waiting at
// once or that just had a hash (an account guessing from several addresses, an address sending
// many requests) goes behind those that did not, whoever came first; one whose caller failed
// lately behind those; one whose address or account used up its free failures behind all
// others. A payer that hashed lately goes behind every clean one, even when its hash ran while
// nobody else waited: a guesser's next request never comes before a new computer's, and a
// player who only hashed (made the account, signed in) comes before a guesser who failed.
TEST(HashingSlots, PayersTakeTurnsAndSuspectsGoLast)
{
    using quelm::service::HashingSlots;
    struct Case
    {
        char const* what;
        std::vector<std::pair<std::string, HashingSlots::Request>> queued;
        Names served;
    };
    Case const cases[] = {
        {"an account from two addresses",
         {{"mallory1", paidBy({"addr1", "acct-mallory"})},
          {"mallory2", paidBy({"addr2", "acct-mallory"})},
          {"alice", paidBy({"addr3", "acct-alice"})},
          {"newcomer", paidBy({"addr4"})}},
         {"alice", "newcomer", "mallory1", "mallory2"}},
        {"one address, many requests",
         {{"flood1", paidBy({"addr1"})}, {"flood2", paidBy({"addr1"})}, {"flood3", paidBy({"addr1"})},
          {"bob", paidBy({"addr2"})}},
         {"bob", "flood1", "flood2", "flood3"}},
        {"past its free failures",
         {{"sprayer", paidBy({"addr1"}, true)}, {"carol", paidBy({"addr2"})}, {"dave", paidBy({"addr3"})}},
         {"carol", "dave", "sprayer"}},
    };
    for (Case const& c : cases) {
        HashingSlots slots(1, 8, std::chrono::hours(1));
        std::optional<HashingSlots::Slot> held = slots.acquire();
        QueuedWaiters waiters(slots);
        for (auto const& [name, request] : c.queued)
            waiters.queue(name, request);
        held.reset();
        EXPECT_EQ(waiters.served(), c.served) << c.what;
    }

    // The hash ran alone: still, the payer comes after every clean one; one that failed lately
    // (the caller says so) after it.
    HashingSlots slots(1, 8, std::chrono::hours(1));
    ASSERT_TRUE(slots.acquire(paidBy({"hashed"})));
    std::optional<HashingSlots::Slot> held = slots.acquire(paidBy({"someone"}));
    QueuedWaiters waiters(slots);
    HashingSlots::Request failed = paidBy({"failed"});
    failed.failedLately = true;
    waiters.queue("failed", failed);
    for (char const* name : {"fresh1", "hashed", "fresh2"})
        waiters.queue(name, paidBy({name}));
    held.reset();
    EXPECT_EQ(waiters.served(), (Names{"fresh1", "fresh2", "hashed", "failed"}));
}

// Of waiters alike in tier and start, the one whose payers were charged longest ago goes first:
// a player whose account was made from its address minutes ago comes before an address turned
// away a moment ago, whichever came first.
TEST(HashingSlots, OfWaitersAlikeTheOneChargedLongestAgoGoesFirst)
{
    using quelm::service::HashingSlots;
    HashingSlots slots(1, 8, std::chrono::hours(1));
    // Each alone: no debt is left, only the hash lately.
    ASSERT_TRUE(slots.acquire(paidBy({"player"})));
    ASSERT_TRUE(slots.acquire(paidBy({"sprayer"})));
    std::optional<HashingSlots::Slot> held = slots.acquire(paidBy({"someone"}));
    QueuedWaiters waiters(slots);
    waiters.queue("sprayer", paidBy({"sprayer"}));
    waiters.queue("player", paidBy({"player"}));
    held.reset();
    EXPECT_EQ(waiters.served(), (Names{"player", "sprayer"}));
}

// What a request aims at (an e-mail) is a payer shared by every caller aiming there: it holds no
// more slots than any payer, and requests aimed at it at once (guesses from fresh addresses) are
// no clean caller's and go behind one that is alone, whoever came first; but one hash aimed at it
// makes no caller unclean (the owner's new computer after a guess at the e-mail), and a refusal
// is charged to the caller alone.
TEST(HashingSlots, AnEmailAimedAtIsASharedPayer)
{
    using quelm::service::HashingSlots;
    {
        HashingSlots slots(2, 4, std::chrono::hours(1));
        std::optional<HashingSlots::Slot> first = slots.acquire(aimedAt("addr1", "alice"));
        ASSERT_TRUE(first);
        QueuedWaiters waiters(slots);
        waiters.queue("guess2", aimedAt("addr2", "alice"));
        EXPECT_EQ(waiters.answered(), 0u);
        EXPECT_TRUE(slots.acquire(aimedAt("addr3", "bob")));
        first.reset();
        EXPECT_EQ(waiters.served(), Names{"guess2"});
    }
    {
        HashingSlots slots(1, 8, std::chrono::hours(1));
        ASSERT_TRUE(slots.acquire(paidBy({"player"})));
        std::optional<HashingSlots::Slot> held = slots.acquire(paidBy({"someone"}));
        QueuedWaiters waiters(slots);
        waiters.queue("fresh1", aimedAt("fresh1", "mallory"));
        waiters.queue("fresh2", aimedAt("fresh2", "mallory"));
        waiters.queue("player", aimedAt("player", "players-mail"));
        held.reset();
        EXPECT_EQ(waiters.served(), (Names{"player", "fresh1", "fresh2"}));
    }
    HashingSlots slots(1, 2, std::chrono::hours(1));
    ASSERT_TRUE(slots.acquire(aimedAt("guesser", "alice")));
    ASSERT_TRUE(slots.acquire(paidBy({"hashed"})));
    std::optional<HashingSlots::Slot> held = slots.acquire(paidBy({"someone"}));
    QueuedWaiters waiters(slots);
    waiters.queue("hashed", paidBy({"hashed"}));
    waiters.queue("filler", paidBy({"filler"}));
    // The queue is full: a sprayer past its free failures is turned away at once, and charged,
    // but not the e-mail: the owner at home is clean and takes the place of the one that hashed.
    HashingSlots::Request sprayer = aimedAt("sprayer", "alice");
    sprayer.suspect = true;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(slots.acquire(sprayer));
    waiters.queue("alice", aimedAt("home", "alice"));
    spinUntil([&] { return waiters.turnedAway().size() == 1; });
    EXPECT_EQ(waiters.turnedAway(), Names{"hashed"});
    held.reset();
    EXPECT_EQ(waiters.served(), (Names{"filler", "alice"}));
}

// New accounts made from many fresh addresses share one payer (as the password checks charge
// them): a player who made its account from its address a moment ago, its hash not yet paid up,
// signs in before them, whoever came first. Each made alone, they would be clean payers ahead of
// it.
TEST(HashingSlots, CreationsFromFreshAddressesTakeOnePayersTurns)
{
    using quelm::service::HashingSlots;
    auto creation = [](std::string const& address) { return aimedAt(address, "new accounts"); };
    HashingSlots slots(1, 8, std::chrono::hours(1));
    ASSERT_TRUE(slots.acquire(creation("player")));
    std::optional<HashingSlots::Slot> held = slots.acquire(creation("fresh0"));
    QueuedWaiters waiters(slots);
    for (char const* address : {"fresh1", "fresh2", "fresh3"})
        waiters.queue(address, creation(address));
    waiters.queue("player", paidBy({"player"}));
    held.reset();
    EXPECT_EQ(waiters.served(), (Names{"player", "fresh1", "fresh2", "fresh3"}));
}

// A request's second hash right after its first (a password change's new hash after its
// sign-in's) is ranked as its payers stood before the first: it goes before a payer that hashed
// lately, where a new request of a payer that just hashed would go after it.
TEST(HashingSlots, ARequestsSecondHashDoesNotWaitBehindItsFirst)
{
    using quelm::service::HashingSlots;
    for (bool const continued : {false, true}) {
        HashingSlots slots(1, 8, std::chrono::hours(1));
        std::optional<HashingSlots::Slot> held = slots.acquire(paidBy({"someone"}));
        QueuedWaiters waiters(slots);
        waiters.queue("guesser", paidBy({"guesser"}));
        held.reset();
        spinUntil([&] { return waiters.answered() == 1; });
        // The player's sign-in hashes while nobody waits, then its change asks for the next hash.
        std::optional<HashingSlots::Slot> signIn = slots.acquire(paidBy({"player"}));
        waiters.queue("guesser", paidBy({"guesser"}));
        HashingSlots::Request change = paidBy({"player"});
        change.continuesTurn = continued;
        waiters.queue("change", change);
        signIn.reset();
        EXPECT_EQ(waiters.served(), continued ? (Names{"guesser", "change", "guesser"})
                                              : (Names{"guesser", "guesser", "change"}));
    }
}

// A payer whose requests were turned away at once by a full queue (a spray sending again and
// again) is charged for them: a newcomer that comes after it is served before it.
TEST(HashingSlots, RequestsTurnedAwayAtOnceAreCharged)
{
    using quelm::service::HashingSlots;
    HashingSlots slots(1, 2, std::chrono::hours(1));
    std::optional<HashingSlots::Slot> held = slots.acquire(paidBy({"holder"}));
    QueuedWaiters waiters(slots);
    waiters.queue("first", paidBy({"addr1"}));
    waiters.queue("second", paidBy({"addr2"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(slots.acquire(paidBy({"sprayer"})));
    held.reset();
    spinUntil([&] { return waiters.answered() == 2; });
    std::optional<HashingSlots::Slot> again = slots.acquire(paidBy({"holder"}));
    waiters.queue("sprayer", paidBy({"sprayer"}));
    waiters.queue("newcomer", paidBy({"addr3"}));
    again.reset();
    EXPECT_EQ(waiters.served(), (Names{"first", "second", "newcomer", "sprayer"}));
}

// With more than one slot no payer holds them all: its next request waits while a slot stays
// free for the others, and takes one once the payer gives one back.
TEST(HashingSlots, NoPayerHoldsEverySlot)
{
    using quelm::service::HashingSlots;
    HashingSlots slots(2, 4, std::chrono::hours(1));
    std::optional<HashingSlots::Slot> first = slots.acquire(paidBy({"addr1", "acct-mallory"}));
    ASSERT_TRUE(first);
    QueuedWaiters waiters(slots);
    waiters.queue("mallory2", paidBy({"addr2", "acct-mallory"}));
    EXPECT_EQ(waiters.answered(), 0u);
    EXPECT_TRUE(slots.acquire(paidBy({"addr3"})));
    first.reset();
    EXPECT_EQ(waiters.served(), Names{"mallory2"});
}

// The payers' records are bounded: a flood of distinct addresses, each charged once, fills them,
// and the least charged are forgotten, not the payer that hashed again and again: it still goes
// behind a newcomer.
TEST(HashingSlots, AFloodOfPayersLeavesAHeavyPayersRecord)
{
    using quelm::service::HashingSlots;
    HashingSlots slots(1, 8, std::chrono::hours(1));
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(slots.acquire(paidBy({"heavy"})));
    for (int i = 0; i < 100000; ++i)
        ASSERT_TRUE(slots.acquire(paidBy({"flood" + std::to_string(i)})));
    std::optional<HashingSlots::Slot> held = slots.acquire();
    QueuedWaiters waiters(slots);
    waiters.queue("heavy", paidBy({"heavy"}));
    waiters.queue("newcomer", paidBy({"newcomer"}));
    held.reset();
    EXPECT_EQ(waiters.served(), (Names{"newcomer", "heavy"}));
}

// A full queue takes a request in place of its last waiter when it would be served before that
// one; otherwise it is turned away at once.
TEST(HashingSlots, AFullQueueTakesWhoWouldGoFirst)
{
    using quelm::service::HashingSlots;
    HashingSlots slots(1, 2, std::chrono::hours(1));
    std::optional<HashingSlots::Slot> held = slots.acquire();
    QueuedWaiters waiters(slots);
    waiters.queue("sprayer", paidBy({"addr1"}, true));
    waiters.queue("flood1", paidBy({"addr2"}));
    // Full: another suspect is turned away at once; a fresh payer takes the suspect's place.
    EXPECT_FALSE(slots.acquire(paidBy({"addr5"}, true)));
    waiters.queue("erin", paidBy({"addr3"}));
    spinUntil([&] { return waiters.turnedAway().size() == 1; });
    EXPECT_EQ(waiters.turnedAway(), Names{"sprayer"});
    held.reset();
    EXPECT_EQ(waiters.served(), (Names{"flood1", "erin"}));
}

// Guesses from one address lock the e-mail for that address only. Past the e-mail's ceiling (many
// addresses guessing it) it is locked for every address except the owner's trusted ones: an
// address the owner signed in from before, or a request with the account's device token.
TEST(PasswordChecks, AGuesserLocksItselfOutAndTheCeilingSparesTheOwner)
{
    using Result = SignInVerdict::Result;
    using quelm::service::PasswordChecks;
    quelm::service::PasswordChecks checks;
    quelm::service::StoredPassword const alice{1, quickHash("right-one")};
    double now = 1000;
    ASSERT_EQ(checks.check("alice@example.org", "right-one", {"198.51.100.7"}, alice, now).result, Result::Accepted);
    unsigned int const perAddress = PasswordChecks::kPerEmailAndAddress.freeFailures;
    for (unsigned int i = 0; i < perAddress; ++i)
        ASSERT_EQ(checks.check("alice@example.org", "guess-" + std::to_string(i), {"203.0.113.1"}, alice, now).result,
                  Result::Refused);
    struct Case
    {
        char const* what;
        quelm::service::SignInClient client;
        Result result;
    };
    // Home is an address the account earned by that sign-in (the route looks it up).
    quelm::service::SignInClient const home{.address = "198.51.100.7", .fromKnownAddress = true};
    Case const oneGuesser[] = {
        {"the guesser", {"203.0.113.1"}, Result::TooManyFailures},
        {"the owner at home", home, Result::Accepted},
        {"the owner elsewhere", {"192.0.2.44"}, Result::Accepted},
    };
    for (Case const& c : oneGuesser)
        EXPECT_EQ(checks.check("alice@example.org", "right-one", c.client, alice, now).result, c.result) << c.what;

    // Enough addresses spend their free guesses to reach the ceiling.
    unsigned int const guessers = PasswordChecks::kPerEmail.freeFailures / perAddress;
    for (unsigned int g = 2; g <= guessers; ++g)
        for (unsigned int i = 0; i < perAddress; ++i)
            ASSERT_EQ(checks
                          .check("alice@example.org", "guess-" + std::to_string(i), {"203.0.113." + std::to_string(g)},
                                 alice, now)
                          .result,
                      Result::Refused)
                << g << " " << i;
    std::string const unknownAddress = "192.0.2.45";
    Case const pastTheCeiling[] = {
        {"a new address", {unknownAddress}, Result::TooManyFailures},
        {"the owner at home", home, Result::Accepted},
        {"the owner's device", {unknownAddress, true}, Result::Accepted},
    };
    for (Case const& c : pastTheCeiling)
        EXPECT_EQ(checks.check("alice@example.org", "right-one", c.client, alice, now).result, c.result) << c.what;
    // The ceiling's lock lapses as any other.
    now += 1;
    EXPECT_EQ(checks.check("alice@example.org", "right-one", {unknownAddress}, alice, now).result, Result::Accepted);
}

// A device token guessing its account's password from ever new addresses: each address has
// failed once, but the account has failed from its own token every time. Past its free failures
// the token is locked wherever it comes from; nothing without the token is (an address the
// account signed in from, a new computer), and the lock lapses as any other.
TEST(PasswordChecks, FailuresWithTheAccountsTokenCountForItWhateverTheAddress)
{
    using Result = SignInVerdict::Result;
    using quelm::service::PasswordChecks;
    PasswordChecks checks;
    quelm::service::StoredPassword const alice{1, quickHash("right-one")};
    double now = 1000;
    ASSERT_EQ(checks.check("alice@example.org", "right-one", {"198.51.100.7"}, alice, now).result, Result::Accepted);
    for (unsigned int i = 0; i < PasswordChecks::kPerOwnAccount.freeFailures; ++i)
        ASSERT_EQ(checks
                      .check("alice@example.org", "guess-" + std::to_string(i),
                             {"203.0.113." + std::to_string(i + 1), true}, alice, now)
                      .result,
                  Result::Refused)
            << i;
    struct Case
    {
        char const* what;
        quelm::service::SignInClient client;
        Result result;
    };
    Case const cases[] = {
        {"its token from yet another address", {"203.0.113.200", true}, Result::TooManyFailures},
        {"an address it signed in from", {.address = "198.51.100.7", .fromKnownAddress = true}, Result::Accepted},
        {"a new computer", {"192.0.2.44"}, Result::Accepted},
    };
    for (Case const& c : cases)
        EXPECT_EQ(checks.check("alice@example.org", "right-one", c.client, alice, now).result, c.result) << c.what;
    now += 1;
    EXPECT_EQ(checks.check("alice@example.org", "right-one", {"203.0.113.201", true}, alice, now).result,
              Result::Accepted);
}

// Every new password is a hash: account creations are limited per client address (each attempt,
// counted before its hash), password changes per account (from any address) and per client
// address (across accounts).
TEST(PasswordChecks, NewPasswordsAreLimitedPerAddressAndAccount)
{
    using quelm::service::NewPasswordFor;
    using quelm::service::PasswordChecks;
    using Result = quelm::service::NewPasswordHash::Result;
    quelm::test::LeastPasswordHashCost const quickHashes;
    PasswordChecks checks;
    double now = 1000;
    auto hash = [&](NewPasswordFor purpose, std::optional<std::string_view> email, std::string const& from) {
        return checks.hashNew("secret-9", purpose, email, {from}, now);
    };
    for (unsigned int i = 0; i < PasswordChecks::kAccountCreationsPerAddress.freeFailures; ++i)
        ASSERT_EQ(checks.countCreation("192.0.2.1", "new@example.org", now), 0) << i;
    EXPECT_EQ(checks.countCreation("192.0.2.1", "new@example.org", now), 60);
    EXPECT_EQ(checks.countCreation("192.0.2.2", "new@example.org", now), 0);
    // The creation's hash is not counted again.
    EXPECT_EQ(hash(NewPasswordFor::NewAccount, std::nullopt, "192.0.2.1").result, Result::Made);
    // Resets are limited where their links are handed out, not here.
    EXPECT_EQ(hash(NewPasswordFor::Reset, std::nullopt, "192.0.2.1").result, Result::Made);

    for (unsigned int i = 0; i < PasswordChecks::kPasswordChangesPerAccount.freeFailures; ++i)
        ASSERT_EQ(hash(NewPasswordFor::Change, "alice@example.org", "198.51.100." + std::to_string(i)).result,
                  Result::Made)
            << i;
    EXPECT_EQ(hash(NewPasswordFor::Change, "ALICE@example.org", "198.51.100.99").result, Result::TooMany);
    EXPECT_EQ(hash(NewPasswordFor::Change, "bob@example.org", "198.51.100.0").result, Result::Made);
    for (unsigned int i = 1; i < PasswordChecks::kPasswordChangesPerAddress.freeFailures; ++i)
        ASSERT_EQ(hash(NewPasswordFor::Change, "p" + std::to_string(i) + "@example.org", "203.0.113.9").result,
                  Result::Made)
            << i;
    EXPECT_EQ(hash(NewPasswordFor::Change, "p0@example.org", "203.0.113.9").result, Result::Made);
    EXPECT_EQ(hash(NewPasswordFor::Change, "carol@example.org", "203.0.113.9").result, Result::TooMany);
    now += 60;
    EXPECT_EQ(hash(NewPasswordFor::Change, "alice@example.org", "198.51.100.99").result, Result::Made);
    EXPECT_EQ(checks.countCreation("192.0.2.1", "new@example.org", now), 0);
    EXPECT_EQ(checks.countCreation("192.0.2.1", "new@example.org", now), 120);
}

// Over HTTP on both engines: past its free password changes an account's next one is refused
// with 429 and Retry-After, and nothing changes (the password before still signs in).
TEST_P(QuickHashServiceTest, PasswordChangesPastTheLimitAreRefused)
{
    using quelm::service::PasswordChecks;
    CreatedAccount const alice = service().createAccount("Alice");
    auto change = [&](std::string const& from, std::string const& to) {
        return service().postForm("accounts/device-Alice/obfuscated_action_name_two",
                                  {{"obfuscated_query_parameter_one", alice.credentials.email},
                                   {"obfuscated_query_parameter_two", to},
                                   {"obfuscated_query_parameter_three", alice.credentials.email}},
                                  Credentials{alice.credentials.email, from});
    };
    std::string password = alice.credentials.password;
    for (unsigned int i = 0; i < PasswordChecks::kPasswordChangesPerAccount.freeFailures; ++i) {
        std::string const next = "secret-" + std::to_string(i + 10);
        ASSERT_EQ(change(password, next).value("obfuscated_node_name_one"), "1") << i;
        password = next;
    }
    HttpReply const refused = change(password, "secret-99");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(retryAfter(refused), "60");
    EXPECT_EQ(service().get("authenticate.xml", Credentials{alice.credentials.email, password}).status, 200);
}

namespace {

// Requests from chosen loopback addresses, each on a connection of its own.
struct SignInRequest
{
    std::string from;
    Credentials credentials;
    std::string deviceToken;
};

HttpReply signIn(int port, SignInRequest const& request, std::string const& target = "authenticate.xml")
{
    std::vector<std::pair<std::string, std::string>> headers{{"Authorization", basicAuthorization(request.credentials)},
                                                             {"Connection", "close"}};
    if (!request.deviceToken.empty())
        headers.emplace_back("X-Quelm-Device-Token", request.deviceToken);
    return fetchOnce(port, target, request.from, headers);
}

// An account written straight into the database with a quick hash and a device token.
Credentials seedPlayer(ServiceHarness& harness, std::string const& name, std::string const& token)
{
    auto connection = harness.database().acquire();
    connection->run(
        "INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, "
        "created_at) VALUES (?, ?, ?, ?, ?, 0)",
        {"device-" + name, quelm::service::tokenDigest(token), name + "@example.org", quickHash("secret-1"), name});
    return {name + "@example.org", "secret-1"};
}

class SignInOverHttpTest : public SqliteDatabaseTest
{
protected:
    void SetUp() override
    {
        SqliteDatabaseTest::SetUp();
        harness = std::make_unique<ServiceHarness>(mDatabase.url);
    }
    void TearDown() override
    {
        harness.reset();
        SqliteDatabaseTest::TearDown();
    }

    Credentials seedPlayer(std::string const& name, std::string const& token)
    {
        return ::seedPlayer(*harness, name, token);
    }

    std::unique_ptr<ServiceHarness> harness;
};

} // namespace

// The private feed, which the game answers with the password, too.
TEST_F(SignInOverHttpTest, TheOwnerSignsInWhileAGuesserElsewhereIsLocked)
{
    CreatedAccount const alice = harness->createAccount("Alice");
    ASSERT_EQ(harness->postForm("characters/update_name?_method=put", {{"name", "Alicia"}}, alice.credentials).status,
              200);
    int const port = harness->port();
    SignInRequest const guess{"127.0.9.1", {alice.credentials.email, "wrong"}, ""};
    for (unsigned int i = 0; i < quelm::service::PasswordChecks::kPerEmailAndAddress.freeFailures; ++i)
        ASSERT_EQ(signIn(port, guess).status, 401) << i;
    HttpReply const locked = signIn(port, {guess.from, alice.credentials, ""});
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(retryAfter(locked), "1");
    EXPECT_EQ(signIn(port, {"127.0.9.2", alice.credentials, ""}).status, 200);
    std::string const feed = "tracked_activities.xml?character_id=" + std::to_string(alice.id);
    EXPECT_EQ(signIn(port, {"127.0.9.3", alice.credentials, ""}, feed).status, 200);
    EXPECT_EQ(signIn(port, guess).status, 429);
}

// A spray: a new unknown e-mail for every guess, from 64 addresses, at the service's own hash
// cost, keeps both hashing slots busy and their queue full. Players who signed in from their
// address before (with a password the service has not seen since: a new one) or who carry their
// device token sign in meanwhile.
TEST_F(SignInOverHttpTest, KnownPlayersSignInDuringASpray)
{
    constexpr int kPlayers = 16;
    std::vector<SignInRequest> players;
    for (int i = 1; i <= kPlayers; ++i) {
        std::string const n = std::to_string(i);
        Credentials near = seedPlayer("near" + n, "near-token-" + n);
        ASSERT_EQ(signIn(harness->port(), {"127.5.0." + n, near, ""}).status, 200);
        // The password changed since (a reset, say): the next sign-in needs a hash.
        harness->database().acquire()->run("UPDATE accounts SET password_hash = ? WHERE name = ?",
                                           {quickHash("secret-2"), "near" + n});
        near.password = "secret-2";
        players.push_back({"127.5.0." + n, near, ""});
        players.push_back({"127.6.0." + n, seedPlayer("away" + n, "away-token-" + n), "away-token-" + n});
    }
    int const port = harness->port();
    std::atomic<bool> spraying{true};
    std::atomic<int> sprayBusy{0};
    std::atomic<int> sprayAnswered{0};
    std::vector<std::thread> sprayers;
    for (int s = 1; s <= 64; ++s)
        sprayers.emplace_back([&, s] {
            for (int i = 0; spraying.load(); ++i) {
                std::string const email = "spray-" + std::to_string(s) + "-" + std::to_string(i) + "@example.org";
                int const status = signIn(port, {"127.4.0." + std::to_string(s), {email, "guess"}, ""}).status;
                sprayBusy += status == 503;
                ++sprayAnswered;
            }
        });
    // The slots' queue is full once guesses are turned away busy.
    spinUntil([&] { return sprayBusy.load() >= 8; });
    std::atomic<int> signedIn{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> signing;
    constexpr int kAtOnce = 4;
    for (int t = 0; t < kAtOnce; ++t)
        signing.emplace_back([&, t] {
            for (size_t p = static_cast<size_t>(t); p < players.size(); p += kAtOnce) {
                int const status = signIn(port, players[p]).status;
                signedIn += status == 200;
                // Busy (a wait for a slot outlasting its real-time bound on a loaded machine) is
                // the only other answer: the spray locks none of them out.
                refused += status != 200 && status != 503;
            }
        });
    for (auto& thread : signing)
        thread.join();
    int const busyDuring = sprayBusy.load();
    spraying.store(false);
    for (auto& thread : sprayers)
        thread.join();
    // How many sign in within the slots' real-time wait depends on the machine's speed: this is
    // the smoke over HTTP; SignInSharesTest's UnknownEmails flood asserts the share in simulated
    // time, and the service load bench measures it in real time.
    EXPECT_EQ(refused.load(), 0);
    EXPECT_GT(signedIn.load(), 0);
    EXPECT_GT(busyDuring, 8) << "the spray was not turned away busy meanwhile";
}

// The attacker signs in to its own account once from each of 64 addresses, then sprays other
// e-mails from them without pause. Those addresses are known for its account only, so the spray
// waits in the ordinary lane, and every failure counts for its address: each address locks itself
// out after its free failures, and gets one more attempt whenever its lock lapses, which waits
// behind every request from an address that has not used up its free failures (a busy answer,
// for want of a slot, counts for nobody and is sent again). Other players' first sign-ins go
// through meanwhile, while the spray's attempts of a lapse run: with their device token and from
// a new computer (the password alone). A locked sprayer waits for the next round before it sends
// again, so nothing of the spray is in flight while the service's clock moves.
TEST_P(QuickHashServiceTest, APrimedSprayLocksOutOnlyItsOwnAddresses)
{
    using quelm::service::PasswordChecks;
    ServiceHarness& harness = service();
    int const port = harness.port();
    constexpr int kAddresses = 64;
    constexpr int kRounds = 3;
    constexpr int kPlayersPerRound = 10;
    CreatedAccount const attacker = harness.createAccount("Mallory");
    for (int s = 1; s <= kAddresses; ++s)
        ASSERT_EQ(signIn(port, {"127.4.0." + std::to_string(s), attacker.credentials, ""}).status, 200) << s;
    // The free failures are spent on accounts written straight into the database (a few thousand
    // made through the service would take minutes); each lapse's attempt on an unknown e-mail.
    constexpr int kVictimsPerAddress = 32;
    {
        std::string const hash = quickHash("secret-1");
        auto connection = harness.database().acquire();
        quelm::service::WriteTransaction transaction(*connection);
        for (int s = 0; s < kAddresses; ++s)
            for (int v = 0; v < kVictimsPerAddress; ++v) {
                std::string const name = "victim-" + std::to_string(s) + "-" + std::to_string(v);
                connection->run("INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, "
                                "name, created_at) VALUES (?, '', ?, ?, ?, 0)",
                                {"device-" + name, name + "@example.org", hash, name});
            }
        transaction.commit();
    }

    std::mutex roundMutex;
    std::condition_variable roundMoved;
    int round = 0;
    bool spraying = true;
    // Per address: its failed sign-ins (401), answers other than 401, 429 and 503, and the last
    // round in which it was locked.
    std::vector<std::atomic<int>> failed(kAddresses);
    std::vector<std::atomic<int>> unexpected(kAddresses);
    std::vector<std::atomic<int>> lockedInRound(kAddresses);
    for (int s = 0; s < kAddresses; ++s) {
        failed[s] = 0;
        unexpected[s] = 0;
        lockedInRound[s] = -1;
    }
    std::vector<std::thread> sprayers;
    for (int s = 0; s < kAddresses; ++s)
        sprayers.emplace_back([&, s] {
            int mine = 0;
            for (int i = 0;; ++i) {
                {
                    std::lock_guard lock(roundMutex);
                    if (!spraying)
                        return;
                }
                std::string const email =
                    mine == 0 ? "victim-" + std::to_string(s) + "-" + std::to_string(i % kVictimsPerAddress) +
                                    "@example.org"
                              : "spray-" + std::to_string(s) + "-" + std::to_string(i) + "@example.org";
                int const status = signIn(port, {"127.4.0." + std::to_string(s + 1), {email, "guess"}, ""}).status;
                if (status == 401)
                    ++failed[s];
                else if (status != 429 && status != 503)
                    ++unexpected[s];
                if (status != 429)
                    continue;
                std::unique_lock lock(roundMutex);
                lockedInRound[s] = mine;
                roundMoved.notify_all();
                roundMoved.wait(lock, [&] { return round > mine || !spraying; });
                if (!spraying)
                    return;
                mine = round;
            }
        });
    auto allLockedIn = [&](int r) {
        std::unique_lock lock(roundMutex);
        // Real time only ends a wait that is failing anyway.
        bool const locked = roundMoved.wait_for(lock, std::chrono::minutes(10), [&] {
            return std::all_of(lockedInRound.begin(), lockedInRound.end(),
                               [r](std::atomic<int> const& last) { return last.load() >= r; });
        });
        EXPECT_TRUE(locked) << "round " << r;
        return locked;
    };
    // The spray's first attempts, free ones, come before anyone else's.
    bool locked = allLockedIn(0);
    int tried = 0, signedIn = 0, othersRefused = 0;
    for (int r = 0; r < kRounds && locked; ++r) {
        std::vector<SignInRequest> players;
        for (int p = 1; p <= kPlayersPerRound; ++p) {
            std::string const n = std::to_string(r) + "x" + std::to_string(p);
            std::string const address = std::to_string(r) + "." + std::to_string(p);
            players.push_back({"127.6." + address, seedPlayer(harness, "tok" + n, "tok" + n), "tok" + n});
            players.push_back({"127.7." + address, seedPlayer(harness, "new" + n, "unused-" + n), ""});
        }
        if (r > 0) {
            // Every lock lapses: each address makes its next attempt, while the players sign in.
            harness.now = harness.now + PasswordChecks::kPerClientAddress.longestLockSeconds;
            std::lock_guard lock(roundMutex);
            round = r;
            roundMoved.notify_all();
        }
        std::vector<std::future<int>> answers;
        for (SignInRequest const& player : players)
            answers.push_back(std::async(std::launch::async, [&, player] { return signIn(port, player).status; }));
        for (auto& answer : answers) {
            int const status = answer.get();
            ++tried;
            signedIn += status == 200;
            othersRefused += status != 200 && status != 503;
        }
        locked = allLockedIn(r);
    }
    {
        std::lock_guard lock(roundMutex);
        spraying = false;
        roundMoved.notify_all();
    }
    for (auto& thread : sprayers)
        thread.join();
    // Its free failures, then one failure per lapse of its lock.
    int const failures = static_cast<int>(PasswordChecks::kPerClientAddress.freeFailures) + kRounds - 1;
    for (int s = 0; s < kAddresses; ++s) {
        EXPECT_EQ(failed[s].load(), failures) << "address " << s + 1;
        EXPECT_EQ(unexpected[s].load(), 0) << "address " << s + 1;
    }
    EXPECT_EQ(tried, kRounds * 2 * kPlayersPerRound);
    // Nobody else is locked out; how many sign in within the slots' real-time wait depends on the
    // machine's speed: SignInSharesTest's Primed flood asserts the share in simulated time, the
    // service load bench's primed spray measures it in real time.
    EXPECT_EQ(othersRefused, 0);
    EXPECT_GT(signedIn, 0) << signedIn << " of " << tried;
}

namespace {

// SignInRules' table seen from outside: a guesser holding what each row names spends its free
// failures on the owner's e-mail (each lock waited out), then the owner and others sign in from
// each of the observers' places. Only the current device token's failures lock the token,
// wherever it signs in from; all others lock only that e-mail from that address, so the owner at
// home, with the token or the password alone, is never refused for a neighbour's guesses. A
// password the account had before is no guess with a token it held before, and is one without.
enum Observer { TokenElsewhere, TokenAtGuesser, Home, GuesserAddress, NewComputer, OtherEmailAtGuesser, kObservers };
char const* const kObserverNames[] = {"the token elsewhere",
                                      "the token at the guesser's address",
                                      "the password alone at home",
                                      "the password alone at the guesser's address",
                                      "a new computer",
                                      "another e-mail at the guesser's address"};

struct HoldsCase
{
    char const* what;
    // The guesser sends the account's current token, or one it held before; from an address the
    // owner signed in from (shared with the owner), or from a stranger's.
    bool currentToken;
    bool replacedToken;
    bool fromSharedAddress;
    unsigned int freeFailures;
    std::vector<Observer> locked;
    bool oldPasswordIsNoGuess;
};

std::vector<HoldsCase> holdsCases()
{
    using quelm::service::PasswordChecks;
    unsigned int const perPair = PasswordChecks::kPerEmailAndAddress.freeFailures;
    return {
        {"the current token", true, false, false, PasswordChecks::kPerOwnAccount.freeFailures,
         {TokenElsewhere, TokenAtGuesser}, false},
        {"a replaced token from a known address", false, true, true, perPair, {GuesserAddress}, true},
        {"a replaced token", false, true, false, perPair, {GuesserAddress}, true},
        {"an address the owner shares", false, false, true, perPair, {GuesserAddress}, false},
        {"nothing", false, false, false, perPair, {GuesserAddress}, false},
    };
}

bool lockedFor(HoldsCase const& c, int observer)
{
    return std::find(c.locked.begin(), c.locked.end(), observer) != c.locked.end();
}

} // namespace

TEST(PasswordChecks, WhatARequestHoldsDecidesWhomItsFailuresLock)
{
    using Result = SignInVerdict::Result;
    using quelm::service::PasswordChecks;
    using quelm::service::SignInClient;
    std::string const home = "198.51.100.7";
    std::string const shared = "192.0.2.1";
    std::string const stranger = "203.0.113.1";
    std::string const aliceHash = quickHash("right-one");
    quelm::service::StoredPassword const alice{1, aliceHash, {quickHash("old-one")}};
    quelm::service::StoredPassword const bob{2, quickHash("bob-one"), {}};
    double now = 1000;
    for (HoldsCase const& c : holdsCases()) {
        SignInClient const guesser{c.fromSharedAddress ? shared : stranger, c.currentToken, c.replacedToken,
                                   c.fromSharedAddress};
        {
            // The old password, over and over: a guess or not.
            PasswordChecks checks;
            bool oldLocked = false;
            for (int i = 0; i < 12 && !oldLocked; ++i)
                oldLocked = checks.check("alice@example.org", "old-one", guesser, alice, now).result ==
                            Result::TooManyFailures;
            EXPECT_EQ(oldLocked, !c.oldPasswordIsNoGuess) << c.what;
        }
        PasswordChecks checks;
        // Fifteen guesses, each lock waited out: past every free count a guesser's failures
        // raise, short of an address's across e-mails.
        std::optional<unsigned int> firstLockAfter;
        for (unsigned int failures = 0; failures < 15;) {
            SignInVerdict const verdict =
                checks.check("alice@example.org", "guess-" + std::to_string(failures), guesser, alice, now);
            if (verdict.result == Result::TooManyFailures) {
                if (!firstLockAfter)
                    firstLockAfter = failures;
                now += verdict.retryAfterSeconds;
                continue;
            }
            ASSERT_EQ(verdict.result, Result::Refused) << c.what;
            ++failures;
        }
        EXPECT_EQ(firstLockAfter, c.freeFailures) << c.what;
        // Without the token, each from where it is known or not as the guesser is.
        SignInClient const observers[] = {{"192.0.2.99", true},
                                          {guesser.address, true},
                                          {.address = home, .fromKnownAddress = true},
                                          {.address = guesser.address, .fromKnownAddress = guesser.fromKnownAddress},
                                          {"192.0.2.200"},
                                          {guesser.address}};
        for (int o = 0; o < kObservers; ++o) {
            bool const otherEmail = o == OtherEmailAtGuesser;
            Result const result = checks
                                      .check(otherEmail ? "bob@example.org" : "alice@example.org",
                                             otherEmail ? "bob-one" : "right-one", observers[o],
                                             otherEmail ? bob : alice, now)
                                      .result;
            EXPECT_EQ(result, lockedFor(c, o) ? Result::TooManyFailures : Result::Accepted)
                << c.what << ": " << kObserverNames[o];
        }
    }
}

namespace {

// The owner's e-mail and password from `from`, with `token` when not empty: a sign-in, a comment
// (on PostgreSQL found in the statement that stores it, by the remembered password), and the
// password change's check (its confirmation names another e-mail, so nothing changes).
enum class Route { SignIn, Comment, PasswordChange };

HttpReply through(ServiceHarness& harness, Route route, CreatedAccount const& account, Credentials const& as,
                  std::string const& token, std::string const& from)
{
    std::vector<std::pair<std::string, std::string>> headers;
    if (!token.empty())
        headers.emplace_back("X-Quelm-Device-Token", token);
    switch (route) {
    case Route::SignIn:
        return harness.get("authenticate.xml", as, headers, from);
    case Route::Comment:
        return harness.postForm("comments.xml", {{"comment[body]", "hello"}}, as, headers, from);
    case Route::PasswordChange:
        break;
    }
    return harness.postForm("accounts/" + account.device + "/obfuscated_action_name_two",
                            {{"obfuscated_query_parameter_one", as.email},
                             {"obfuscated_query_parameter_two", "secret-9"},
                             {"obfuscated_query_parameter_three", "another@example.org"}},
                            as, headers, from);
}

} // namespace

// The table over HTTP on both engines, on every route that takes the password: each answers as
// the sign-in does, 429 where the row's locks refuse and not otherwise, with the remembered
// password and with the device token too (on PostgreSQL a comment finds its poster in its own
// statement, by a password the service remembers).
TEST_P(QuickHashServiceTest, WhatARequestHoldsDecidesWhomItsFailuresLockOnEveryRoute)
{
    ServiceHarness& harness = service();
    CreatedAccount const bob = harness.createAccount("Bob");
    std::vector<HoldsCase> const cases = holdsCases();
    for (size_t n = 0; n < cases.size(); ++n) {
        HoldsCase const& c = cases[n];
        std::string const place = "127.13." + std::to_string(n) + ".";
        std::string const home = place + "1", shared = place + "2", stranger = place + "3";
        CreatedAccount const alice = harness.createAccount("Holds" + std::to_string(n));
        // Known for the account by a check that cost a hash each: the shared address with the
        // first password, home with the one it is changed to from there (the first password is
        // remembered by then, the new one not yet).
        ASSERT_EQ(harness.get("authenticate.xml", alice.credentials, {}, shared).status, 200) << c.what;
        HttpReply const changed =
            harness.postForm("accounts/" + alice.device + "/obfuscated_action_name_two",
                             {{"obfuscated_query_parameter_one", alice.credentials.email},
                              {"obfuscated_query_parameter_two", "secret-2"},
                              {"obfuscated_query_parameter_three", alice.credentials.email}},
                             alice.credentials, {}, home);
        ASSERT_EQ(changed.value("obfuscated_node_name_one"), "1") << c.what;
        std::string const token = changed.headers.at("x-quelm-device-token");
        Credentials const current{alice.credentials.email, "secret-2"};
        ASSERT_EQ(harness.get("authenticate.xml", current, {}, home).status, 200) << c.what;

        std::string const guesserAddress = c.fromSharedAddress ? shared : stranger;
        std::string const guesserToken = c.currentToken ? token : c.replacedToken ? alice.token : "";
        std::optional<unsigned int> firstLockAfter;
        for (unsigned int failures = 0; failures < 15;) {
            HttpReply const reply = through(harness, Route::SignIn, alice,
                                            {current.email, "guess-" + std::to_string(failures)}, guesserToken,
                                            guesserAddress);
            if (reply.status == 429) {
                if (!firstLockAfter)
                    firstLockAfter = failures;
                harness.now = harness.now + std::stod(retryAfter(reply));
                continue;
            }
            ASSERT_EQ(reply.status, 401) << c.what;
            ++failures;
        }
        EXPECT_EQ(firstLockAfter, c.freeFailures) << c.what;

        struct Seen
        {
            std::string from;
            std::string token;
        };
        Seen const observers[] = {{place + "99", token}, {guesserAddress, token}, {home, ""},
                                  {guesserAddress, ""},  {place + "200", ""},     {guesserAddress, ""}};
        for (int o = 0; o < kObservers; ++o) {
            bool const otherEmail = o == OtherEmailAtGuesser;
            CreatedAccount const& account = otherEmail ? bob : alice;
            Credentials const& as = otherEmail ? bob.credentials : current;
            int const expected = lockedFor(c, o) ? 429 : 200;
            for (Route const route : {Route::SignIn, Route::Comment, Route::PasswordChange})
                EXPECT_EQ(through(harness, route, account, as, observers[o].token, observers[o].from).status, expected)
                    << c.what << ": " << kObserverNames[o] << ", route " << static_cast<int>(route);
        }
    }
}

// The owner's installations that still hold a replaced password send it whenever they run, with
// the device token they were given then. Counted as guesses, each one sent after a lock lapsed
// doubled the lock, so the owner typing the new password met a lock that kept growing. With a
// token the account held before they are refused without counting, and guesses with that token
// still lock. An address alone says nothing: from one the account signed in from, as from
// anywhere else, the old password without the token is a guess as any other.
TEST(PasswordChecks, AReplacedPasswordWithAReplacedTokenIsNoGuess)
{
    using Result = SignInVerdict::Result;
    using quelm::service::PasswordChecks;
    std::string const oldHash = quickHash("old-one");
    quelm::service::StoredPassword const before{1, oldHash, {}};
    quelm::service::StoredPassword const after{1, quickHash("new-one"), {oldHash}};
    struct Case
    {
        char const* what;
        quelm::service::SignInClient client;
        int longestLock;
    };
    // Twelve failures: 2^(12 - 5) s.
    Case const cases[] = {
        {"a device token it replaced", {"198.51.100.9", false, true}, 0},
        {"an address it signed in from", {.address = "192.0.2.1", .fromKnownAddress = true}, 128},
        {"anywhere else", {"203.0.113.5"}, 128},
    };
    for (Case const& c : cases) {
        PasswordChecks checks;
        double now = 1000;
        ASSERT_EQ(checks.check("alice@example.org", "old-one", {"192.0.2.1"}, before, now).result, Result::Accepted);
        int longestLock = 0;
        for (int i = 0; i < 12; ++i) {
            SignInVerdict verdict = checks.check("alice@example.org", "old-one", c.client, after, now);
            if (verdict.result == Result::TooManyFailures) {
                // Sent again once the lock lapsed.
                now += verdict.retryAfterSeconds;
                verdict = checks.check("alice@example.org", "old-one", c.client, after, now);
            }
            EXPECT_EQ(verdict.result, Result::Refused) << c.what << " " << i;
            if (auto const locked = checks.quickVerdict("alice@example.org", "new-one", c.client, after, now))
                longestLock = std::max(longestLock, locked->retryAfterSeconds);
        }
        EXPECT_EQ(longestLock, c.longestLock) << c.what;
        if (c.longestLock > 0)
            continue;
        EXPECT_EQ(checks.check("alice@example.org", "new-one", c.client, after, now).result, Result::Accepted)
            << c.what;
        for (unsigned int i = 0; i < PasswordChecks::kPerEmailAndAddress.freeFailures; ++i)
            EXPECT_EQ(checks.check("alice@example.org", "guess-" + std::to_string(i), c.client, after, now).result,
                      Result::Refused)
                << c.what << " " << i;
        EXPECT_EQ(checks.check("alice@example.org", "guess", c.client, after, now).result, Result::TooManyFailures)
            << c.what;
    }
}

// Over HTTP: a second installation takes the account, then changes its password. The first
// installation's token, alone or with the old password, is refused without locking anything; the
// old password without it, even from the account's home address, and guesses with it still lock.
TEST_P(QuickHashServiceTest, ReplacedCredentialsOfTheAccountsOwnInstallationsAreNoGuesses)
{
    using quelm::service::PasswordChecks;
    ServiceHarness& harness = service();
    int const port = harness.port();
    CreatedAccount const alice = harness.createAccount("Alice");
    SignInRequest const home{"127.10.0.1", alice.credentials, ""};
    ASSERT_EQ(signIn(port, home).status, 200);
    HttpReply const adopted = harness.get("accounts/device-Second/init_account.xml", alice.credentials);
    ASSERT_EQ(adopted.status, 200);
    ASSERT_EQ(harness
                  .postForm("accounts/device-Second/obfuscated_action_name_two",
                            {{"obfuscated_query_parameter_one", alice.credentials.email},
                             {"obfuscated_query_parameter_two", "secret-2"},
                             {"obfuscated_query_parameter_three", alice.credentials.email}},
                            alice.credentials)
                  .value("obfuscated_node_name_one"),
              "1");
    Credentials const renewed{alice.credentials.email, "secret-2"};
    unsigned int const free = PasswordChecks::kPerEmailAndAddress.freeFailures;
    struct Case
    {
        char const* what;
        SignInRequest request;
        std::string target;
    };
    Case const owners[] = {
        {"the old password with a replaced token", {"127.10.0.2", alice.credentials, alice.token}, "authenticate.xml"},
        {"a replaced token alone", {"127.10.0.3", {}, alice.token}, "accounts/device-Second/init_account.xml"},
    };
    for (Case const& c : owners)
        for (unsigned int i = 0; i < 3 * free; ++i) {
            std::vector<std::pair<std::string, std::string>> headers{{"Connection", "close"},
                                                                     {"X-Quelm-Device-Token", c.request.deviceToken}};
            if (!c.request.credentials.email.empty())
                headers.emplace_back("Authorization", basicAuthorization(c.request.credentials));
            ASSERT_EQ(fetchOnce(port, c.target, c.request.from, headers).status, 401) << c.what << " " << i;
        }
    EXPECT_EQ(signIn(port, {home.from, renewed, ""}).status, 200);
    EXPECT_EQ(signIn(port, {"127.10.0.2", renewed, ""}).status, 200);
    // The old password without the token locks, from home as from a stranger's address, and so
    // do guesses with the replaced token.
    for (SignInRequest const& guesser :
         {SignInRequest{home.from, alice.credentials, ""}, SignInRequest{"127.10.0.9", alice.credentials, ""},
          SignInRequest{"127.10.0.2", {renewed.email, "guess"}, alice.token}}) {
        for (unsigned int i = 0; i < free; ++i)
            ASSERT_EQ(signIn(port, guesser).status, 401) << guesser.from << " " << i;
        EXPECT_EQ(signIn(port, guesser).status, 429) << guesser.from;
    }
}

// Spellings of an e-mail with a letter outside ASCII whose other case is an ASCII letter (the
// Kelvin sign for "k", a dotted capital I and a dotless i for "i", a long s for "s") are one
// e-mail with the ASCII spelling on both engines: they sign in to its account, their failures
// count as that e-mail's, and no second account is made with one. Spellings that differ in ASCII
// case find the account, and e-mails that differ in other letters' case are two on both engines.
TEST_P(QuickHashServiceTest, AnEmailHasOneKeyOnBothEngines)
{
    using quelm::service::PasswordChecks;
    ServiceHarness& harness = service();
    int const port = harness.port();
    CreatedAccount const kiki = harness.createAccount("Kiki");
    unsigned int const free = PasswordChecks::kPerEmailAndAddress.freeFailures;
    char const* const spellings[] = {"\u212Aiki@example.org", "k\u0130ki@example.org", "k\u0131ki@example.org",
                                     "\u212A\u0130K\u0131@EXAMPLE.ORG"};
    // Guesses from one address in every spelling lock that address out of the e-mail in all.
    for (unsigned int i = 0; i < free; ++i)
        ASSERT_EQ(signIn(port, {"127.11.0.1", {spellings[i % 4], "wrong"}, ""}).status, 401) << i;
    ASSERT_EQ(signIn(port, {"127.11.0.1", kiki.credentials, ""}).status, 429);
    int device = 0;
    auto create = [&](std::string const& email) {
        ++device;
        return harness.postForm("accounts.xml", {{"device_identifier", "device-e" + std::to_string(device)},
                                                 {"character_classification_id", "1"},
                                                 {"name", "Emily" + std::to_string(device)},
                                                 {"email", email},
                                                 {"password", "secret-1"}});
    };
    for (char const* spelling : spellings) {
        EXPECT_EQ(signIn(port, {"127.11.0.1", {spelling, "secret-1"}, ""}).status, 429) << spelling;
        HttpReply const signedIn = signIn(port, {"127.11.0.2", {spelling, "secret-1"}, ""});
        EXPECT_EQ(signedIn.status, 200) << spelling;
        EXPECT_EQ(signedIn.value("authentication.character_id"), std::to_string(kiki.id)) << spelling;
        HttpReply const created = create(spelling);
        EXPECT_EQ(created.value("response.was_account_saved"), "0") << spelling;
        EXPECT_EQ(created.value("response.email_status_code"), "2") << spelling;
    }
    EXPECT_EQ(signIn(port, {"127.11.0.3", {"KIKI@EXAMPLE.ORG", "secret-1"}, ""}).status, 200);
    // An e-mail first given with such a letter is its ASCII spelling's too.
    EXPECT_EQ(create("\u017Fam@example.org").value("response.was_account_saved"), "1");
    EXPECT_EQ(create("SAM@example.org").value("response.email_status_code"), "2");
    EXPECT_EQ(signIn(port, {"127.11.0.3", {"sam@example.org", "secret-1"}, ""}).status, 200);
    EXPECT_EQ(create("\u00e9mile@example.org").value("response.was_account_saved"), "1");
    EXPECT_EQ(create("\u00c9MILE@example.org").value("response.was_account_saved"), "1");
    EXPECT_EQ(create("\u00c9mile@EXAMPLE.org").value("response.email_status_code"), "2");
}
