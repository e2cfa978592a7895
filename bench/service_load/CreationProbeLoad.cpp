/*
 * Runs the service and its only client in one process: a front end served by a second thread, and
 * a loop posting one creation at a time and checking the e-mail code of each answer against how
 * that e-mail was chosen. The service reads its time from an atomic the loop advances, so
 * simulated hours cost only the requests sent in them. The taken accounts are stored before
 * serving starts, and the front end stops before its thread is joined.
 */
#include "CreationProbeLoad.h"

#include "RequestFrom.h"
#include "Service/Core/WebService.h"
#include "Service/FrontEnd/HttpFrontEnd.h"
#include "Service/Storage/Migrations.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <thread>

using namespace quelm::service;

namespace {

constexpr int kTakenSeeded = 1000;
constexpr double kStart = 1.7e9;
constexpr double kDay = 24 * 60 * 60;

void seedTaken(Database& database)
{
    // One transaction around all the inserts spares a commit for each row.
    auto connection = database.acquire();
    WriteTransaction transaction(*connection);
    for (int i = 0; i < kTakenSeeded; ++i)
        connection->run(
            "INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, "
            "created_at) VALUES (?, '', ?, '', ?, 0)",
            {"taken-" + std::to_string(i), "taken" + std::to_string(i) + "@example.org", "Taken" + std::to_string(i)});
    transaction.commit();
}

} // namespace

void runCreationProbe(char const* label, std::string const& url)
{
    // Declared before the service, whose clock captures it by reference, so it outlives every
    // reading. Atomic because the loop writes it while the serving side reads it.
    std::atomic<double> now{kStart};
    auto database = openDatabase(url);
    migrate(*database);
    WebService service(std::move(database), [&now] { return now.load(); });
    seedTaken(service.database());
    HttpFrontEnd frontEnd(service);
    if (frontEnd.bind(ListenAddress{"127.0.0.1", 0}, "", "") != HttpFrontEnd::StartResult::Listening) {
        std::printf("%-26s skipped: cannot listen\n", label);
        return;
    }
    std::thread serving([&frontEnd] { frontEnd.serve(); });

    auto const began = std::chrono::steady_clock::now();
    std::map<int, size_t> statuses;
    std::deque<double> lastHour;
    size_t busiestHour = 0, firstHour = 0, told = 0, sent = 0;
    while (now.load() < kStart + kDay && told < 2 * kTakenSeeded) {
        bool const taken = sent % 2 == 0;
        std::string const email = taken ? "taken" + std::to_string(sent / 2) : "free" + std::to_string(sent / 2);
        // %40 is the @ in form encoding; the seeded rows hold the plain character.
        TimedAnswer const answer = postFormFrom(frontEnd.port(), "127.40.0.1", "/accounts.xml",
                                                "device_identifier=probe-" + std::to_string(sent) +
                                                    "&character_classification_id=1&name=Probe" + std::to_string(sent) +
                                                    "&email=" + email + "%40example.org&password=");
        ++sent;
        ++statuses[answer.status];
        if (answer.status == 429) {
            // At least one second, so that a wait of zero still moves the clock and the loop comes
            // to its end.
            now.store(now.load() + std::max(1, answer.retryAfterSeconds));
            continue;
        }
        if (answer.status != 200)
            break;
        // "<email_status_code>2</email_status_code>": an account holds it; 0: none does.
        bool const saysTaken = answer.body.find("<email_status_code>2<") != std::string::npos;
        if (saysTaken != taken) {
            std::printf("%-26s the answer for %s was wrong\n", label, email.c_str());
            break;
        }
        ++told;
        if (now.load() < kStart + 3600)
            ++firstHour;
        lastHour.push_back(now.load());
        // Keeps the times in the last 3,600 s: an answer at kStart drops out once the clock reads
        // kStart + 3600. The time just pushed is always newer than the bound, so the deque never
        // runs empty under front().
        while (lastHour.front() <= now.load() - 3600)
            lastHour.pop_front();
        busiestHour = std::max(busiestHour, lastHour.size());
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%-26s one address, %.1f simulated hours: e-mails told apart %zu (first hour %zu, busiest hour %zu) "
                "of %zu creations sent;%s; %.2f s\n",
                label, (now.load() - kStart) / 3600, told, firstHour, busiestHour, sent, statusCounts(statuses).c_str(),
                seconds);
    // Stopping lets serve() return; joining first would wait forever.
    frontEnd.stop();
    serving.join();
    std::fflush(stdout);
}
