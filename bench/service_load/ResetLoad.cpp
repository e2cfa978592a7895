/*
 * Measures forgotten-password requests against a service run in this process, whose mail goes to a
 * local SMTP catcher with a settable delay. Both runs seed numbered victim accounts, start the
 * front end on a free port, point the mail settings at the catcher and then send requests from
 * many loopback addresses. runResetLoad() compares public reads and answer times before, during
 * and after a burst; runResetFlood() times one player's mail behind a flood. The account numbers
 * tie it together: the seeding, the requests and the checks build the same e-mail from a number.
 */
#include "ResetLoad.h"

#include "RequestFrom.h"
#include "Service/Core/WebService.h"
#include "Service/FrontEnd/HttpFrontEnd.h"
#include "Service/Mail/PasswordResetMail.h"
#include "Service/Storage/Migrations.h"
#include "support/service/SmtpCatcher.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace quelm::service;

namespace {

// The seeding in runResetLoad() is worked out from these numbers, so a larger burst or more
// classifier runs get their accounts without another change.
constexpr int kBurst = 80;
constexpr int kReaders = 4;
constexpr int kClassifierRuns = 3;
constexpr int kClassifierRequests = 200;

// Sorts a copy, so the caller's order stays. The index is held to the last element: of 80 values,
// 0.5 takes index 40 and 1.0 takes index 79, the maximum. No values give 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

void seedAccounts(Database& database, int count)
{
    auto connection = database.acquire();
    WriteTransaction transaction(*connection);
    for (int i = 1; i <= count; ++i)
        connection->run("INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, "
                        "created_at) VALUES (?, '', ?, '', ?, 0)",
                        {"victim-device-" + std::to_string(i), "victim" + std::to_string(i) + "@example.org",
                         "Victim" + std::to_string(i)});
    transaction.commit();
}

// Escapes the "@" and nothing else, which is enough for the letters, digits, dots and hyphens of
// the addresses made here. Another special character in an e-mail would need its own escape.
TimedAnswer forgot(int port, std::string const& from, std::string const& email)
{
    std::string body = "email=";
    for (char c : email)
        body += c == '@' ? std::string("%40") : std::string(1, c);
    return postFormFrom(port, from, "/accounts/x/forgot", body);
}

// The block keeps the groups of clients apart within a run: 1 for the burst, 2 for the readers, 3
// for the classifier, 4 for the flood and 5 for the waiting player. The last number wraps after
// 250, so n = 250 gives .1 again.
std::string readerAddress(int block, int n) { return "127.0." + std::to_string(block) + "." + std::to_string(1 + n % 250); }

// Public reads from `kReaders` clients until `stop`; their latencies.
std::vector<double> readUntil(int port, std::atomic<bool> const& stop, int requestsEach = 0)
{
    // One list for each reader, made before the threads start, so that they can append without a
    // lock. The lists are merged after the joins.
    std::vector<std::vector<double>> each(kReaders);
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r)
        readers.emplace_back([&, r] {
            // A non-zero `requestsEach` decides the end by itself and `stop` is not looked at;
            // with 0 the reader goes on until `stop` is set.
            for (int i = 0; requestsEach ? i < requestsEach : !stop.load(); ++i)
                each[r].push_back(getFrom(port, readerAddress(2, r), "/characters/1.xml", {}).milliseconds);
        });
    for (std::thread& reader : readers)
        reader.join();
    std::vector<double> all;
    for (auto const& list : each)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

void printReads(char const* label, char const* when, std::vector<double> const& reads)
{
    std::printf("%-26s reads %-22s %5zu: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", label, when, reads.size(),
                percentile(reads, 0.5), percentile(reads, 0.99), percentile(reads, 1.0));
}

// Accuracy of "known when slower than t" on `test`, with t chosen as best on `train`.
double thresholdAccuracy(std::vector<std::pair<double, bool>> const& train,
                         std::vector<std::pair<double, bool>> const& test)
{
    // The share of samples for which "slower than t" agrees with whether the address was known.
    auto accuracy = [](std::vector<std::pair<double, bool>> const& samples, double t) {
        size_t right = 0;
        for (auto const& [ms, known] : samples)
            right += (ms > t) == known;
        return static_cast<double>(right) / static_cast<double>(samples.size());
    };
    // Either direction: a classifier may as well find known answers faster.
    double best = 0;
    double bestThreshold = 0;
    bool slowerIsKnown = true;
    // The times measured in `train` are the candidate thresholds; one between two of them would
    // split the samples no differently.
    for (auto const& [t, known] : train) {
        (void)known;
        double const a = accuracy(train, t);
        // A rule that is right in 10% of cases is right in 90% when turned round, so the better of
        // the two directions counts and is remembered for the test.
        if (std::max(a, 1 - a) > best) {
            best = std::max(a, 1 - a);
            bestThreshold = t;
            slowerIsKnown = a >= 1 - a;
        }
    }
    // The threshold and the direction both stay as chosen on `train`. Choosing the direction again
    // on `test` would lift every result to at least one half, even by chance.
    double const a = accuracy(test, bestThreshold);
    return slowerIsKnown ? a : 1 - a;
}

// Alternating known and unknown addresses, one at a time from one address each; known accounts
// from `firstAccount` on, each asked for once.
void classify(char const* label, char const* when, int port, int firstAccount)
{
    for (int run = 0; run < kClassifierRuns; ++run) {
        std::vector<std::pair<double, bool>> samples;
        for (int i = 0; i < kClassifierRequests; ++i) {
            bool const known = i % 2 == 0;
            // Every second request takes the next account, 100 in a run: run 1 with i = 4 asks for
            // firstAccount + 102. One call thus uses 300 accounts in a row, which the seeding must
            // cover.
            int const account = firstAccount + run * kClassifierRequests / 2 + i / 2;
            std::string const email = known ? "victim" + std::to_string(account) + "@example.org"
                                            : "nobody" + std::to_string(firstAccount) + "-" + std::to_string(run) +
                                                  "-" + std::to_string(i) + "@example.org";
            samples.emplace_back(forgot(port, readerAddress(3, i), email).milliseconds, known);
        }
        std::vector<double> knownTimes, unknownTimes;
        // Known and unknown alternate, so the first 100 samples hold 50 of both, and so do the
        // last 100.
        std::vector<std::pair<double, bool>> firstHalf(samples.begin(), samples.begin() + kClassifierRequests / 2);
        std::vector<std::pair<double, bool>> secondHalf(samples.begin() + kClassifierRequests / 2, samples.end());
        for (auto const& [ms, known] : samples)
            (known ? knownTimes : unknownTimes).push_back(ms);
        // The held-out figure is the mean of training on either half and testing on the other. The
        // in-sample figure tests on the samples it was trained on, so it cannot fall below 50% and
        // reads higher than a real guesser would do.
        std::printf("%-26s %s, classifier run %d: median known %.3f ms, unknown %.3f ms; p90 known %.3f, unknown "
                    "%.3f; accuracy on held-out half %.0f%% (trained on the other), best in-sample %.0f%%\n",
                    label, when, run + 1, percentile(knownTimes, 0.5), percentile(unknownTimes, 0.5),
                    percentile(knownTimes, 0.9), percentile(unknownTimes, 0.9),
                    100 * (thresholdAccuracy(firstHalf, secondHalf) + thresholdAccuracy(secondHalf, firstHalf)) / 2,
                    100 * thresholdAccuracy(samples, samples));
    }
}

} // namespace

void runResetFlood(char const* label, std::string const& url)
{
    // The division is rounded up, so that no account is asked for more often than its mail limit
    // allows: 64 x 20 = 1,280 requests at 3 mails an account need 427 accounts.
    constexpr int kAddresses = 64;
    constexpr int kFloodAccounts =
        (kAddresses * static_cast<int>(PasswordResetSettings::kDefaultResetRequestsPerAddress) +
         kMaxPasswordResetMailsPerLifetime - 1) /
        kMaxPasswordResetMailsPerLifetime;
    auto database = openDatabase(url);
    migrate(*database);
    // The flood's accounts first, then the player's.
    seedAccounts(*database, kFloodAccounts + 1);
    std::string const player = "victim" + std::to_string(kFloodAccounts + 1) + "@example.org";
    quelm::test::SmtpCatcher catcher;
    // Set before any request is sent, so that the first flood message already takes its second.
    catcher.delayMessages(std::chrono::seconds(1));
    auto service = std::make_unique<WebService>(std::move(database));
    HttpFrontEnd frontEnd(*service, HttpLimits{});
    if (frontEnd.bind(ListenAddress{"127.0.0.1", 0}, "", "") != HttpFrontEnd::StartResult::Listening) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return;
    }
    int const port = frontEnd.port();
    // serve() holds its thread while requests are answered, so it gets one of its own; stop() and
    // the join below end it.
    std::thread serving([&] { frontEnd.serve(); });
    // Every limit at its default: 20 requests an hour per address, 3 mails an hour per account,
    // 60 mails a minute.
    PasswordResetSettings settings;
    settings.relay = MailRelaySettings{catcher.url(), "noreply@quelm.test", "", ""};
    // The reset links need the port, which is known only after bind() was given port 0, so the
    // settings are made here and not before the start.
    settings.publicAddress = "http://127.0.0.1:" + std::to_string(port) + "/";
    service->setPasswordResetSettings(settings);

    // Each address asks its 20, every account is asked for three times: the most mail the limits
    // let 64 addresses queue.
    auto const start = std::chrono::steady_clock::now();
    std::atomic<int> accepted{0};
    std::vector<std::thread> flooders;
    for (int a = 0; a < kAddresses; ++a)
        flooders.emplace_back([&, a] {
            for (int i = 0; i < static_cast<int>(PasswordResetSettings::kDefaultResetRequestsPerAddress); ++i) {
                // Numbers the requests through all addresses: address 2 at i = 5 has n = 45 and
                // asks for victim46. Taken modulo the account count, this spreads the requests
                // evenly.
                int const n = a * static_cast<int>(PasswordResetSettings::kDefaultResetRequestsPerAddress) + i;
                if (forgot(port, readerAddress(4, a), "victim" + std::to_string(1 + n % kFloodAccounts) + "@example.org")
                        .status == 200)
                    ++accepted;
            }
        });
    for (std::thread& flooder : flooders)
        flooder.join();
    double const flooded = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The player asks once the first minute's mail has gone out: the ceiling is spent and the
    // outbox holds the rest of the flood.
    while (catcher.count() < settings.mailsPerMinute)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The clock starts before the request is sent, so the wait includes the answer itself. The
    // mailbox is polled every 20 ms, which bounds how finely the wait is measured.
    auto const asked = std::chrono::steady_clock::now();
    TimedAnswer const answer = forgot(port, readerAddress(5, 0), player);
    auto const hasPlayer = [&] {
        for (auto const& mail : catcher.mails())
            if (!mail.recipients.empty() && mail.recipients[0] == player)
                return true;
        return false;
    };
    while (!hasPlayer())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double const waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    size_t const before = catcher.count();
    // Counted after the player's mail has arrived. One row is taken off below for the player and
    // one minute's worth for the mail that went before: 1,281 rows would leave 1,220 ahead, about
    // 20 minutes at 60 a minute.
    int64_t const queued = service->database().acquire()->run("SELECT COUNT(*) FROM mail_outbox").integer(0, 0);
    std::printf("%-26s %d addresses x %zu requests (%d accepted, posted in %.1f s), relay 1 s a message, %zu mails "
                "a minute: %lld messages queued\n",
                label, kAddresses, PasswordResetSettings::kDefaultResetRequestsPerAddress, accepted.load(), flooded,
                settings.mailsPerMinute, static_cast<long long>(queued));
    // Served in the order of asking, every flood message still unsent would have gone first.
    long long const aheadInOrder = static_cast<long long>(queued) - 1 - static_cast<long long>(settings.mailsPerMinute);
    std::printf("%-26s a player asking after the first minute's mail (answer %d) got it %.1f s later, %zu mails out "
                "by then; in the order of asking %lld would have gone first (about %.0f min at the ceiling)\n",
                label, answer.status, waited, before, aheadInOrder,
                static_cast<double>(aheadInOrder) / static_cast<double>(settings.mailsPerMinute));
    // The serving thread answers from the service, so it must have ended before the service is
    // destroyed.
    frontEnd.stop();
    serving.join();
    service.reset();
}

void runResetLoad(char const* label, std::string const& url, double relaySeconds)
{
    auto database = openDatabase(url);
    migrate(*database);
    // 80 + 2 x 3 x 200 / 2 = 680 accounts: 1 to 80 for the burst, 81 to 380 for the first
    // classify() and 381 to 680 for the second. No account is asked for twice.
    seedAccounts(*database, kBurst + 2 * kClassifierRuns * kClassifierRequests / 2);
    quelm::test::SmtpCatcher catcher;
    auto service = std::make_unique<WebService>(std::move(database));
    HttpFrontEnd frontEnd(*service, HttpLimits{});
    if (frontEnd.bind(ListenAddress{"127.0.0.1", 0}, "", "") != HttpFrontEnd::StartResult::Listening) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return;
    }
    int const port = frontEnd.port();
    std::thread serving([&] { frontEnd.serve(); });
    PasswordResetSettings settings;
    settings.relay = MailRelaySettings{catcher.url(), "noreply@quelm.test", "", ""};
    settings.publicAddress = "http://127.0.0.1:" + std::to_string(port) + "/";
    // The classifier uses the same 200 addresses in all its runs; these high limits keep refusals
    // and a mail ceiling out of the measured times.
    settings.requestsPerAddressPerHour = 1000000;
    settings.mailsPerMinute = 1000000;
    service->setPasswordResetSettings(settings);

    std::atomic<bool> stop{false};
    readUntil(port, stop, 100); // warm-up
    // The baseline: 4 readers with 500 requests each and no resets running, to compare with the
    // reads during the burst.
    printReads(label, "alone", readUntil(port, stop, 500));

    // With a relay that takes mail at once, the sender works off each request while the next is
    // asked: its look-ups and links run beside the requests.
    classify(label, "relay at once", port, kBurst + 1);
    // One mail for each known address asked for, 300 in all. Waiting for them empties the relay's
    // work before the delay is set, and the number is taken off again when the burst's mails are
    // counted.
    size_t const classified = kClassifierRuns * kClassifierRequests / 2;
    while (catcher.count() < classified)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    catcher.delayMessages(std::chrono::milliseconds(static_cast<int64_t>(relaySeconds * 1000)));

    // 80 resets at once, each from an address of its own, while the readers go on.
    std::vector<double> resets(kBurst);
    std::vector<int> codes(kBurst);
    std::vector<double> reads;
    // `reads` belongs to this thread until reading.join(); it must not be looked at earlier.
    std::thread reading([&] { reads = readUntil(port, stop); });
    std::atomic<int> ready{0};
    std::vector<std::thread> burst;
    for (int i = 0; i < kBurst; ++i)
        burst.emplace_back([&, i] {
            // Each thread reports in and spins until all 80 have, so that the requests start
            // together and not as fast as threads can be made.
            ++ready;
            while (ready.load() < kBurst)
                std::this_thread::yield();
            TimedAnswer const answer = forgot(port, readerAddress(1, i), "victim" + std::to_string(i + 1) + "@example.org");
            resets[static_cast<size_t>(i)] = answer.milliseconds;
            codes[static_cast<size_t>(i)] = answer.status;
        });
    for (std::thread& t : burst)
        t.join();
    // The relay is still on the first messages: go on reading a while with the outbox full.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Ends the readers, which were started without a request count and would otherwise run on.
    stop = true;
    reading.join();
    std::map<int, int> statuses;
    for (int code : codes)
        ++statuses[code];
    for (auto const& [code, count] : statuses)
        std::printf("%-26s reset answers %d: %d\n", label, code, count);
    std::printf("%-26s %d resets at once, relay %.0f s a message: answered in p50 %.2f ms, max %.2f ms; "
                "mails sent meanwhile %zu\n",
                label, kBurst, relaySeconds, percentile(resets, 0.5), percentile(resets, 1.0),
                catcher.count() - classified);
    printReads(label, "during the resets", reads);

    // With the outbox full and the relay busy on it, the sender mostly waits on the relay.
    classify(label, "relay busy", port, kBurst + 1 + kClassifierRuns * kClassifierRequests / 2);
    // Printed while the relay is still slow, so it shows how little of the queued mail has gone
    // out and is no count of the requests.
    std::printf("%-26s mails the relay took by the end: %zu\n", label, catcher.count());
    frontEnd.stop();
    serving.join();
    service.reset();
}
