#include "AccountAttackLoad.h"

#include "LoadInstance.h"
#include "RequestFrom.h"
#include "Service/Auth/Secrets.h"
#include "Service/Core/WebService.h"
#include "Service/FrontEnd/HttpFrontEnd.h"
#include "Service/Storage/Migrations.h"

#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace quelm::service;

namespace {

constexpr int kOthers = 40;
constexpr char const* kOthersPassword = "other-secret";
constexpr char const* kAttacker = "attacker@example.org";
constexpr char const* kAttackerDevice = "attacker-device";

std::string address(int block, int index)
{
    return "127." + std::to_string(block) + "." + std::to_string(index / 250) + "." + std::to_string(index % 250 + 1);
}

std::vector<std::pair<std::string, std::string>> credentials(std::string const& email, std::string const& password,
                                                              std::string const& token = "")
{
    std::vector<std::pair<std::string, std::string>> headers{
        httplib::make_basic_authentication_header(email, password)};
    if (!token.empty())
        headers.emplace_back("X-Quelm-Device-Token", token);
    return headers;
}

// The other players, written straight into the database with a hash that is quick to check (their
// sign-ins measure the wait for a slot, not the hash).
void seedOthers(Database& database)
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, kOthersPassword, std::strlen(kOthersPassword), crypto_pwhash_OPSLIMIT_MIN,
                              crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("cannot hash the players' password");
    auto connection = database.acquire();
    WriteTransaction transaction(*connection);
    for (int i = 1; i <= kOthers; ++i)
        connection->run("INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, "
                        "classification, created_at) VALUES (?, ?, ?, ?, ?, 1, 0)",
                        {"other-" + std::to_string(i), i % 2 == 1 ? tokenDigest("other-token-" + std::to_string(i)) : "",
                         "o" + std::to_string(i) + "@example.org", std::string(hash), "Other" + std::to_string(i)});
    transaction.commit();
}

std::string changeForm(std::string const& password)
{
    return "obfuscated_query_parameter_one=attacker%40example.org&obfuscated_query_parameter_two=" + password +
           "&obfuscated_query_parameter_three=attacker%40example.org";
}

struct Attacker
{
    std::string token;         // the device token it was given first
    std::string password;      // its password now
    bool replacedToken = false; // `token` was replaced since
};

// A new account made from `from`; its device token.
std::string createAccount(int port, std::string const& from, std::string const& device, std::string const& name,
                          std::string const& email, std::string const& password)
{
    TimedAnswer const created = postFormFrom(port, from, "/accounts.xml",
                                             "device_identifier=" + device + "&character_classification_id=1&name=" +
                                                 name + "&email=" + email + "&password=" + password);
    if (created.body.find("<was_account_saved>1<") == std::string::npos)
        throw std::runtime_error("cannot create the account " + name + " (" + std::to_string(created.status) + ")");
    auto const begin = created.body.find("<device_token>");
    auto const end = created.body.find("</device_token>");
    if (begin == std::string::npos || end == std::string::npos)
        throw std::runtime_error("no device token for " + name);
    return created.body.substr(begin + 14, end - begin - 14);
}

Attacker prepareAttacker(int port, bool primed, bool changed)
{
    Attacker attacker{createAccount(port, "127.0.0.1", kAttackerDevice, "Attacker", "attacker%40example.org",
                                    "own-secret-1"),
                      "own-secret-1"};
    if (primed)
        for (int s = 0; s < 64; ++s)
            if (int const status =
                    getFrom(port, address(24, s), "/authenticate.xml", credentials(kAttacker, attacker.password)).status;
                status != 200)
                std::printf("priming sign-in %d: %d\n", s, status);
    if (changed)
        for (char const* next : {"own-secret-2", "own-secret-3"}) {
            int const status = postFormFrom(port, address(31, 0),
                                            "/accounts/" + std::string(kAttackerDevice) + "/obfuscated_action_name_two",
                                            changeForm(next), credentials(kAttacker, attacker.password))
                                   .status;
            if (status != 200)
                std::printf("password change: %d\n", status);
            attacker.password = next;
            attacker.replacedToken = true;
        }
    return attacker;
}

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
                return getFrom(mPort, address(26, s), "/authenticate.xml",
                               credentials(kAttacker, guess(s, i), mAttacker.token))
                    .status;
            });
    }
    // The same from a new address every 5 guesses.
    void rotating(int threads)
    {
        for (int s = 0; s < threads; ++s)
            loop([this, s](int i) {
                int const n = mRotations++;
                return getFrom(mPort, address(28, n / 5), "/authenticate.xml",
                               credentials(kAttacker, guess(100 + s, i), mAttacker.token))
                    .status;
            });
    }
    // From the 64 addresses that signed in to its account; with the token it held before when
    // `withReplacedToken`.
    void primed(bool withReplacedToken)
    {
        for (int s = 0; s < 64; ++s)
            loop([this, s, withReplacedToken](int i) {
                return getFrom(mPort, address(24, s), "/authenticate.xml",
                               credentials(kAttacker, guess(200 + s, i), withReplacedToken ? mAttacker.token : ""))
                    .status;
            });
    }
    // Its password changed to itself, again and again, from one address.
    void changes(int threads)
    {
        for (int s = 0; s < threads; ++s)
            loop([this](int) {
                return postFormFrom(mPort, address(29, 0),
                                    "/accounts/" + std::string(kAttackerDevice) + "/obfuscated_action_name_two",
                                    changeForm(mAttacker.password), credentials(kAttacker, mAttacker.password))
                    .status;
            });
    }
    // New accounts, again and again, from one address.
    void creations(int threads)
    {
        for (int s = 0; s < threads; ++s)
            loop([this](int) {
                std::string const n = std::to_string(mCreations++);
                return postFormFrom(mPort, address(30, 0), "/accounts.xml",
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
        for (int s = 0; s < threads; ++s)
            loop([this, addresses, pauseAfterBusy, random = std::make_shared<std::mt19937>(s + 1)](int i) {
                int const victim = static_cast<int>((*random)() % (2 * kOthers));
                std::string const email = victim < kOthers ? "o" + std::to_string(victim + 1) + "@example.org"
                                                           : "nobody" + std::to_string((*random)()) + "@example.org";
                std::string const from =
                    addresses > 0 ? address(34, static_cast<int>((*random)() % static_cast<unsigned>(addresses)))
                                  : address(35, mRotations++ % 60000);
                int const status =
                    getFrom(mPort, from, "/authenticate.xml", credentials(email, guess(300, i))).status;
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
                int const status = postFormFrom(mPort, address(36, n / 5), "/accounts.xml",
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
                return getFrom(mPort, address(37, mRotations++ % 60000), "/authenticate.xml",
                               credentials(account.first, guess(400 + static_cast<int>(a), i), account.second))
                    .status;
            });
    }
    void stop()
    {
        mRunning.store(false);
        for (auto& thread : mThreads)
            if (thread.joinable())
                thread.join();
    }
    std::map<int, size_t> answers()
    {
        std::lock_guard lock(mMutex);
        return mAnswers;
    }

private:
    static std::string guess(int thread, int i) { return "guess-" + std::to_string(thread) + "-" + std::to_string(i); }
    void loop(std::function<int(int)> request)
    {
        mThreads.emplace_back([this, request = std::move(request)] {
            std::map<int, size_t> mine;
            for (int i = 0; mRunning.load(); ++i)
                if (int const status = request(i); status != 0)
                    ++mine[status];
            std::lock_guard lock(mMutex);
            for (auto const& [status, count] : mine)
                mAnswers[status] += count;
        });
    }

    int const mPort;
    Attacker const mAttacker;
    std::atomic<bool> mRunning{true};
    std::atomic<int> mRotations{0};
    std::atomic<int> mCreations{0};
    std::vector<std::thread> mThreads;
    std::mutex mMutex;
    std::map<int, size_t> mAnswers;
};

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
        std::string const from = address(32, i);
        old.push_back(getFrom(port, from, "/authenticate.xml", credentials(kAttacker, "own-secret-1", owner.token))
                          .milliseconds);
        old.push_back(getFrom(port, from, "/authenticate.xml", credentials(kAttacker, "own-secret-1", owner.token))
                          .milliseconds);
        wrong.push_back(getFrom(port, address(33, i), "/authenticate.xml",
                                credentials(kAttacker, "wrong-" + std::to_string(i), owner.token))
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
    std::string const home = address(38, 0);
    std::string const email = "owner@example.org";
    std::mutex passwordMutex;
    std::string password = "owner-1";
    std::string token;
    {
        auto const first = startInstance(url);
        token = createAccount(first->frontEnd->port(), home, "owner-device", "Owner", "owner%40example.org", password);
        stopInstance(*first);
    }
    // Each of the owner's sign-ins was made on an earlier day, the first its instance checked: a
    // hash, which earns the address (one the service remembers earns nothing).
    for (int s = -1; s < 3; ++s) {
        auto const earlier = startInstance(url);
        std::string const from = s < 0 ? home : address(39, s);
        if (int const status =
                getFrom(earlier->frontEnd->port(), from, "/authenticate.xml", credentials(email, password)).status;
            status != 200)
            std::printf("owner's sign-in from %s: %d\n", from.c_str(), status);
        stopInstance(*earlier);
    }
    auto instance = startInstance(url);
    int const port = instance->frontEnd->port();
    auto const start = std::chrono::steady_clock::now();
    auto const end = start + std::chrono::seconds(seconds);
    std::atomic<bool> guessing{true};
    std::mutex answersMutex;
    std::map<int, size_t> guesses;
    std::vector<std::thread> guessers;
    for (int g = 0; g < 3 + 26; ++g)
        guessers.emplace_back([&, g] {
            std::string const from = g < 3 ? address(39, g) : address(40, g);
            std::map<int, size_t> mine;
            for (int i = 0; guessing.load(); ++i) {
                TimedAnswer const answer = getFrom(port, from, "/authenticate.xml",
                                                   credentials(email, "guess-" + std::to_string(g) + "-" +
                                                                          std::to_string(i)));
                ++mine[answer.status];
                auto const pause = answer.status == 429   ? std::chrono::milliseconds(1000 * answer.retryAfterSeconds)
                                   : answer.status == 503 ? std::chrono::milliseconds(250)
                                                          : std::chrono::milliseconds(0);
                // Bounded by the run's end, in short steps so that it stops on time.
                auto const until = std::min(std::chrono::steady_clock::now() + pause, end);
                while (guessing.load() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            std::lock_guard lock(answersMutex);
            for (auto const& [status, count] : mine)
                guesses[status] += count;
        });
    auto current = [&] {
        std::lock_guard lock(passwordMutex);
        return password;
    };
    int const tries = seconds / 2;
    std::map<int, size_t> withToken, alone;
    int changeStatus = 0;
    std::thread tokenOwner([&] {
        for (int i = 0; i < tries; ++i) {
            std::this_thread::sleep_until(start + std::chrono::seconds(2 * i));
            ++withToken[getFrom(port, home, "/authenticate.xml", credentials(email, current(), token)).status];
        }
    });
    std::thread passwordOwner([&] {
        for (int i = 0; i < tries; ++i) {
            std::this_thread::sleep_until(start + std::chrono::seconds(2 * i + 1));
            ++alone[getFrom(port, home, "/authenticate.xml", credentials(email, current())).status];
        }
    });
    std::thread changer([&] {
        std::this_thread::sleep_until(start + std::chrono::seconds(seconds * 2 / 3));
        std::string const before = current();
        changeStatus = postFormFrom(port, home, "/accounts/owner-device/obfuscated_action_name_two",
                                    "obfuscated_query_parameter_one=owner%40example.org&obfuscated_query_parameter_two="
                                    "owner-2&obfuscated_query_parameter_three=owner%40example.org",
                                    credentials(email, before))
                           .status;
        if (changeStatus == 200) {
            std::lock_guard lock(passwordMutex);
            password = "owner-2";
        }
    });
    tokenOwner.join();
    passwordOwner.join();
    changer.join();
    guessing.store(false);
    for (auto& thread : guessers)
        thread.join();
    stopInstance(*instance);
    auto accepted = [](std::map<int, size_t> const& answers) { return answers.count(200) ? answers.at(200) : 0; };
    std::printf("%-26s shared, %d s: guesses%s\n", label, seconds, statusCounts(guesses).c_str());
    std::printf("%-26s the owner at home: token and password %zu/%d%s; password alone %zu/%d%s; password change %d\n",
                "", accepted(withToken), tries, statusCounts(withToken).c_str(), accepted(alone), tries,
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
    bool const known = attack == "own-token" || attack == "rotating" || attack == "primed" || attack == "changed" ||
                       attack == "changes" || attack == "creations" || attack == "mix" || attack == "pool" ||
                       attack == "pool-no-pause" || attack == "pool-fresh" || attack == "pool-creations" ||
                       attack == "own-accounts" || attack == "pool-mix";
    if (!known)
        return false;
    auto instance = startInstance(url);
    seedOthers(instance->service->database());
    int const port = instance->frontEnd->port();
    // 128 attacker accounts made from 64 addresses, for own-accounts.
    std::vector<std::pair<std::string, std::string>> ownAccounts;
    if (attack == "own-accounts" || attack == "pool-mix")
        for (int a = 0; a < 128; ++a) {
            std::string const n = std::to_string(a);
            ownAccounts.emplace_back("sprayer" + n + "@example.org",
                                     createAccount(port, address(41, a / 2), "sprayer-" + n, "Sprayer" + n,
                                                   "sprayer" + n + "%40example.org", "sprayer-secret"));
        }
    bool const primed = attack == "primed" || attack == "changed" || attack == "mix";
    bool const changed = attack == "changed" || attack == "mix";
    Attacker const attacker = prepareAttacker(port, primed, changed);

    Attack running(port, attacker);
    if (attack == "own-token")
        running.ownToken(256);
    if (attack == "mix")
        running.ownToken(64);
    if (attack == "rotating" || attack == "mix")
        running.rotating(16);
    if (attack == "primed")
        running.primed(false);
    if (attack == "changed" || attack == "mix")
        running.primed(true);
    if (attack == "changes" || attack == "mix")
        running.changes(16);
    if (attack == "creations" || attack == "mix")
        running.creations(16);
    if (attack == "pool" || attack == "pool-mix")
        running.pool(64, 256, true);
    if (attack == "pool-no-pause")
        running.pool(64, 256, false);
    if (attack == "pool-fresh")
        running.pool(64, 0, true);
    if (attack == "pool-creations" || attack == "pool-mix")
        running.creationsFromPool(64);
    if (attack == "own-accounts" || attack == "pool-mix")
        running.ownAccountsFromNewAddresses(ownAccounts);
    // The attack fills the slots and their queues first.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    auto const start = std::chrono::steady_clock::now();
    std::mutex mutex;
    std::map<int, size_t> withToken, newComputer;
    std::vector<double> times;
    std::vector<std::thread> others;
    for (int i = 1; i <= kOthers; ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(int64_t{seconds} * 1000 * (i - 1) / kOthers));
        others.emplace_back([&, i] {
            bool const token = i % 2 == 1;
            TimedAnswer const answer =
                getFrom(port, address(25, i), "/authenticate.xml",
                        credentials("o" + std::to_string(i) + "@example.org", kOthersPassword,
                                    token ? "other-token-" + std::to_string(i) : std::string()));
            std::lock_guard lock(mutex);
            ++(token ? withToken : newComputer)[answer.status];
            times.push_back(answer.milliseconds);
        });
    }
    for (auto& thread : others)
        thread.join();
    std::this_thread::sleep_until(start + std::chrono::seconds(seconds));
    running.stop();
    stopInstance(*instance);

    auto succeeded = [](std::map<int, size_t> const& answers) { return answers.count(200) ? answers.at(200) : 0; };
    size_t const accepted = succeeded(withToken) + succeeded(newComputer);
    std::sort(times.begin(), times.end());
    std::printf("%-26s %s, %d s: attack answers%s\n", label, attack.c_str(), seconds,
                statusCounts(running.answers()).c_str());
    std::printf("%-26s others' first sign-ins: %zu of %d (%.1f%%); with token %zu/%d%s; new computer %zu/%d%s; "
                "p50 %.0f ms, p99 %.0f ms\n",
                "", accepted, kOthers, 100.0 * static_cast<double>(accepted) / kOthers, succeeded(withToken),
                kOthers / 2, statusCounts(withToken).c_str(), succeeded(newComputer), kOthers / 2,
                statusCounts(newComputer).c_str(), times.empty() ? 0.0 : times[times.size() / 2],
                times.empty() ? 0.0 : times[std::min(times.size() - 1, times.size() * 99 / 100)]);
    std::fflush(stdout);
    return true;
}
