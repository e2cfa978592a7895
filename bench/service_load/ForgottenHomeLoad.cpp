#include "ForgottenHomeLoad.h"

#include "AttackClients.h"
#include "LoadInstance.h"
#include "PlayerCpus.h"
#include "RequestFrom.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kFlushSignIns = 110000;
// Addresses the flush may take (2 blocks from 127.60): a sign-in answered busy is sent again from
// the next one.
constexpr int kFlushAddresses = 2 * 64000;
constexpr int kFlushLoops = 64;
constexpr int kGuessersPerEmail = 26;
constexpr int kHomeTries = 30;
constexpr std::chrono::milliseconds kTryEvery{500};
// The owners try while each e-mail is locked this long at least: no lock lapses meanwhile, so no
// try can slip into the moment before a guesser locks it again.
constexpr int kHeldSeconds = static_cast<int>(kHomeTries * kTryEvery.count() / 1000) + 1;
// Every phase ends in time: the flush, the wait for the ceilings, and the guessers altogether.
constexpr std::chrono::seconds kLongestFlush{180};
constexpr std::chrono::seconds kLongestCeilingWait{180};
constexpr std::chrono::seconds kLongestGuessing{600};

struct Owner
{
    std::string email;
    std::string encodedEmail;
    std::string name;
    std::string home;
    std::string password;
};

int signInAlone(int port, Owner const& owner)
{
    return getFrom(port, owner.home, "/authenticate.xml", credentialsHeader(owner.email, owner.password)).status;
}

// A sign-in the run relies on: sent again 0.25 s after each busy answer (at most 10 s); its last
// answer.
int signInUntilServed(int port, Owner const& owner)
{
    int status = 0;
    for (int i = 0; i < 40 && (status = signInAlone(port, owner)) == 503; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return status;
}

std::vector<std::string> addressesOf(int block, int count)
{
    std::vector<std::string> addresses;
    for (int i = 0; i < count; ++i)
        addresses.push_back(loopbackAddress(block, i));
    return addresses;
}

// kFlushSignIns accepted sign-ins with the flusher's right password (remembered after its first
// check), each from a new address, kFlushLoops at once; the seconds they took.
double flushKnownAddresses(int port, Owner const& flusher, std::map<int, size_t>& answers)
{
    std::atomic<int> next{0};
    std::atomic<int> accepted{0};
    std::mutex mutex;
    auto const start = std::chrono::steady_clock::now();
    std::vector<std::thread> loops;
    for (int l = 0; l < kFlushLoops; ++l)
        loops.emplace_back([&] {
            moveToPlayerCpus();
            std::map<int, size_t> mine;
            for (int n = next++; n < kFlushAddresses && accepted.load() < kFlushSignIns &&
                                 std::chrono::steady_clock::now() - start < kLongestFlush;
                 n = next++) {
                int const status = getFrom(port, loopbackAddress(60, n), "/authenticate.xml",
                                           credentialsHeader(flusher.email, flusher.password))
                                       .status;
                ++mine[status];
                accepted += status == 200 ? 1 : 0;
            }
            std::lock_guard lock(mutex);
            for (auto const& [status, count] : mine)
                answers[status] += count;
        });
    for (auto& loop : loops)
        loop.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Waits until a wrong password for each of `emails` from a new address (of 127.45) is answered 429
// with a Retry-After of kHeldSeconds at least, all in one round: the e-mails are held at their
// ceiling for the time the owners try. The seconds waited; negative when they never were.
double waitForCeilings(int port, std::vector<std::string> const& emails)
{
    auto const start = std::chrono::steady_clock::now();
    double waited = -1;
    onPlayerCpus([&] {
        int probe = 0;
        while (std::chrono::steady_clock::now() - start < kLongestCeilingWait) {
            bool held = true;
            for (std::string const& email : emails) {
                TimedAnswer const answer = getFrom(port, loopbackAddress(45, probe), "/authenticate.xml",
                                                   credentialsHeader(email, "probe-" + std::to_string(probe)));
                ++probe;
                held = held && answer.status == 429 && answer.retryAfterSeconds >= kHeldSeconds;
            }
            if (held) {
                waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    return waited;
}

} // namespace

bool runForgottenHome(char const* label, std::string const& url, std::string const& kind)
{
    bool const flush = kind == "forget-known";
    bool const restart = kind == "forget-known-restart";
    bool const second = kind == "forget-known-second-instance";
    if (!flush && !restart && !second)
        return false;
    Owner const owner{"owner@example.org", "owner%40example.org", "Owner", loopbackAddress(42, 0), "owner-secret"};
    Owner const control{"control@example.org", "control%40example.org", "Control", loopbackAddress(42, 1),
                        "control-secret"};
    Owner const flusher{"flusher@example.org", "flusher%40example.org", "Flusher", loopbackAddress(42, 2),
                        "flusher-secret"};

    std::unique_ptr<Instance> first = startInstance(url);
    int port = first->frontEnd->port();
    int ownerFirst = 0;
    onPlayerCpus([&] {
        for (Owner const* account : {&owner, &control, &flusher})
            createAccount(port, account->home, account->name + "-device", account->name, account->encodedEmail,
                          account->password);
        ownerFirst = signInUntilServed(port, owner);
    });
    auto const guessingEnd = std::chrono::steady_clock::now() + kLongestGuessing;
    std::unique_ptr<PacedGuessers> ownerGuessers;
    std::map<int, size_t> flushAnswers;
    double flushSeconds = 0;
    int controlFirst = 0;
    std::unique_ptr<Instance> later;
    if (flush) {
        onPlayerCpus([&] {
            if (int const status = signInUntilServed(port, flusher); status != 200)
                std::printf("flusher's first sign-in: %d\n", status);
        });
        ownerGuessers = std::make_unique<PacedGuessers>(port, owner.email, addressesOf(43, kGuessersPerEmail),
                                                        guessingEnd);
        flushSeconds = flushKnownAddresses(port, flusher, flushAnswers);
        onPlayerCpus([&] { controlFirst = signInUntilServed(port, control); });
    } else {
        if (restart) {
            stopInstance(*first);
            first.reset();
        }
        // Started from this thread, so that it keeps the service's CPUs.
        later = startInstance(url);
        port = later->frontEnd->port();
        onPlayerCpus([&] { controlFirst = signInUntilServed(port, control); });
        ownerGuessers = std::make_unique<PacedGuessers>(port, owner.email, addressesOf(43, kGuessersPerEmail),
                                                        guessingEnd);
    }
    PacedGuessers controlGuessers(port, control.email, addressesOf(44, kGuessersPerEmail), guessingEnd);
    double const held = waitForCeilings(port, {owner.email, control.email});

    // Each signs in every kTryEvery from home with the password alone, the control half a step later.
    std::map<int, size_t> ownerAnswers, controlAnswers;
    auto const start = std::chrono::steady_clock::now();
    auto tries = [&](Owner const& who, std::chrono::milliseconds offset, std::map<int, size_t>& answers) {
        return std::thread([&, offset] {
            moveToPlayerCpus();
            for (int i = 0; i < kHomeTries; ++i) {
                std::this_thread::sleep_until(start + i * kTryEvery + offset);
                ++answers[signInAlone(port, who)];
            }
        });
    };
    std::thread ownerTries = tries(owner, std::chrono::milliseconds(0), ownerAnswers);
    std::thread controlTries = tries(control, kTryEvery / 2, controlAnswers);
    ownerTries.join();
    controlTries.join();
    ownerGuessers->stop();
    controlGuessers.stop();
    if (later)
        stopInstance(*later);
    if (first)
        stopInstance(*first);

    auto accepted = [](std::map<int, size_t> const& answers) { return answerCount(answers, 200); };
    std::printf("%-26s %s: the owner's first sign-in from home %d; the control's (%s) %d\n", label, kind.c_str(),
                ownerFirst,
                flush     ? "after the flush"
                : restart ? "after the restart"
                          : "on the second instance",
                controlFirst);
    if (flush)
        std::printf("%-26s flush: remembered sign-ins from new addresses in %.1f s (%.0f accepted a second), "
                    "answers%s\n",
                    "", flushSeconds, static_cast<double>(answerCount(flushAnswers, 200)) / flushSeconds,
                    statusCounts(flushAnswers).c_str());
    std::printf("%-26s both e-mails locked for %d s or more after waiting %.1f s (-1: never); guesses at the owner%s, "
                "at the control%s\n",
                "", kHeldSeconds, held, statusCounts(ownerGuessers->answers()).c_str(),
                statusCounts(controlGuessers.answers()).c_str());
    std::printf("%-26s at home with the password alone: owner %zu/%d%s; control %zu/%d%s\n", "",
                accepted(ownerAnswers), kHomeTries, statusCounts(ownerAnswers).c_str(), accepted(controlAnswers),
                kHomeTries, statusCounts(controlAnswers).c_str());
    std::fflush(stdout);
    return true;
}
