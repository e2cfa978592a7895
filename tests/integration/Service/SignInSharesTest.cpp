// Who signs in while others guess: the attacks the service load bench runs in real time, and an
// account's own guesses from addresses it signed in from, replayed on the password checks with a simulated clock (SimulatedClock) that drives the hashes' length,
// the slots' waits and the clients' pauses, so the shares asserted here hold on any machine. The
// counters and slots are the service's own; only the hash is a stand-in that takes kHash of
// simulated time, and the addresses each account earned (which the service keeps in its database)
// are kept as its routes keep them: earned by a sign-in a hash accepted.

#include "Service/Auth/PasswordChecks.h"
#include "SimulatedClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>

using quelm::service::HashingSlots;
using quelm::service::NewPasswordFor;
using quelm::service::NewPasswordHash;
using quelm::service::PasswordChecks;
using quelm::service::PasswordHashing;
using quelm::service::SignInClient;
using quelm::service::SignInVerdict;
using quelm::service::StoredPassword;
using quelm::test::SimulatedClock;
using namespace std::chrono_literals;

namespace {

// About one hash of the shipped cost on a loaded core.
constexpr auto kHash = 150ms;
// From a client's answer to its next request, when it does not pause: a loaded machine's round
// trip (shorter ones only make the simulation longer, the queues are full either way).
constexpr auto kRoundTrip = 10ms;

std::string address(int block, int n)
{
    return "127." + std::to_string(block) + "." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1);
}

// The service's password checks on a simulated clock, with the accounts they are asked about.
class World
{
public:
    World()
        : checks(PasswordChecks::kDefaultHashingSlots, clock,
                 PasswordHashing{[this](std::string const& stored, std::string_view password) {
                                     clock.sleepFor(kHash);
                                     return stored.substr(0, stored.rfind('#')) == "sim$" + std::string(password);
                                 },
                                 [this](std::string_view password) {
                                     clock.sleepFor(kHash);
                                     return storedForm(password);
                                 }})
    {}

    // A new account, or the account's password stored again (as after a change): either way a
    // stored hash of its own (a salt), which no remembered check matches.
    void addAccount(std::string const& email, std::string const& password)
    {
        std::lock_guard lock(mMutex);
        auto const [entry, added] = mAccounts.try_emplace(email);
        if (added)
            entry->second.accountId = static_cast<int64_t>(mAccounts.size());
        entry->second.hash = storedForm(password);
    }

    // As a sign-in route asks: the account of the e-mail, if any, and whether it earned the
    // client's address.
    SignInVerdict signIn(std::string const& email, std::string const& password, SignInClient client)
    {
        client.fromKnownAddress = known(email, client.address);
        SignInVerdict const verdict = checks.check(email, password, client, stored(email), clock.seconds());
        if (verdict.result == SignInVerdict::Result::Accepted && verdict.hashed)
            earned(email, client.address);
        return verdict;
    }

    // The account signed in from the address before, with a password a hash checked.
    void earned(std::string const& email, std::string_view address)
    {
        std::lock_guard lock(mMutex);
        mKnown.insert(email + '\n' + quelm::service::clientAddressKey(address));
    }

    // As the creation route makes it: the attempt counted for its address, then the hash.
    NewPasswordHash create(std::string const& from)
    {
        if (int const wait = checks.countCreation(from, std::nullopt, clock.seconds()); wait > 0)
            return {NewPasswordHash::Result::TooMany, {}, wait};
        return checks.hashNew("made-secret", NewPasswordFor::NewAccount, std::nullopt, {from}, clock.seconds());
    }

    // A signed-in password change, as its route makes it: the sign-in, then the new hash.
    bool changePassword(std::string const& email, std::string const& password, std::string const& next,
                        SignInClient const& client)
    {
        SignInVerdict const signedIn = signIn(email, password, client);
        if (signedIn.result != SignInVerdict::Result::Accepted)
            return false;
        SignInClient changer = client;
        changer.fromKnownAddress = known(email, client.address);
        changer.passwordJustHashed = signedIn.hashed;
        NewPasswordHash const made = checks.hashNew(next, NewPasswordFor::Change, email, changer, clock.seconds());
        if (made.result != NewPasswordHash::Result::Made)
            return false;
        std::lock_guard lock(mMutex);
        mAccounts[email].hash = made.stored;
        return true;
    }

    SimulatedClock clock;
    PasswordChecks checks;

private:
    bool known(std::string const& email, std::string_view address)
    {
        std::lock_guard lock(mMutex);
        return mKnown.count(email + '\n' + quelm::service::clientAddressKey(address)) != 0;
    }
    std::string storedForm(std::string_view password) { return "sim$" + std::string(password) + "#" + std::to_string(++mSalts); }

    std::optional<StoredPassword> stored(std::string const& email)
    {
        std::lock_guard lock(mMutex);
        auto const found = mAccounts.find(email);
        if (found == mAccounts.end())
            return std::nullopt;
        return found->second;
    }

    std::mutex mMutex;
    std::map<std::string, StoredPassword> mAccounts;
    std::set<std::string> mKnown;
    std::atomic<int> mSalts{0};
};

// A client sending again and again until `until`: it waits out each Retry-After, `afterBusy`
// after each 503, and a round trip otherwise.
void keepSending(World& world, std::atomic<bool> const& stop, std::chrono::steady_clock::duration afterBusy,
                 std::function<SignInVerdict()> const& request)
{
    while (!stop.load()) {
        SignInVerdict const verdict = request();
        if (verdict.result == SignInVerdict::Result::TooManyFailures)
            world.clock.sleepFor(std::chrono::seconds(verdict.retryAfterSeconds));
        else if (verdict.result == SignInVerdict::Result::Busy)
            world.clock.sleepFor(afterBusy);
        else
            world.clock.sleepFor(kRoundTrip);
    }
}

// The attacks on the slots, any of them at once.
struct Flood
{
    char const* name;
    // Loops guessing random players' or unknown e-mails from a pool of 256 addresses.
    int poolLoops = 0;
    // Their pause after a 503 (a round trip when zero).
    std::chrono::milliseconds poolPause{0};
    // Loops creating accounts from 256 addresses, 5 from each at most.
    int creationLoops = 0;
    // Attacker accounts, each guessing its own password with its own token from a new address
    // every guess.
    int ownTokenAccounts = 0;
    // Loops guessing a new unknown e-mail every time, each from an address of its own.
    int unknownEmailLoops = 0;
    // Those addresses signed in to the attacker's own account first.
    bool primed = false;
    // Loops that each sign in to the attacker's own account from a new address with its
    // password (one the service remembers), then guess that account's password from there once,
    // again and again.
    int knownForFreeLoops = 0;
    // Loops guessing the attacker's own password from 256 addresses each of which signed in to
    // that account with a hash (its password stored anew each time) long before.
    int knownForAHashLoops = 0;
};

// The players' own last hashes: none, or their accounts made from where they sign in minutes
// before the flood (so not clean in the slots' queue).
enum class Players { Clean, HashedLately };

// 20 new computers (the password alone, from an address of their own) and 20 device-token
// holders, each signing in once for the first time, one every third of a second in turn with the
// players below, once the flood has run 5 s. By then each address of the pool has guessed; an
// address's first guess is no different from a new computer's, and a queue full of such first
// guesses turns a new computer away as one of them (starting at 2 s, 18 to 20 of 20 sign in).
// And 20 players signing in from an address they signed in from before, with a password the
// service has not seen since (a new one), and 20 token holders changing their password (the
// sign-in with their token and password, then the new password's hash).
struct Shares
{
    int newComputers = 0;
    int tokenHolders = 0;
    int knownAddresses = 0;
    int passwordChanges = 0;
};

constexpr int kOthers = 20;
constexpr int kKinds = 4;
constexpr int kEarnedAddresses = 256;
std::string const kOwn = "own@example.org";

// The accounts, what the flood's attacker did before it, and the players' last hashes.
void prepare(World& world, Flood const& flood, Players players)
{
    for (int i = 0; i < kOthers; ++i) {
        world.addAccount("new" + std::to_string(i) + "@example.org", "secret-n" + std::to_string(i));
        world.addAccount("tok" + std::to_string(i) + "@example.org", "secret-t" + std::to_string(i));
        world.addAccount("chg" + std::to_string(i) + "@example.org", "secret-c" + std::to_string(i));
    }
    for (int i = 0; i < flood.ownTokenAccounts; ++i)
        world.addAccount("attacker" + std::to_string(i) + "@example.org", "own-secret");
    world.addAccount("mallory@example.org", "mallory-secret");
    world.addAccount(kOwn, "own-secret");
    for (int i = 0; i < kOthers; ++i)
        world.addAccount("near" + std::to_string(i) + "@example.org", "secret-k");
    auto const pause = [&world](std::chrono::steady_clock::duration length) {
        world.clock.spawn([&world, length] { world.clock.sleepFor(length); });
        world.clock.joinAll();
    };
    if (flood.knownForAHashLoops > 0) {
        world.clock.spawn([&world] {
            for (int k = 0; k < kEarnedAddresses; ++k) {
                world.addAccount(kOwn, "own-secret");
                EXPECT_EQ(world.signIn(kOwn, "own-secret", {address(19, k)}).result, SignInVerdict::Result::Accepted);
            }
        });
        world.clock.joinAll();
        // Long enough for every payer to be clean again.
        pause(std::chrono::duration_cast<std::chrono::steady_clock::duration>(HashingSlots::kRecently) + 1min);
    }
    // Its password is one the service remembers.
    world.clock.spawn([&world] {
        EXPECT_EQ(world.signIn(kOwn, "own-secret", {address(23, 0)}).result, SignInVerdict::Result::Accepted);
    });
    world.clock.spawn([&world] {
        for (int i = 0; i < kOthers; ++i)
            EXPECT_EQ(world.signIn("near" + std::to_string(i) + "@example.org", "secret-k", {address(27, i)}).result,
                      SignInVerdict::Result::Accepted);
    });
    world.clock.joinAll();
    for (int i = 0; i < kOthers; ++i)
        world.addAccount("near" + std::to_string(i) + "@example.org", "secret-k2");
    if (players == Players::HashedLately) {
        world.clock.spawn([&world] {
            for (int i = 0; i < kOthers; ++i)
                for (std::string const& from : {address(25, i), address(26, i), address(28, i)})
                    EXPECT_EQ(world.create(from).result, NewPasswordHash::Result::Made);
        });
        world.clock.joinAll();
        pause(3min);
    }
    if (flood.primed)
        world.clock.spawn([&world, &flood] {
            for (int s = 0; s < flood.unknownEmailLoops; ++s)
                EXPECT_EQ(world.signIn("mallory@example.org", "mallory-secret", {address(24, s)}).result,
                          SignInVerdict::Result::Accepted);
        });
    world.clock.joinAll();
}

Shares signInsDuring(Flood const& flood, Players players)
{
    World world;
    prepare(world, flood, players);
    std::atomic<bool> stop{false};
    std::atomic<int> fresh{0};
    std::atomic<int> created{0};
    std::atomic<int> knownFresh{1};
    std::atomic<int> earned{0};
    auto const poolPause = flood.poolPause.count() > 0 ? std::chrono::steady_clock::duration(flood.poolPause)
                                                       : std::chrono::steady_clock::duration(kRoundTrip);
    for (int loop = 0; loop < flood.poolLoops; ++loop)
        world.clock.spawn([&, loop] {
            std::mt19937 random(static_cast<unsigned>(loop + 1));
            keepSending(world, stop, poolPause, [&] {
                int const victim = static_cast<int>(random() % (4 * kOthers));
                std::string const email = victim < 2 * kOthers
                                              ? (victim % 2 ? "new" : "tok") + std::to_string(victim / 2) + "@example.org"
                                              : "nobody" + std::to_string(random()) + "@example.org";
                return world.signIn(email, "guess-" + std::to_string(random()), {address(20, random() % 256)});
            });
        });
    for (int loop = 0; loop < flood.creationLoops; ++loop)
        world.clock.spawn([&] {
            for (int made = created++; made < 256 * 5 && !stop.load(); made = created++)
                while (!stop.load()) {
                    NewPasswordHash const answer = world.create(address(21, made / 5));
                    if (answer.result == NewPasswordHash::Result::Made)
                        break;
                    world.clock.sleepFor(answer.result == NewPasswordHash::Result::Busy
                                             ? std::chrono::steady_clock::duration(250ms)
                                             : std::chrono::seconds(answer.retryAfterSeconds));
                }
        });
    for (int a = 0; a < flood.ownTokenAccounts; ++a)
        world.clock.spawn([&, a] {
            std::string const email = "attacker" + std::to_string(a) + "@example.org";
            int guess = 0;
            keepSending(world, stop, 250ms, [&] {
                return world.signIn(email, "guess-" + std::to_string(guess++), {address(22, fresh++), true});
            });
        });
    for (int s = 0; s < flood.unknownEmailLoops; ++s)
        world.clock.spawn([&, s] {
            int guess = 0;
            keepSending(world, stop, kRoundTrip, [&] {
                std::string const email = "spray-" + std::to_string(s) + "-" + std::to_string(guess++) + "@example.org";
                return world.signIn(email, "guess", {address(24, s)});
            });
        });
    for (int s = 0; s < flood.knownForFreeLoops; ++s)
        world.clock.spawn([&, s] {
            int guess = 0;
            keepSending(world, stop, kRoundTrip, [&] {
                std::string const from = address(23, knownFresh++);
                world.signIn(kOwn, "own-secret", {from});
                return world.signIn(kOwn, "guess-" + std::to_string(s) + "-" + std::to_string(guess++), {from});
            });
        });
    for (int s = 0; s < flood.knownForAHashLoops; ++s)
        world.clock.spawn([&, s] {
            int guess = 0;
            keepSending(world, stop, 250ms, [&] {
                return world.signIn(kOwn, "guess-" + std::to_string(s) + "-" + std::to_string(guess++),
                                    {address(19, earned++ % kEarnedAddresses)});
            });
        });

    Shares shares;
    std::mutex sharesMutex;
    std::atomic<int> answered{0};
    auto const start = world.clock.now() + 5s;
    for (int i = 0; i < kKinds * kOthers; ++i)
        world.clock.spawn([&, i] {
            // A third of a second apart, in turn.
            world.clock.sleepUntil(start + i * 1s / 3);
            int const p = i / kKinds;
            std::string const n = std::to_string(p);
            bool accepted = false;
            int* share = nullptr;
            switch (i % kKinds) {
            case 0:
                accepted = world.signIn("new" + n + "@example.org", "secret-n" + n, {address(26, p)}).result ==
                           SignInVerdict::Result::Accepted;
                share = &shares.newComputers;
                break;
            case 1:
                accepted = world.signIn("tok" + n + "@example.org", "secret-t" + n, {address(25, p), true}).result ==
                           SignInVerdict::Result::Accepted;
                share = &shares.tokenHolders;
                break;
            case 2:
                accepted = world.signIn("near" + n + "@example.org", "secret-k2", {address(27, p)}).result ==
                           SignInVerdict::Result::Accepted;
                share = &shares.knownAddresses;
                break;
            default:
                accepted = world.changePassword("chg" + n + "@example.org", "secret-c" + n, "secret-c2" + n,
                                                {address(28, p), true});
                share = &shares.passwordChanges;
                break;
            }
            {
                std::lock_guard lock(sharesMutex);
                *share += accepted;
            }
            if (++answered == kKinds * kOthers)
                stop.store(true);
        });
    world.clock.joinAll();
    return shares;
}

// Each parameter by its name in test lists.
void PrintTo(Flood const& flood, std::ostream* out) { *out << flood.name; }
void PrintTo(Players players, std::ostream* out)
{
    *out << (players == Players::HashedLately ? "players hashed lately" : "clean players");
}

class FloodShares : public testing::TestWithParam<std::tuple<Flood, Players>>
{};

} // namespace

// While the slots are flooded, every new computer and token holder but a few signs in, and
// changes its password.
TEST_P(FloodShares, NewComputersAndTokenHoldersSignIn)
{
    auto const& [flood, players] = GetParam();
    Shares const shares = signInsDuring(flood, players);
    std::printf("%s%s: new computers %d/%d, token holders %d/%d, known addresses %d/%d, password changes %d/%d\n",
                flood.name, players == Players::HashedLately ? " (players hashed lately)" : "", shares.newComputers,
                kOthers, shares.tokenHolders, kOthers, shares.knownAddresses, kOthers, shares.passwordChanges,
                kOthers);
    EXPECT_GE(shares.newComputers, 18) << "of " << kOthers;
    EXPECT_GE(shares.tokenHolders, 18) << "of " << kOthers;
    EXPECT_GE(shares.knownAddresses, 18) << "of " << kOthers;
    EXPECT_GE(shares.passwordChanges, 18) << "of " << kOthers;
}

INSTANTIATE_TEST_SUITE_P(
    Floods, FloodShares,
    testing::Combine(testing::Values(Flood{"Pool256Pausing", 64, 250ms}, Flood{"Pool256", 64, 0ms},
                                     Flood{"Creations256", 0, 0ms, 64}, Flood{"OwnTokenFromNewAddresses", 0, 0ms, 0, 128},
                                     Flood{"UnknownEmails", 0, 0ms, 0, 0, 64}, Flood{"Primed", 0, 0ms, 0, 0, 64, true},
                                     Flood{"Mix", 64, 250ms, 64, 128, 64, true},
                                     Flood{"OwnAccountKnownForFree", 0, 0ms, 0, 0, 0, false, 64},
                                     Flood{"OwnAccountKnownForAHash", 0, 0ms, 0, 0, 0, false, 0, 64},
                                     Flood{"MixWithKnown", 64, 250ms, 64, 128, 64, true, 64, 64}),
                     testing::Values(Players::Clean, Players::HashedLately)),
    [](testing::TestParamInfo<std::tuple<Flood, Players>> const& flood) {
        return std::string(std::get<0>(flood.param).name) +
               (std::get<1>(flood.param) == Players::HashedLately ? "_PlayersHashedLately" : "");
    });

// The owner signed in from home and from three shared addresses (an office, a café, a carrier's
// address); a guesser who knows only the e-mail guesses from those three, and 26 other addresses
// guess too, each waiting out its Retry-After, for 150 s. Meanwhile the owner signs in from home
// every 2 s with the device token and the password, and with the password alone, and changes the
// password: nothing the guessers do refuses the owner.
TEST(SignInShares, GuessesFromAnAddressTheOwnerSharesNeverLockTheOwner)
{
    World world;
    std::string const email = "alice@example.org";
    std::string const home = address(30, 0);
    std::string password = "secret-1";
    std::mutex passwordMutex;
    auto current = [&] {
        std::lock_guard lock(passwordMutex);
        return password;
    };
    world.addAccount(email, password);
    // Each sign-in a check that cost a hash, as on days when the service did not remember the
    // password (its stored form made anew each time): only those make an address the owner's.
    world.clock.spawn([&] {
        for (int s = 0; s < 3; ++s) {
            world.addAccount(email, password);
            ASSERT_EQ(world.signIn(email, password, {address(31, s)}).result, SignInVerdict::Result::Accepted);
        }
        world.addAccount(email, password);
        ASSERT_EQ(world.signIn(email, password, {home, true}).result, SignInVerdict::Result::Accepted);
    });
    world.clock.joinAll();

    std::atomic<bool> stop{false};
    for (int g = 0; g < 3 + 26; ++g)
        world.clock.spawn([&, g] {
            std::string const from = g < 3 ? address(31, g) : address(32, g);
            int guess = 0;
            keepSending(world, stop, 250ms, [&] {
                return world.signIn(email, "guess-" + std::to_string(g) + "-" + std::to_string(guess++), {from});
            });
        });
    constexpr int kTries = 75;
    std::atomic<int> withToken{0};
    std::atomic<int> passwordAlone{0};
    std::atomic<bool> changed{false};
    std::atomic<int> owners{3};
    auto const start = world.clock.now();
    auto ownerDone = [&] {
        if (--owners == 0)
            stop.store(true);
    };
    world.clock.spawn([&] {
        for (int i = 0; i < kTries; ++i) {
            world.clock.sleepUntil(start + i * 2s);
            withToken += world.signIn(email, current(), {home, true}).result == SignInVerdict::Result::Accepted;
        }
        ownerDone();
    });
    world.clock.spawn([&] {
        for (int i = 0; i < kTries; ++i) {
            world.clock.sleepUntil(start + i * 2s + 1s);
            passwordAlone += world.signIn(email, current(), {home}).result == SignInVerdict::Result::Accepted;
        }
        ownerDone();
    });
    world.clock.spawn([&] {
        world.clock.sleepUntil(start + 100s);
        // No lock held across the change: a thread blocked on one would stop the clock.
        changed = world.changePassword(email, current(), "secret-2", {home});
        if (changed) {
            std::lock_guard lock(passwordMutex);
            password = "secret-2";
        }
        ownerDone();
    });
    world.clock.joinAll();
    std::printf("the owner at home: with the token %d/%d, the password alone %d/%d, password change %s\n",
                withToken.load(), kTries, passwordAlone.load(), kTries, changed.load() ? "made" : "refused");
    EXPECT_GE(withToken.load(), 74) << "of " << kTries;
    EXPECT_GE(passwordAlone.load(), 74) << "of " << kTries;
    EXPECT_TRUE(changed.load());
}

// One hash earns one address: identical attempts made at once share the first one's hash and earn
// nothing, and a password the checks remember earns nothing, from where it was hashed or from
// elsewhere.
TEST(SignInShares, OnlyASignInThatHashedEarnsItsAddress)
{
    World world;
    std::string const email = "alice@example.org";
    world.addAccount(email, "secret-1");
    std::atomic<int> accepted{0};
    std::atomic<int> hashed{0};
    auto signIn = [&](std::string const& from) {
        SignInVerdict const verdict = world.signIn(email, "secret-1", {from});
        accepted += verdict.result == SignInVerdict::Result::Accepted;
        hashed += verdict.hashed;
    };
    struct Step
    {
        char const* what;
        std::string from;
        int atOnce;
        int hashes;
    };
    Step const steps[] = {
        {"identical attempts at once from a new address", address(33, 0), 4, 1},
        {"again from there", address(33, 0), 1, 0},
        {"a remembered password from another address", address(33, 1), 1, 0},
    };
    for (Step const& step : steps) {
        accepted = 0;
        hashed = 0;
        for (int i = 0; i < step.atOnce; ++i)
            world.clock.spawn([&] { signIn(step.from); });
        world.clock.joinAll();
        EXPECT_EQ(accepted.load(), step.atOnce) << step.what;
        EXPECT_EQ(hashed.load(), step.hashes) << step.what;
    }
}
