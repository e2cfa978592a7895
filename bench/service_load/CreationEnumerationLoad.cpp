/*
 * Measures how far the answers to account creation reveal which e-mails already have an account.
 * It seeds an instance with taken e-mails, mixes them with free ones and tries to create an
 * account for each from a single address, on a few threads. Answers are then grouped by kind, and
 * an e-mail counts as told apart when its kind of answer went to no e-mail of the other sort.
 */
#include "CreationEnumerationLoad.h"

#include "AttackClients.h"
#include "LoadInstance.h"
#include "PlayerCpus.h"
#include "RequestFrom.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kTaken = 1000;
constexpr int kFree = 1000;
constexpr int kAtOnce = 4;

struct Probe
{
    std::string email;
    bool taken = false;
    // What the answer said: its status and, for a 200, whether it saved and the e-mail's code.
    std::string answer;
};

// Reduces a reply to the parts that are compared. Outside 200 the status alone counts, so all 429
// replies are one kind whatever their bodies say.
std::string answerKind(TimedAnswer const& answer)
{
    if (answer.status != 200)
        return std::to_string(answer.status);
    return "200 saved " + replyElement(answer.body, "was_account_saved") + " email code " +
           replyElement(answer.body, "email_status_code");
}

} // namespace

void runCreationEnumeration(char const* label, std::string const& url)
{
    auto instance = startInstance(url);
    int const port = instance->frontEnd->port();
    std::vector<SeededAccount> accounts;
    std::vector<Probe> probes;
    for (int i = 0; i < kTaken; ++i) {
        std::string const email = "taken" + std::to_string(i) + "@example.org";
        accounts.push_back({"taken-" + std::to_string(i), email, "Taken" + std::to_string(i), {}});
        probes.push_back({email, true, {}});
    }
    for (int i = 0; i < kFree; ++i)
        probes.push_back({"free" + std::to_string(i) + "@example.org", false, {}});
    // Written straight into the database, so the setup sends no creation requests of its own
    // before the timed run.
    seedAccounts(instance->service->database(), accounts, "taken-secret");
    // Mixed so that a change in the answers partway through the run falls on both sorts, not just
    // on the free e-mails at the end of the list. The fixed seed repeats the order from run to
    // run.
    std::shuffle(probes.begin(), probes.end(), std::mt19937(7));

    std::string const from = loopbackAddress(48, 0);
    std::atomic<size_t> next{0};
    auto const start = std::chrono::steady_clock::now();
    std::vector<std::thread> askers;
    for (int a = 0; a < kAtOnce; ++a)
        askers.emplace_back([&] {
            moveToPlayerCpus();
            // The atomic counter hands each index to one thread, and a thread writes only that
            // probe's answer, so the vector needs no lock.
            for (size_t n = next++; n < probes.size(); n = next++) {
                std::string email = probes[n].email;
                email.replace(email.find('@'), 1, "%40");
                probes[n].answer = answerKind(postFormFrom(port, from, "/accounts.xml",
                                                           "device_identifier=enum-" + std::to_string(n) +
                                                               "&character_classification_id=1&name=Enum" +
                                                               std::to_string(n) + "&email=" + email +
                                                               "&password=enum-secret"));
            }
        });
    // The answers may be read only after these joins, and the measured time includes the slowest
    // thread.
    for (auto& asker : askers)
        asker.join();
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stopInstance(*instance);

    // Each answer: how many taken and free e-mails got it.
    std::map<std::string, std::pair<size_t, size_t>> kinds;
    // A kind seen for the first time starts at zero for both counts.
    for (Probe const& probe : probes)
        ++(probe.taken ? kinds[probe.answer].first : kinds[probe.answer].second);
    size_t toldApart = 0;
    for (Probe const& probe : probes) {
        // With 990 taken and 0 free in a kind, all 990 are told apart; a single free e-mail in it
        // brings that to none. This needs the complete counts, hence the second pass.
        auto const& [taken, free] = kinds[probe.answer];
        toldApart += (probe.taken ? free : taken) == 0 ? 1 : 0;
    }
    // The rate divides the e-mails told apart, not the requests sent, by the elapsed time.
    std::printf("%-26s creation-enumeration: %zu e-mails (%d taken) from one address in %.2f s: %zu told apart "
                "(%.0f a second)\n",
                label, probes.size(), kTaken, seconds, toldApart, static_cast<double>(toldApart) / seconds);
    for (auto const& [answer, counts] : kinds)
        std::printf("%-26s answer \"%s\": %zu taken, %zu free\n", "", answer.c_str(), counts.first, counts.second);
    std::printf("%-26s (IPv6 /64: not run, the loopback holds ::1 only)\n", "");
    std::fflush(stdout);
}
