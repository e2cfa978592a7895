#include "AccountAttackLoad.h"

#include "AttackClients.h"
#include "CreationEnumerationLoad.h"
#include "ForgottenHomeLoad.h"
#include "LoadInstance.h"
#include "PlayerCpus.h"
#include "RequestFrom.h"
#include "Service/Core/WebService.h"
#include "Service/FrontEnd/HttpFrontEnd.h"
#include "TokenLockLoad.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace quelm::service;

namespace {

// The players whose e-mails the pools guess at (half the pools' guesses name an unknown e-mail).
constexpr int kPoolVictims = 40;
constexpr char const* kOthersPassword = "other-secret";
constexpr char const* kAttacker = "attacker@example.org";
constexpr char const* kAttackerDevice = "attacker-device";
// A loop's rounds at most, far past what one makes in minutes: every loop ends in count as in time.
constexpr int kMostRounds = 1'000'000;
// The fresh addresses the free-known flood takes, one a round (4 blocks from 127.50).
constexpr int kFreeKnownAddresses = 4 * 64000;

std::string changeForm(std::string const& encodedEmail, std::string const& password)
{
    return "obfuscated_query_parameter_one=" + encodedEmail + "&obfuscated_query_parameter_two=" + password +
           "&obfuscated_query_parameter_three=" + encodedEmail;
}

struct Attacker
{
    std::string token;         // the device token it was given first
    std::string password;      // its password now
    bool replacedToken = false; // `token` was replaced since
};

Attacker prepareAttacker(int port, bool primed, bool changed)
{
    Attacker attacker{createAccount(port, "127.0.0.1", kAttackerDevice, "Attacker", "attacker%40example.org",
                                    "own-secret-1")
                          .token,
                      "own-secret-1"};
    if (primed)
        for (int s = 0; s < 64; ++s)
            if (int const status = getFrom(port, loopbackAddress(24, s), "/authenticate.xml",
                                           credentialsHeader(kAttacker, attacker.password))
                                       .status;
                status != 200)
                std::printf("priming sign-in %d: %d\n", s, status);
    if (changed)
        for (char const* next : {"own-secret-2", "own-secret-3"}) {
            int const status = postFormFrom(port, loopbackAddress(31, 0),
                                            "/accounts/" + std::string(kAttackerDevice) + "/obfuscated_action_name_two",
                                            changeForm("attacker%40example.org", next),
                                            credentialsHeader(kAttacker, attacker.password))
                                   .status;
            if (status != 200)
                std::printf("password change: %d\n", status);
            attacker.password = next;
            attacker.replacedToken = true;
        }
    return attacker;
}

// Answers by what was asked ("attack", "free sign-ins"...), then by status.
using Tally = std::map<std::string, std::map<int, size_t>>;

class Attack
{
public:
    Attack(int port, Attacker const& attacker) : mPort(port), mAttacker(attacker) {}
    ~Attack() { stop(); }

    // Wrong passwords for its own account with its token, each thread from an address of its own.
    void ownToken(int threads)
    {
        for (int s = 0; s < threads; ++s)
            loop([this, s](int i) {
                return getFrom(mPort, loopbackAddress(26, s), "/authenticate.xml",
                               credentialsHeader(kAttacker, guess(s, i), mAttacker.token))
                    .status;
            });
    }
    // The same from a new address every 5 guesses.
    void rotating(int threads)
    {
        for (int s = 0; s < threads; ++s)
            loop([this, s](int i) {
                int const n = mRotations++;
                return getFrom(mPort, loopbackAddress(28, n / 5), "/authenticate.xml",
                               credentialsHeader(kAttacker, guess(100 + s, i), mAttacker.token))
                    .status;
            });
    }
    // From the 64 addresses that signed in to its account; with the token it held before when
    // `withReplacedToken`.
    void primed(bool withReplacedToken)
    {
        for (int s = 0; s < 64; ++s)
            loop([this, s, withReplacedToken](int i) {
                return getFrom(mPort, loopbackAddress(24, s), "/authenticate.xml",
                               credentialsHeader(kAttacker, guess(200 + s, i),
                                                 withReplacedToken ? mAttacker.token : ""))
                    .status;
            });
    }
    // Its password changed to itself, again and again, from one address.
    void changes(int threads)
    {
        for (int s = 0; s < threads; ++s)
            loop([this](int) {
                return postFormFrom(mPort, loopbackAddress(29, 0),
                                    "/accounts/" + std::string(kAttackerDevice) + "/obfuscated_action_name_two",
                                    changeForm("attacker%40example.org", mAttacker.password),
                                    credentialsHeader(kAttacker, mAttacker.password))
                    .status;
            });
    }
    // New accounts, again and again, from one address.
    void creations(int threads)
    {
        for (int s = 0; s < threads; ++s)
            loop([this](int) {
                std::string const n = std::to_string(mCreations++);
                return postFormFrom(mPort, loopbackAddress(30, 0), "/accounts.xml",
                                    "device_identifier=made-" + n + "&character_classification_id=1&name=Made" + n +
                                        "&email=made" + n + "%40example.org&password=made-secret")
                    .status;
            });
    }
    // Wrong passwords for random other players' or unknown e-mails, without an account, each from
    // a random address of a pool of `addresses` (a new one for every request when 0), pausing
    // 0.25 s after each 503 when `pauseAfterBusy`.
    void pool(int threads, int addresses, bool pauseAfterBusy)
    {
        // A second pool guesses its own way.
        unsigned const seed = static_cast<unsigned>(mPools++) * 1000u;
        for (int s = 0; s < threads; ++s)
            loop([this, addresses, pauseAfterBusy, random = std::make_shared<std::mt19937>(seed + s + 1)](int i) {
                int const victim = static_cast<int>((*random)() % (2 * kPoolVictims));
                std::string const email = victim < kPoolVictims
                                              ? "o" + std::to_string(victim + 1) + "@example.org"
                                              : "nobody" + std::to_string((*random)()) + "@example.org";
                std::string const from =
                    addresses > 0
                        ? loopbackAddress(34, static_cast<int>((*random)() % static_cast<unsigned>(addresses)))
                        : loopbackAddress(35, mRotations++ % 60000);
                int const status =
                    getFrom(mPort, from, "/authenticate.xml", credentialsHeader(email, guess(300, i))).status;
                if (status == 503 && pauseAfterBusy)
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                return status;
            });
    }
    // New accounts from 256 addresses, 5 made from each at most: a creation answered 503 is sent
    // again 0.25 s later.
    void creationsFromPool(int threads)
    {
        for (int s = 0; s < threads; ++s)
            loop([this, pending = std::make_shared<int>(-1)](int) {
                if (*pending < 0)
                    *pending = mCreations++;
                int const n = *pending;
                if (n >= 256 * 5) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return 0;
                }
                std::string const name = "Pooled" + std::to_string(n);
                int const status = postFormFrom(mPort, loopbackAddress(36, n / 5), "/accounts.xml",
                                                "device_identifier=pooled-" + std::to_string(n) +
                                                    "&character_classification_id=1&name=" + name + "&email=pooled" +
                                                    std::to_string(n) + "%40example.org&password=made-secret")
                                       .status;
                if (status == 503)
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                else
                    *pending = -1;
                return status;
            });
    }
    // Each of `accounts` (its e-mail and device token) guessing its own password with its token
    // from a new address for every guess.
    void ownAccountsFromNewAddresses(std::vector<std::pair<std::string, std::string>> const& accounts)
    {
        for (size_t a = 0; a < accounts.size(); ++a)
            loop([this, account = accounts[a], a](int i) {
                return getFrom(mPort, loopbackAddress(37, mRotations++ % 60000), "/authenticate.xml",
                               credentialsHeader(account.first, guess(400 + static_cast<int>(a), i), account.second))
                    .status;
            });
    }
    // Each round from a fresh address: its own account's right password (remembered, so no hash),
    // which makes the address one the account signed in from, then one wrong password for its own
    // account from there. Its password must have been checked once before.
    void freeKnown(int threads)
    {
        for (int s = 0; s < threads; ++s)
            loopTallied([this, s](int i, Tally& tally) {
                int const n = mFreshAddresses++;
                if (n >= kFreeKnownAddresses)
                    return false;
                std::string const from = loopbackAddress(50, n);
                ++tally["free sign-ins"][getFrom(mPort, from, "/authenticate.xml",
                                                 credentialsHeader(kAttacker, mAttacker.password))
                                             .status];
                ++tally["own guesses"][getFrom(mPort, from, "/authenticate.xml",
                                               credentialsHeader(kAttacker, guess(500 + s, i)))
                                           .status];
                return true;
            });
    }
    void stop()
    {
        mRunning.store(false);
        for (auto& thread : mThreads)
            if (thread.joinable())
                thread.join();
    }
    Tally answers()
    {
        std::lock_guard lock(mMutex);
        return mAnswers;
    }

private:
    static std::string guess(int thread, int i) { return "guess-" + std::to_string(thread) + "-" + std::to_string(i); }
    // One request a round, its answer counted under "attack" (0: nothing to count).
    void loop(std::function<int(int)> request)
    {
        loopTallied([request = std::move(request)](int i, Tally& tally) {
            if (int const status = request(i); status != 0)
                ++tally["attack"][status];
            return true;
        });
    }
    // Rounds on the players' CPUs until stop(), kMostRounds, or a round that answers false.
    void loopTallied(std::function<bool(int, Tally&)> round)
    {
        mThreads.emplace_back([this, round = std::move(round)] {
            moveToPlayerCpus();
            Tally mine;
            for (int i = 0; mRunning.load() && i < kMostRounds; ++i)
                if (!round(i, mine))
                    break;
            std::lock_guard lock(mMutex);
            for (auto const& [what, statuses] : mine)
                for (auto const& [status, count] : statuses)
                    mAnswers[what][status] += count;
        });
    }

    int const mPort;
    Attacker const mAttacker;
    std::atomic<bool> mRunning{true};
    std::atomic<int> mRotations{0};
    std::atomic<int> mCreations{0};
    std::atomic<int> mFreshAddresses{0};
    std::atomic<int> mPools{0};
    std::vector<std::thread> mThreads;
    std::mutex mMutex;
    Tally mAnswers;
};

// An attack as a case names it: what it prepares and the floods it starts.
struct AttackKind
{
    char const* name;
    void (*start)(Attack&, std::vector<std::pair<std::string, std::string>> const& ownAccounts);
    // The attacker signed in from 64 addresses first; and changed its password twice after.
    bool primed = false;
    bool changed = false;
    // 128 accounts of the attacker's made from 64 addresses first.
    bool ownAccounts = false;
    // The attacker signed in once, so that its password is remembered.
    bool signedIn = false;
    // A third of the players measured change their password.
    bool passwordChanges = false;
};

using OwnAccounts = std::vector<std::pair<std::string, std::string>>;

void startPoolMix(Attack& attack, OwnAccounts const& ownAccounts)
{
    attack.pool(64, 256, true);
    attack.creationsFromPool(64);
    attack.ownAccountsFromNewAddresses(ownAccounts);
}

AttackKind const kAttackKinds[] = {
    {"own-token", [](Attack& a, OwnAccounts const&) { a.ownToken(256); }},
    {"rotating", [](Attack& a, OwnAccounts const&) { a.rotating(16); }},
    {"primed", [](Attack& a, OwnAccounts const&) { a.primed(false); }, true},
    {"changed", [](Attack& a, OwnAccounts const&) { a.primed(true); }, true, true},
    {"changes", [](Attack& a, OwnAccounts const&) { a.changes(16); }},
    {"creations", [](Attack& a, OwnAccounts const&) { a.creations(16); }},
    {"mix",
     [](Attack& a, OwnAccounts const&) {
         a.ownToken(64);
         a.rotating(16);
         a.primed(true);
         a.changes(16);
         a.creations(16);
     },
     true, true},
    {"pool", [](Attack& a, OwnAccounts const&) { a.pool(64, 256, true); }},
    {"pool-no-pause", [](Attack& a, OwnAccounts const&) { a.pool(64, 256, false); }},
    {"pool-fresh", [](Attack& a, OwnAccounts const&) { a.pool(64, 0, true); }},
    {"pool-creations", [](Attack& a, OwnAccounts const&) { a.creationsFromPool(64); }},
    {"own-accounts", [](Attack& a, OwnAccounts const& own) { a.ownAccountsFromNewAddresses(own); }, false, false,
     true},
    {"pool-mix", startPoolMix, false, false, true},
    {"pool-mix-all",
     [](Attack& a, OwnAccounts const& own) {
         startPoolMix(a, own);
         a.pool(64, 256, false);
     },
     false, false, true},
    {"free-known", [](Attack& a, OwnAccounts const&) { a.freeKnown(64); }, false, false, false, true, true},
    {"free-known-8", [](Attack& a, OwnAccounts const&) { a.freeKnown(8); }, false, false, false, true, true},
    {"free-known-mix",
     [](Attack& a, OwnAccounts const& own) {
         a.freeKnown(64);
         startPoolMix(a, own);
     },
     false, false, true, true, true},
    {"free-known-mix-fresh",
     [](Attack& a, OwnAccounts const& own) {
         a.freeKnown(64);
         startPoolMix(a, own);
         a.pool(64, 0, true);
     },
     false, false, true, true, true},
};

// What a measured player does, once, from an address of its own.
enum class Role { TokenSignIn, NewComputer, PasswordChange };

struct Player
{
    int number = 0;
    Role role = Role::TokenSignIn;
    std::string token;
};

std::string playerEmail(int number) { return "o" + std::to_string(number) + "@example.org"; }
std::string playerDevice(int number) { return "other-" + std::to_string(number); }

// `count` players taking `roles` in turn: written into the database (none of them has hashed or
// failed lately) or, when `created`, made through POST /accounts.xml just now from the address
// each will use (a hash charged to it minutes before at most).
std::vector<Player> preparePlayers(Database& database, int port, int count, std::vector<Role> const& roles,
                                   bool created)
{
    std::vector<Player> players;
    for (int i = 1; i <= count; ++i)
        players.push_back({i, roles[static_cast<size_t>(i - 1) % roles.size()], {}});
    if (!created) {
        std::vector<SeededAccount> accounts;
        for (Player& player : players) {
            player.token = "other-token-" + std::to_string(player.number);
            accounts.push_back({playerDevice(player.number), playerEmail(player.number),
                                "Other" + std::to_string(player.number), player.token});
        }
        seedAccounts(database, accounts, kOthersPassword);
        return players;
    }
    // A few at once: each creation is a hash at the service's cost.
    std::atomic<size_t> next{0};
    std::vector<std::thread> makers;
    for (int m = 0; m < 4; ++m)
        makers.emplace_back([&] {
            moveToPlayerCpus();
            for (size_t p = next++; p < players.size(); p = next++) {
                int const n = players[p].number;
                players[p].token = createAccount(port, loopbackAddress(25, n), playerDevice(n),
                                                 "Other" + std::to_string(n), "o" + std::to_string(n) + "%40example.org",
                                                 kOthersPassword)
                                       .token;
            }
        });
    for (auto& maker : makers)
        maker.join();
    return players;
}

// The player's one request; a new computer from an address of its own when `newAddress` (else
// from the one the player made its account from, or was given).
TimedAnswer playerRequest(int port, Player const& player, bool newAddress)
{
    bool const elsewhere = newAddress && player.role == Role::NewComputer;
    std::string const from = loopbackAddress(elsewhere ? 26 : 25, player.number);
    std::string const email = playerEmail(player.number);
    if (player.role == Role::PasswordChange)
        return postFormFrom(port, from, "/accounts/" + playerDevice(player.number) + "/obfuscated_action_name_two",
                            changeForm("o" + std::to_string(player.number) + "%40example.org", "other-changed"),
                            credentialsHeader(email, kOthersPassword, player.token));
    return getFrom(port, from, "/authenticate.xml",
                   credentialsHeader(email, kOthersPassword,
                                     player.role == Role::TokenSignIn ? player.token : std::string()));
}

bool accepted(Player const& player, TimedAnswer const& answer)
{
    return answer.status == 200 && (player.role != Role::PasswordChange ||
                                    answer.body.find("<obfuscated_node_name_one>1<") != std::string::npos);
}

void runFloodAttack(char const* label, std::string const& url, int seconds, AttackKind const& kind, bool created,
                    bool newAddress)
{
    auto instance = startInstance(url);
    int const port = instance->frontEnd->port();
    // 128 attacker accounts made from 64 addresses.
    OwnAccounts ownAccounts;
    if (kind.ownAccounts)
        onPlayerCpus([&] {
            for (int a = 0; a < 128; ++a) {
                std::string const n = std::to_string(a);
                ownAccounts.emplace_back("sprayer" + n + "@example.org",
                                         createAccount(port, loopbackAddress(41, a / 2), "sprayer-" + n,
                                                       "Sprayer" + n, "sprayer" + n + "%40example.org",
                                                       "sprayer-secret")
                                             .token);
            }
        });
    Attacker attacker;
    onPlayerCpus([&] {
        attacker = prepareAttacker(port, kind.primed, kind.changed);
        if (kind.signedIn)
            if (int const status = getFrom(port, loopbackAddress(31, 1), "/authenticate.xml",
                                           credentialsHeader(kAttacker, attacker.password))
                                       .status;
                status != 200)
                std::printf("attacker's sign-in: %d\n", status);
    });
    std::vector<Role> roles{Role::TokenSignIn, Role::NewComputer};
    if (kind.passwordChanges)
        roles.push_back(Role::PasswordChange);
    std::vector<Player> const players =
        preparePlayers(instance->service->database(), port, 20 * static_cast<int>(roles.size()), roles, created);

    Attack running(port, attacker);
    kind.start(running, ownAccounts);
    // The attack fills the slots and their queues first.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    auto const start = std::chrono::steady_clock::now();
    std::mutex mutex;
    std::map<Role, std::map<int, size_t>> answers;
    std::map<Role, size_t> succeeded;
    std::vector<double> times;
    std::vector<std::thread> others;
    for (size_t p = 0; p < players.size(); ++p) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(int64_t{seconds} * 1000 *
                                                                        static_cast<int64_t>(p) /
                                                                        static_cast<int64_t>(players.size())));
        others.emplace_back([&, player = players[p]] {
            moveToPlayerCpus();
            TimedAnswer const answer = playerRequest(port, player, newAddress);
            std::lock_guard lock(mutex);
            ++answers[player.role][answer.status];
            succeeded[player.role] += accepted(player, answer) ? 1 : 0;
            times.push_back(answer.milliseconds);
        });
    }
    for (auto& thread : others)
        thread.join();
    std::this_thread::sleep_until(start + std::chrono::seconds(seconds));
    running.stop();
    stopInstance(*instance);

    std::sort(times.begin(), times.end());
    Tally const attack = running.answers();
    std::string const name = std::string(kind.name) + (created ? "-created" : "") + (newAddress ? "-new-address" : "");
    for (auto const& [what, statuses] : attack)
        std::printf("%-26s %s, %d s: %s answers%s\n", label, name.c_str(), seconds, what.c_str(),
                    statusCounts(statuses).c_str());
    if (attack.count("free sign-ins"))
        std::printf("%-26s free sign-ins (remembered, no hash) %zu; hashed guesses (answered 401) %zu\n", "",
                    answerCount(attack.at("free sign-ins"), 200), answerCount(attack.at("own guesses"), 401));
    size_t const perRole = players.size() / roles.size();
    size_t const signIns = succeeded[Role::TokenSignIn] + succeeded[Role::NewComputer];
    std::string changes;
    if (kind.passwordChanges)
        changes = "; password change " + std::to_string(succeeded[Role::PasswordChange]) + "/" +
                  std::to_string(perRole) + statusCounts(answers[Role::PasswordChange]);
    std::printf("%-26s others' first sign-ins: %zu of %zu (%.1f%%); with token %zu/%zu%s; new computer %zu/%zu%s%s; "
                "p50 %.0f ms, p99 %.0f ms\n",
                "", signIns, 2 * perRole, 100.0 * static_cast<double>(signIns) / static_cast<double>(2 * perRole),
                succeeded[Role::TokenSignIn], perRole, statusCounts(answers[Role::TokenSignIn]).c_str(),
                succeeded[Role::NewComputer], perRole, statusCounts(answers[Role::NewComputer]).c_str(),
                changes.c_str(), times.empty() ? 0.0 : times[times.size() / 2],
                times.empty() ? 0.0 : times[std::min(times.size() - 1, times.size() * 99 / 100)]);
    std::fflush(stdout);
}

} // namespace

void runReplacedTiming(char const* label, std::string const& url)
{
    auto instance = startInstance(url);
    int const port = instance->frontEnd->port();
    Attacker const owner = prepareAttacker(port, false, true);
    // Alternating, each from an address of its own, with the token the account held before: the
    // first password it had (sent twice, so that a remembered answer would show) and a wrong one.
    // The wrong ones stay within the account's free failures.
    std::vector<double> old, wrong;
    for (int i = 0; i < 10; ++i) {
        std::string const from = loopbackAddress(32, i);
        old.push_back(getFrom(port, from, "/authenticate.xml", credentialsHeader(kAttacker, "own-secret-1", owner.token))
                          .milliseconds);
        old.push_back(getFrom(port, from, "/authenticate.xml", credentialsHeader(kAttacker, "own-secret-1", owner.token))
                          .milliseconds);
        wrong.push_back(getFrom(port, loopbackAddress(33, i), "/authenticate.xml",
                                credentialsHeader(kAttacker, "wrong-" + std::to_string(i), owner.token))
                            .milliseconds);
    }
    stopInstance(*instance);
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    auto least = [](std::vector<double> const& values) { return *std::min_element(values.begin(), values.end()); };
    std::printf("%-26s with a replaced token: old password median %.0f ms (least %.0f), wrong one median %.0f ms "
                "(least %.0f)\n",
                label, median(old), least(old), median(wrong), least(wrong));
    std::fflush(stdout);
}

namespace {

// The owner signed in from home and from 3 shared addresses; a guesser who knows only the e-mail
// guesses from those 3 and 26 other addresses, each waiting out its Retry-After (0.25 s after a
// 503), while the owner at home signs in every 2 s with its device token and password, and with
// the password alone, and changes its password two thirds of the way.
void runSharedAddressAttack(char const* label, std::string const& url, int seconds)
{
    std::string const home = loopbackAddress(38, 0);
    std::string const email = "owner@example.org";
    std::mutex passwordMutex;
    std::string password = "owner-1";
    std::string token;
    {
        auto const first = startInstance(url);
        token = createAccount(first->frontEnd->port(), home, "owner-device", "Owner", "owner%40example.org", password)
                    .token;
        stopInstance(*first);
    }
    // Each of the owner's sign-ins was made on an earlier day, the first its instance checked: a
    // hash, which earns the address (one the service remembers earns nothing).
    for (int s = -1; s < 3; ++s) {
        auto const earlier = startInstance(url);
        std::string const from = s < 0 ? home : loopbackAddress(39, s);
        if (int const status =
                getFrom(earlier->frontEnd->port(), from, "/authenticate.xml", credentialsHeader(email, password)).status;
            status != 200)
            std::printf("owner's sign-in from %s: %d\n", from.c_str(), status);
        stopInstance(*earlier);
    }
    auto instance = startInstance(url);
    int const port = instance->frontEnd->port();
    auto const start = std::chrono::steady_clock::now();
    auto const end = start + std::chrono::seconds(seconds);
    std::vector<std::string> guessing;
    for (int g = 0; g < 3 + 26; ++g)
        guessing.push_back(g < 3 ? loopbackAddress(39, g) : loopbackAddress(40, g));
    PacedGuessers guessers(port, email, guessing, end);
    auto current = [&] {
        std::lock_guard lock(passwordMutex);
        return password;
    };
    int const tries = seconds / 2;
    std::map<int, size_t> withToken, alone;
    int changeStatus = 0;
    std::thread tokenOwner([&] {
        moveToPlayerCpus();
        for (int i = 0; i < tries; ++i) {
            std::this_thread::sleep_until(start + std::chrono::seconds(2 * i));
            ++withToken[getFrom(port, home, "/authenticate.xml", credentialsHeader(email, current(), token)).status];
        }
    });
    std::thread passwordOwner([&] {
        moveToPlayerCpus();
        for (int i = 0; i < tries; ++i) {
            std::this_thread::sleep_until(start + std::chrono::seconds(2 * i + 1));
            ++alone[getFrom(port, home, "/authenticate.xml", credentialsHeader(email, current())).status];
        }
    });
    std::thread changer([&] {
        moveToPlayerCpus();
        std::this_thread::sleep_until(start + std::chrono::seconds(seconds * 2 / 3));
        std::string const before = current();
        changeStatus = postFormFrom(port, home, "/accounts/owner-device/obfuscated_action_name_two",
                                    changeForm("owner%40example.org", "owner-2"), credentialsHeader(email, before))
                           .status;
        if (changeStatus == 200) {
            std::lock_guard lock(passwordMutex);
            password = "owner-2";
        }
    });
    tokenOwner.join();
    passwordOwner.join();
    changer.join();
    guessers.stop();
    stopInstance(*instance);
    std::printf("%-26s shared, %d s: guesses%s\n", label, seconds, statusCounts(guessers.answers()).c_str());
    std::printf("%-26s the owner at home: token and password %zu/%d%s; password alone %zu/%d%s; password change %d\n",
                "", answerCount(withToken, 200), tries, statusCounts(withToken).c_str(), answerCount(alone, 200), tries,
                statusCounts(alone).c_str(), changeStatus);
    std::fflush(stdout);
}

} // namespace

bool runAccountAttack(char const* label, std::string const& url, int seconds, std::string const& attack)
{
    if (attack == "shared") {
        runSharedAddressAttack(label, url, seconds);
        return true;
    }
    if (attack == "token-lock") {
        runTokenLock(label, url);
        return true;
    }
    if (attack == "creation-enumeration") {
        runCreationEnumeration(label, url);
        return true;
    }
    if (runForgottenHome(label, url, attack))
        return true;
    // KIND-created: the same with players made just before the attack; KIND-created-new-address:
    // their new computers sign in from addresses of their own, not the ones they made the
    // accounts from.
    std::string kindName = attack;
    auto const strip = [&kindName](std::string const& suffix) {
        bool const found = kindName.size() > suffix.size() && kindName.ends_with(suffix);
        if (found)
            kindName.resize(kindName.size() - suffix.size());
        return found;
    };
    bool const newAddress = strip("-new-address");
    bool const created = strip("-created");
    for (AttackKind const& kind : kAttackKinds)
        if (kindName == kind.name) {
            runFloodAttack(label, url, seconds, kind, created, newAddress);
            return true;
        }
    return false;
}
