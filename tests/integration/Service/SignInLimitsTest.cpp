// What password guessing costs: hashes run a few at a time, failed sign-ins lock the e-mail and
// the client address for doubling times, an unknown e-mail is treated as a known one.

#include "ServiceHarness.h"
#include "Service/Auth/FailureCounters.h"
#include "Service/Auth/HashingSlots.h"
#include "Service/Auth/PasswordChecks.h"

#include <sodium.h>

#include <cstring>
#include <future>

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

TEST(PasswordChecks, ASignInThatReadTheClockBeforeAFailureFromItsAddressIsAccepted)
{
    quelm::service::PasswordChecks checks;
    quelm::service::StoredPassword const alice{1, quickHash("right-one")};
    quelm::service::StoredPassword const bob{2, quickHash("right-two")};
    ASSERT_EQ(checks.check("bob@example.org", "wrong", "192.0.2.1", bob, 1000.5).result,
              SignInVerdict::Result::Refused);
    EXPECT_EQ(checks.check("alice@example.org", "right-one", "192.0.2.1", alice, 1000).result,
              SignInVerdict::Result::Accepted);
    EXPECT_EQ(checks.check("bob@example.org", "right-two", "192.0.2.1", bob, 1000).result,
              SignInVerdict::Result::Accepted);
}

TEST(PasswordChecks, AttemptsMadeAtOnceAreLimitedAsIfMadeOneByOne)
{
    quelm::service::PasswordChecks checks;
    quelm::service::StoredPassword const stored{1, quickHash("right-one")};
    double const now = 1000;
    ASSERT_EQ(checks.check("Alice@example.org", "right-one", "192.0.2.1", stored, now).result,
              SignInVerdict::Result::Accepted);
    std::vector<std::future<SignInVerdict>> guesses;
    for (int i = 0; i < 16; ++i)
        guesses.push_back(std::async(std::launch::async, [&, i] {
            return checks.check("alice@EXAMPLE.org", "guess-" + std::to_string(i), "192.0.2.1", stored, now);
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
    EXPECT_EQ(refused, static_cast<int>(quelm::service::PasswordChecks::kPerEmail.freeFailures));
    EXPECT_EQ(refused + locked, 16);
    // The lock holds for the right password too, even one already seen to be right.
    EXPECT_EQ(checks.check("alice@example.org", "right-one", "198.51.100.7", stored, now).result,
              SignInVerdict::Result::TooManyFailures);
    EXPECT_EQ(checks.check("alice@example.org", "right-one", "198.51.100.7", stored, now + 1).result,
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
            checks.check("p" + std::to_string(i) + "@example.org", "wrong", "2001:db8:1:2::5", stored, now).result,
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
        EXPECT_EQ(checks.check("fresh@example.org", "wrong", c.address, fresh, now).result, c.result) << c.address;
    EXPECT_EQ(quelm::service::clientAddressKey("::ffff:192.0.2.1"), "::ffff:192.0.2.1");
    EXPECT_EQ(quelm::service::clientAddressKey("127.0.0.1"), "127.0.0.1");
}

// Over HTTP on both engines: a known and an unknown e-mail are locked alike, with Retry-After,
// and the lock lapses with the service's clock.
TEST_P(ServiceTest, WrongPasswordsLockTheEmailKnownOrNot)
{
    CreatedAccount const alice = service().createAccount("Alice");
    unsigned int const free = quelm::service::PasswordChecks::kPerEmail.freeFailures;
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
