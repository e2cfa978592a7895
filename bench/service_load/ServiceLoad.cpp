// Load on the web service over loopback: 1,000 simulated players polling the ticker (signed
// in) and fetching characters, or posting comments, from a bounded set of client connections,
// for a fixed number of requests. Reports requests per second and the median and 99th-percentile
// latency for SQLite, PostgreSQL, and two service instances on one PostgreSQL database; the same
// on SQLite while 1,000 other connections trickle their requests a byte a second (plain HTTP) or
// never start their TLS handshake (HTTPS); then the latency of one client's ticker polls alone
// (first page and a deep one).
//
//   quelm_service_load [REQUESTS [CONNECTIONS [CASES [MIX [NEWS]]]]]
//
// Defaults 40000 requests, 32 connections, all cases, the read mix and 5,000 news items.
// CASES picks the runs, separated by commas: sqlite, postgresql, postgresql2, sqlite-slow,
// sqlite-tls-idle; and, named only, guessing-sqlite and guessing-postgresql: CONNECTIONS clients
// guess one account's password for REQUESTS / 1000 seconds (at least 5) while 4 others fetch
// public characters; reports the peak memory of the process, how the guesses were answered, and
// the public fetches' latency; search-sqlite and search-postgresql: 1,000,000 accounts
// (QUELM_LOAD_SEARCH_ACCOUNTS) with names of syllables, searched by one client and then by
// CONNECTIONS clients (REQUESTS searches each time), latencies by kind of query;
// flood-1024: the quelm-service program under an open-file limit of 1,024 (soft 512) with 1,200
// connections trickling from 30 addresses, and flood-tls-idle: the program with 8,000 idle TLS
// connections (REQUESTS / 10 whole requests on new connections each time). Also named only, on a PostgreSQL server with
// its default max_connections (100): postgresql2-default, the two-instance run, and signins-postgresql2-default, 128
// connections signing in (each a hash) to two instances while 8 others read; spray-sqlite, 64 addresses guessing a new
// unknown e-mail each time while known players sign in; and primed-spray-sqlite and primed-spray-postgresql, the same
// from 64 addresses that signed in to the attacker's own account first, while 60 other players make their first
// sign-in, half from a new computer (all for REQUESTS / 1000 seconds, at least 5). MIX is "read" (ticker polls and
// character fetches) or "write" (every request posts a comment to everybody). NEWS is the number of comments to
// everybody, each with its news item, seeded first. QUELM_LOAD_PLAYER_CPUS (a CPU list such as "2-4") puts the
// simulated players' threads (and the attack cases' attackers) on those CPUs, away from the service and PostgreSQL
// (which keep the CPUs the process was started on).
// Also named only: attack-KIND-sqlite and attack-KIND-postgresql, an attacker with an account of its own turning the
// hashing against 40 other players' first sign-ins (half with their device token, half from a new computer) for
// REQUESTS / 1000 seconds (at least 5); KIND is own-token (wrong passwords for its own account with its token from 256
// addresses), rotating (its token from a new address every 5 guesses), primed (from 64 addresses that signed in to
// it), changed (those, after two password changes, with the token it held before), changes (16 loops changing its
// password from one address), creations (16 loops creating accounts from one address) or mix (all at once); and,
// with no account of the attacker's, pool (64 loops guessing random players' or unknown e-mails from 256 addresses,
// pausing 0.25 s after a 503), pool-no-pause (without the pause), pool-fresh (a new address for every request),
// pool-creations (64 loops creating accounts from 256 addresses, 5 each), own-accounts (128 accounts made from 64
// addresses, each guessing its own password with its token from a new address every guess) or pool-mix (pool,
// pool-creations and own-accounts at once). KIND shared: the owner signed in from home and 3 shared addresses, a
// guesser knowing only the e-mail guesses from those and 26 other addresses, waiting out each Retry-After, for
// REQUESTS / 1000 seconds, while the owner at home signs in every 2 s with token and password and with the password
// alone, and changes its password.
// More KINDs: free-known (64 loops, each round from a fresh address: the attacker's own right password, remembered,
// then one wrong one for its own account, while 20 more players change their password), free-known-8 (8 loops),
// free-known-mix (beside pool-mix), free-known-mix-fresh (beside pool-mix and pool-fresh), pool-mix-all (pool,
// pool-no-pause, pool-creations and own-accounts at once, 320 loops); any of these followed by -created has the
// players made through accounts.xml from their own addresses just before the attack (so that a new computer there is
// one of the account's addresses), and by -created-new-address the same with the new computers signing in from
// addresses of their own. forget-known, forget-known-restart, forget-known-second-instance: the owner at home with
// the password alone, 26 addresses holding its e-mail at its ceiling, after another account's 110,000 remembered
// sign-ins from new addresses, a restart, or on a second instance on the same database, beside a control owner who
// signed in after it. token-lock: a holder of the current device token past the account's lock, on the sign-in, wall
// comment and password change routes.
// creation-enumeration: 2,000 e-mails, half taken, asked about through accounts.xml from one address.
// Also named only: replaced-timing-sqlite and replaced-timing-postgresql, the answer times of a password the account
// held before and of a wrong one, each sent with a device token the account held before; creation-probe-sqlite and
// creation-probe-postgresql, one address telling taken e-mails from free ones through account creations, waiting out
// each Retry-After on a simulated clock for a day; name-keys-sqlite and name-keys-postgresql, the start-up that makes
// the keys of 100,000 stored names without them, then again as for another recipe; flood-tls-idle-cap, the program
// under a cap of 1,000 connections with 8,000 idle TLS connections opened once in a burst, its memory before, at the
// peak and after.
// Also named only: resets-sqlite and resets-postgresql, a classifier by answer time over 200 alternating known and
// unknown addresses (3 runs) with a relay that takes mail at once, then 80 forgotten-password requests at once with a
// relay that takes 10 s over each message while 4 clients read, then the classifier again with the outbox full;
// resets-flood-sqlite and resets-flood-postgresql, 64 addresses asking for all the reset mail the limits let them
// through a relay that takes 1 s over each message, and how long a player asking meanwhile waits for its mail.

#include "AccountAttackLoad.h"
#include "AttackClients.h"
#include "CreationProbeLoad.h"
#include "FloodLoad.h"
#include "LoadInstance.h"
#include "NameKeysLoad.h"
#include "PlayerCpus.h"
#include "RequestFrom.h"
#include "ResetLoad.h"
#include "SearchLoad.h"
#include "Service/Auth/Secrets.h"
#include "Service/Core/WebService.h"
#include "Service/FrontEnd/HttpFrontEnd.h"
#include "Service/Storage/Migrations.h"
#include "SlowClients.h"
#include "integration/ServiceProgram/LoopbackCertificate.h"
#include "support/service/ThrowawayPostgres.h"

#include <httplib.h>
#include <sodium.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using namespace quelm::service;

namespace {

constexpr int kPlayers = 1000;
// Sign-ins at once in the warm-up. 32 at once are refused by the sign-in limits (503 past the
// hashing slots and their queue; 429 for one client address, as each counts as failed until its
// hash says otherwise), and the players refused stay unremembered. 1,000 players divide evenly
// among 8, so each signs in exactly once.
constexpr int kWarmUpConnections = 8;
constexpr char const* kPassword = "bench-secret";
constexpr int kSlowConnections = 1000;
// The KINDs of the cases attack-KIND-ENGINE asked for in CASES (",a,b,"), in their order.
std::vector<std::string> attackKinds(std::string const& cases, std::string const& engine)
{
    std::vector<std::string> kinds;
    std::string const prefix = "attack-";
    std::string const suffix = "-" + engine;
    size_t begin = 1;
    for (size_t end = cases.find(',', begin); end != std::string::npos; begin = end + 1, end = cases.find(',', begin)) {
        std::string const name = cases.substr(begin, end - begin);
        if (name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix))
            kinds.push_back(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
    }
    return kinds;
}


// A stored password hash that is quick to check (quickPasswordHash): each instance checks every
// player's password once before it remembers it; at the service's own hash cost that is a
// thousand slow hashes per instance, minutes on a busy machine, and they measure nothing here.

struct Options
{
    size_t requests = 40000;
    int connections = 32;
    bool writes = false;
    int64_t newsItems = 5000;
};

// Players, their characters and the world's news, written straight into the database (one
// password hash shared by all). Each news item tells of a comment to everybody, stored with it as
// a running service stores them (so that the comments table, too, has the size and statistics of
// a running service's, and the engine plans its checks against it accordingly). The comments and
// news items are made by one statement each that each engine runs itself, so that a million of
// them take seconds; on a fresh database the n-th comment has id n.
void seed(Database& database, int64_t newsItems)
{
    auto connection = database.acquire();
    std::string const hash = quickPasswordHash(kPassword);
    WriteTransaction transaction(*connection);
    for (int i = 1; i <= kPlayers; ++i)
        connection->run("INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, "
                        "classification, num_challenges_completed, unlockable_levels, created_at) VALUES (?, '', ?, "
                        "?, ?, 1, ?, '1,2,3,4', 0)",
                        {"bench-" + std::to_string(i), "p" + std::to_string(i) + "@example.org", hash,
                         "Player" + std::to_string(i), int64_t{i % 40}});
    connection->run("WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < ?) "
                    "INSERT INTO comments (poster_id, body, created_at) "
                    "SELECT i % 1000 + 1, 'A word to everybody', 1.7e9 + i FROM seq",
                    {newsItems});
    connection->run("WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < ?) "
                    "INSERT INTO news_items (created_at, header, body, activity_type, comment_id, character_id, "
                    "is_world) SELECT 1.7e9 + i, 'Player' || (i % 1000 + 1) || ':', 'A word to everybody', "
                    "'global_comment_posted', i, i % 1000 + 1, 1 FROM seq",
                    {newsItems});
    transaction.commit();
    // Statistics as a running server keeps them (PostgreSQL's autovacuum, say).
    connection->runScript(database.dialect() == Dialect::Postgres ? "VACUUM ANALYZE" : "ANALYZE");
}

// CPU seconds of this process (the simulated players and the service instances).
double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval const& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// CPU seconds used so far by the PostgreSQL server of a data folder: its postmaster (with the
// backends it has reaped) and its live backends. 0 when there is none.
double postgresCpuSeconds(std::string const& dataFolder)
{
    if (dataFolder.empty())
        return 0;
    std::ifstream pidFile(dataFolder + "/postmaster.pid");
    long postmaster = 0;
    pidFile >> postmaster;
    if (postmaster <= 0)
        return 0;
    double ticks = 0;
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::string const name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream statFile(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        size_t const close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // After the name: state, ppid, then utime, stime, cutime, cstime as fields 14 to 17.
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        long ppid = 0;
        fields >> state >> ppid;
        std::string skip;
        for (int i = 5; i <= 13; ++i)
            fields >> skip;
        double utime = 0, stime = 0, cutime = 0, cstime = 0;
        fields >> utime >> stime >> cutime >> cstime;
        if (std::stol(name) == postmaster)
            ticks += utime + stime + cutime + cstime;
        else if (ppid == postmaster)
            ticks += utime + stime;
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct Result
{
    double seconds = 0;
    double clientCpu = 0;
    size_t requests = 0;
    size_t failures = 0;
    double p50 = 0;
    double p99 = 0;
};

httplib::Headers signedIn(int player)
{
    return {httplib::make_basic_authentication_header("p" + std::to_string(player) + "@example.org", kPassword)};
}

constexpr char const* kPoll = "/tracked_activities.xml?include_world=1&include_recent_broadcasts=1&per_page=10";

// Each connection sends its share of requests back to back. Read mix: half are ticker polls of a
// random player (with that player's credentials), half fetches of a random character. Write mix:
// comments to everybody by random players.
template <class Client>
Result drive(std::vector<int> const& ports, size_t requests, int connections, bool warmUp, bool writes = false)
{
    std::vector<std::vector<double>> latencies(static_cast<size_t>(connections));
    std::atomic<size_t> failures{0};
    std::vector<double> clientCpu(static_cast<size_t>(connections));
    std::vector<std::thread> workers;
    auto const start = std::chrono::steady_clock::now();
    for (int c = 0; c < connections; ++c) {
        workers.emplace_back([&, c] {
            moveToPlayerCpus();
            Client client("127.0.0.1", ports[static_cast<size_t>(c) % ports.size()]);
            client.set_keep_alive(true);
            // A slow answer on a loaded machine is measured, not counted as a failure.
            client.set_read_timeout(60, 0);
            client.set_tcp_nodelay(true);
            // The bench's own certificate: nothing to check it against.
            if constexpr (std::is_same_v<Client, httplib::SSLClient>)
                client.enable_server_certificate_verification(false);
            std::mt19937 random(static_cast<unsigned>(c) * 7919u + 1u);
            size_t const share = requests / static_cast<size_t>(connections);
            auto& mine = latencies[static_cast<size_t>(c)];
            mine.reserve(share);
            for (size_t i = 0; i < share; ++i) {
                // The warm-up signs every player in once (the slow hash), in order.
                int const player =
                    warmUp
                        ? static_cast<int>((i * static_cast<size_t>(connections) + static_cast<size_t>(c)) % kPlayers) +
                              1
                        : static_cast<int>(random() % kPlayers) + 1;
                bool const ticker = warmUp || random() % 2 == 0;
                auto const begin = std::chrono::steady_clock::now();
                auto fetch = [&]() -> httplib::Result {
                    if (writes && !warmUp)
                        return client.Post("/comments.xml", signedIn(player),
                                           "comment%5Bbody%5D=A+word+from+connection+" + std::to_string(c),
                                           "application/x-www-form-urlencoded");
                    if (!ticker)
                        return client.Get(("/characters/" + std::to_string(random() % kPlayers + 1) + ".xml").c_str());
                    return client.Get(kPoll, signedIn(player));
                };
                httplib::Result const reply = fetch();
                auto const end = std::chrono::steady_clock::now();
                if (!reply || reply->status != 200) {
                    if (failures++ < 3)
                        std::fprintf(stderr, "failed: %s\n",
                                     reply ? std::to_string(reply->status).c_str()
                                           : httplib::to_string(reply.error()).c_str());
                }
                mine.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
            }
            clientCpu[static_cast<size_t>(c)] = threadCpuSeconds();
        });
    }
    for (auto& worker : workers)
        worker.join();
    Result result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<double> all;
    for (auto const& list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    result.requests = all.size();
    result.failures = failures.load();
    for (double cpu : clientCpu)
        result.clientCpu += cpu;
    if (!all.empty()) {
        result.p50 = all[all.size() / 2];
        result.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return result;
}

// The median and 99th percentile of one client's polls, one after another: `target` as player 1.
void pollAlone(char const* what, int port, char const* target)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::vector<double> times;
    size_t failures = 0;
    for (int i = 0; i < 400; ++i) {
        auto const begin = std::chrono::steady_clock::now();
        httplib::Result const reply = client.Get(target, signedIn(1));
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        if (!reply || reply->status != 200)
            ++failures;
    }
    std::sort(times.begin(), times.end());
    std::printf("%-26s one client, %s: p50 %6.2f ms  p99 %6.2f ms  failures %zu\n", "", what, times[times.size() / 2],
                times[times.size() * 99 / 100], failures);
}

// `postgresFolder`: the data folder of the PostgreSQL server behind the URLs, whose CPU time is
// reported with the service's and the simulated players'; empty for SQLite.
// `tls`: HTTPS with this certificate (a client that checks nothing). `slow`: the kind of slow
// connections held open on the first instance while the requests are measured.
template <class Client = httplib::Client>
void run(char const* label, std::vector<std::string> const& urls, Options const& options,
         std::string const& postgresFolder = {}, Tls const& tls = {},
         std::optional<SlowClients::Kind> slow = std::nullopt)
{
    size_t const requests = options.requests;
    int const connections = options.connections;
    std::vector<std::unique_ptr<Instance>> instances;
    for (auto const& url : urls)
        instances.push_back(startInstance(url, tls));
    auto const seedStart = std::chrono::steady_clock::now();
    seed(instances.front()->service->database(), options.newsItems);
    std::printf("%-26s seeded %lld news items in %.1f s\n", label, static_cast<long long>(options.newsItems),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - seedStart).count());
    std::vector<int> ports;
    for (auto const& instance : instances)
        ports.push_back(instance->frontEnd->port());
    // Every player signs in once on every instance before anything is measured.
    for (size_t i = 0; i < ports.size(); ++i)
        if (size_t const failed = drive<Client>({ports[i]}, kPlayers, kWarmUpConnections, true).failures)
            std::printf("warm-up: %zu of %d sign-ins failed\n", failed, kPlayers);
    std::unique_ptr<SlowClients> slowClients;
    if (slow)
        slowClients = std::make_unique<SlowClients>(ports.front(), kSlowConnections, *slow);
    double const processBefore = processCpuSeconds();
    double const postgresBefore = postgresCpuSeconds(postgresFolder);
    Result const result = drive<Client>(ports, requests, connections, false, options.writes);
    double const process = processCpuSeconds() - processBefore;
    double const postgres = postgresCpuSeconds(postgresFolder) - postgresBefore;
    std::printf("%-26s %8zu %s %7.2f s %9.0f req/s  p50 %6.2f ms  p99 %6.2f ms  failures %zu\n", label, result.requests,
                options.writes ? "writes  " : "requests", result.seconds,
                static_cast<double>(result.requests) / result.seconds, result.p50, result.p99, result.failures);
    // Where the time went: CPU seconds over the measured requests, and cores busy on average.
    std::printf("%-26s cpu s: players %.1f, service %.1f, postgresql %.1f; cores busy %.1f of %u\n", "",
                result.clientCpu, process - result.clientCpu, postgres, (process + postgres) / result.seconds,
                std::thread::hardware_concurrency());
    if (slowClients)
        std::printf("%-26s slow connections open at the end: %d of %d; opened again after the service closed "
                    "them: %d\n",
                    "", slowClients->stillOpen(), kSlowConnections, slowClients->reopened());
    if (tls.certificate.empty()) {
        pollAlone("ticker poll", ports.front(), kPoll);
        std::string const deep = std::string(kPoll) + "&page=1000";
        pollAlone("page 1000", ports.front(), deep.c_str());
    }
    std::fflush(stdout);
    slowClients.reset();
    for (auto& instance : instances)
        stopInstance(*instance);
}

// Resident and peak resident memory of this process (the service and its clients), in MB.
double residentMegabytes(char const* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtod(line.c_str() + std::strlen(field), nullptr) / 1024.0;
    return 0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One request with Basic credentials on a fresh connection; its status (0: no answer) and time.
std::pair<int, double> signIn(int port, std::string const& email, std::string const& password)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    auto const begin = std::chrono::steady_clock::now();
    httplib::Result const reply =
        client.Get("/authenticate.xml", httplib::Headers{httplib::make_basic_authentication_header(email, password)});
    auto const end = std::chrono::steady_clock::now();
    return {reply ? reply->status : 0, std::chrono::duration<double, std::milli>(end - begin).count()};
}

// The password attack: `guessers` clients send wrong passwords for one account (at the service's
// own hash cost), each guess on a new connection, for `seconds`, while 4 clients fetch public
// characters back to back on kept connections.
void runGuessing(char const* label, std::string const& url, int seconds, int guessers)
{
    auto instance = startInstance(url);
    seed(instance->service->database(), Options{}.newsItems);
    int const port = instance->frontEnd->port();
    {
        httplib::Client client("127.0.0.1", port);
        httplib::Result const created = client.Post(
            "/accounts.xml",
            "device_identifier=target-device&character_classification_id=1&name=Target&email=target%40example.org&"
            "password=the-real-secret",
            "application/x-www-form-urlencoded");
        if (!created || created->body.find("<was_account_saved>1<") == std::string::npos)
            throw std::runtime_error("cannot create the target account");
    }
    // A wrong password for a known and for an unknown e-mail, three of each, one at a time.
    std::vector<double> known, unknown;
    for (int i = 0; i < 3; ++i) {
        known.push_back(signIn(port, "target@example.org", "wrong-" + std::to_string(i)).second);
        unknown.push_back(signIn(port, "nobody" + std::to_string(i) + "@example.org", "wrong").second);
    }
    double const residentBefore = residentMegabytes("VmRSS:");

    std::atomic<bool> running{true};
    std::atomic<double> peakResident{residentBefore};
    std::thread sampler([&] {
        while (running.load()) {
            double const now = residentMegabytes("VmRSS:");
            if (now > peakResident.load())
                peakResident.store(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::mutex statusMutex;
    std::map<int, size_t> statuses;
    std::vector<std::thread> threads;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (int g = 0; g < guessers; ++g)
        threads.emplace_back([&, g] {
            std::map<int, size_t> mine;
            for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i)
                ++mine[signIn(port, "target@example.org", "guess-" + std::to_string(g) + "-" + std::to_string(i))
                           .first];
            std::lock_guard lock(statusMutex);
            for (auto const& [status, count] : mine)
                statuses[status] += count;
        });
    constexpr int kReaders = 4;
    std::vector<std::vector<double>> readLatencies(kReaders);
    std::atomic<size_t> readFailures{0};
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&, r] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(60, 0);
            std::mt19937 random(static_cast<unsigned>(r) + 11u);
            while (std::chrono::steady_clock::now() < deadline) {
                auto const begin = std::chrono::steady_clock::now();
                httplib::Result const reply =
                    client.Get(("/characters/" + std::to_string(random() % kPlayers + 1) + ".xml").c_str());
                auto const end = std::chrono::steady_clock::now();
                if (!reply || reply->status != 200)
                    ++readFailures;
                readLatencies[static_cast<size_t>(r)].push_back(
                    std::chrono::duration<double, std::milli>(end - begin).count());
            }
        });
    for (auto& thread : threads)
        thread.join();
    running.store(false);
    sampler.join();

    std::vector<double> reads;
    for (auto const& list : readLatencies)
        reads.insert(reads.end(), list.begin(), list.end());
    std::sort(reads.begin(), reads.end());
    double const readP99 = reads.empty() ? 0 : reads[std::min(reads.size() - 1, reads.size() * 99 / 100)];
    size_t guesses = 0;
    std::string answers;
    for (auto const& [status, count] : statuses) {
        guesses += count;
        answers += " " + std::to_string(status) + ":" + std::to_string(count);
    }
    std::printf("%-26s wrong password: known e-mail %.0f ms, unknown e-mail %.0f ms (medians of 3)\n", label,
                median(known), median(unknown));
    std::printf("%-26s %d guessers %d s: %zu guesses (%.1f/s), answers%s\n", "", guessers, seconds, guesses,
                static_cast<double>(guesses) / seconds, answers.c_str());
    std::printf("%-26s memory %.0f MB before, peak %.0f MB; public reads %zu, p50 %.2f ms, p99 %.2f ms, failures "
                "%zu\n",
                "", residentBefore, peakResident.load(), reads.size(), median(reads), readP99, readFailures.load());
    std::fflush(stdout);
    stopInstance(*instance);
}

struct Percentiles
{
    size_t count = 0;
    double p50 = 0;
    double p99 = 0;
};

Percentiles percentiles(std::vector<double> values)
{
    Percentiles result;
    std::sort(values.begin(), values.end());
    result.count = values.size();
    if (!values.empty()) {
        result.p50 = values[values.size() / 2];
        result.p99 = values[std::min(values.size() - 1, values.size() * 99 / 100)];
    }
    return result;
}

// Two instances on one PostgreSQL server flooded with sign-ins that each need a password hash:
// `signers` connections, each from an address of its own, sign in with a new unknown e-mail each
// time for `seconds` (half on each instance), while 4 clients per instance read public characters.
// Reports how both were answered, the reads' latency and the most connections the server held.
void runSignInFlood(char const* label, std::string const& url, int seconds, int signers)
{
    std::vector<std::unique_ptr<Instance>> instances;
    instances.push_back(startInstance(url));
    instances.push_back(startInstance(url));
    seed(instances.front()->service->database(), Options{}.newsItems);
    std::atomic<bool> running{true};
    std::atomic<int64_t> mostConnections{0};
    std::thread sampler([&] {
        auto watcher = openDatabase(url);
        auto connection = watcher->acquire();
        while (running.load()) {
            int64_t const open =
                connection->run("SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client backend'")
                    .integer(0, 0);
            if (open > mostConnections.load())
                mostConnections.store(open);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    std::mutex mutex;
    std::map<int, size_t> signIns, reads;
    std::vector<double> readTimes;
    std::vector<std::thread> threads;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (int s = 0; s < signers; ++s)
        threads.emplace_back([&, s] {
            std::map<int, size_t> mine;
            int const port = instances[static_cast<size_t>(s % 2)]->frontEnd->port();
            for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i)
                ++mine[getFrom(port, loopbackAddress(20, s), "/authenticate.xml",
                               credentialsHeader("flood" + std::to_string(s) + "-" + std::to_string(i) + "@example.org",
                                                 "secret"))
                           .status];
            std::lock_guard lock(mutex);
            for (auto const& [status, count] : mine)
                signIns[status] += count;
        });
    for (int r = 0; r < 8; ++r)
        threads.emplace_back([&, r] {
            httplib::Client client("127.0.0.1", instances[static_cast<size_t>(r % 2)]->frontEnd->port());
            client.set_keep_alive(true);
            client.set_read_timeout(60, 0);
            std::mt19937 random(static_cast<unsigned>(r) + 11u);
            std::map<int, size_t> mine;
            std::vector<double> times;
            while (std::chrono::steady_clock::now() < deadline) {
                auto const begin = std::chrono::steady_clock::now();
                httplib::Result const reply =
                    client.Get(("/characters/" + std::to_string(random() % kPlayers + 1) + ".xml").c_str());
                times.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
                ++mine[reply ? reply->status : 0];
            }
            std::lock_guard lock(mutex);
            for (auto const& [status, count] : mine)
                reads[status] += count;
            readTimes.insert(readTimes.end(), times.begin(), times.end());
        });
    for (auto& thread : threads)
        thread.join();
    running.store(false);
    sampler.join();
    Percentiles const read = percentiles(readTimes);
    std::printf("%-26s %d sign-in connections %d s, answers%s\n", label, signers, seconds,
                statusCounts(signIns).c_str());
    std::printf("%-26s public reads %zu, p50 %.2f ms, p99 %.2f ms, answers%s; server connections at most %lld\n", "",
                read.count, read.p50, read.p99, statusCounts(reads).c_str(),
                static_cast<long long>(mostConnections.load()));
    std::fflush(stdout);
    for (auto& instance : instances)
        stopInstance(*instance);
}

// A spray: `sprayers` clients, each from an address of its own, guess with a new unknown e-mail
// every time (at the service's own hash cost) for `seconds`. Meanwhile known players sign in, 4
// at a time, each with a password this instance has not checked yet: half from an address a
// household member signed in from before (no trust of its own since an address is trusted only for
// the accounts it signed in to), half with their device token from a new address.
// Reports how many of the players' sign-ins succeeded and how fast, and how the spray was answered.
void runSpray(char const* label, std::string const& url, int seconds, int sprayers)
{
    auto instance = startInstance(url);
    Database& database = instance->service->database();
    seed(database, Options{}.newsItems);
    int const port = instance->frontEnd->port();
    constexpr int kPairs = kPlayers / 4;
    {
        auto connection = database.acquire();
        for (int i = 1; i <= kPairs; ++i)
            connection->run("UPDATE accounts SET device_token_hash = ? WHERE id = ?",
                            {tokenDigest("bench-token-" + std::to_string(i)), int64_t{i}});
    }
    // Players kPairs+1 .. 2 kPairs sign in from the addresses the next kPairs signed in from.
    for (int i = 0; i < kPairs; ++i) {
        int const household = 3 * kPairs + 1 + i;
        int const status = getFrom(port, loopbackAddress(21, i), "/authenticate.xml",
                                   credentialsHeader("p" + std::to_string(household) + "@example.org", kPassword))
                               .status;
        if (status != 200)
            std::printf("household sign-in %d: %d\n", household, status);
    }
    std::atomic<bool> running{true};
    std::mutex mutex;
    std::map<int, size_t> spray, players;
    std::vector<double> playerTimes;
    std::vector<std::thread> threads;
    std::atomic<int> busy{0};
    for (int s = 0; s < sprayers; ++s)
        threads.emplace_back([&, s] {
            std::map<int, size_t> mine;
            for (int i = 0; running.load(); ++i) {
                int const status =
                    getFrom(port, loopbackAddress(22, s), "/authenticate.xml",
                            credentialsHeader("spray" + std::to_string(s) + "-" + std::to_string(i) + "@example.org",
                                              "guess"))
                        .status;
                busy += status == 503;
                ++mine[status];
            }
            std::lock_guard lock(mutex);
            for (auto const& [status, count] : mine)
                spray[status] += count;
        });
    // The spray fills the slots and their queue first.
    while (busy.load() < 16)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::atomic<int> next{0};
    std::vector<std::thread> signing;
    for (int t = 0; t < 4; ++t)
        signing.emplace_back([&] {
            std::map<int, size_t> mine;
            std::vector<double> times;
            for (int n = next++; n < 2 * kPairs && std::chrono::steady_clock::now() < deadline; n = next++) {
                int const i = n / 2;
                TimedAnswer const answer =
                    n % 2 == 0
                        ? getFrom(port, loopbackAddress(21, i), "/authenticate.xml",
                                  credentialsHeader("p" + std::to_string(kPairs + 1 + i) + "@example.org", kPassword))
                        : getFrom(port, loopbackAddress(23, i), "/authenticate.xml",
                                  credentialsHeader("p" + std::to_string(1 + i) + "@example.org", kPassword,
                                                    "bench-token-" + std::to_string(1 + i)));
                ++mine[answer.status];
                times.push_back(answer.milliseconds);
            }
            std::lock_guard lock(mutex);
            for (auto const& [status, count] : mine)
                players[status] += count;
            playerTimes.insert(playerTimes.end(), times.begin(), times.end());
        });
    for (auto& thread : signing)
        thread.join();
    running.store(false);
    for (auto& thread : threads)
        thread.join();
    Percentiles const signIn = percentiles(playerTimes);
    size_t const accepted = players.count(200) ? players.at(200) : 0;
    std::printf("%-26s %d spraying addresses: answers%s\n", label, sprayers, statusCounts(spray).c_str());
    std::printf("%-26s known players' sign-ins meanwhile: %zu of %zu succeeded (%.1f%%), p50 %.0f ms, p99 %.0f ms, "
                "answers%s\n",
                "", accepted, signIn.count, signIn.count ? 100.0 * static_cast<double>(accepted) / signIn.count : 0.0,
                signIn.p50, signIn.p99, statusCounts(players).c_str());
    std::fflush(stdout);
    stopInstance(*instance);
}

// A primed spray: the attacker signs in to an account of its own once from each of `sprayers`
// addresses, then guesses from all of them with a new unknown e-mail every time (at the
// service's own hash cost) for `seconds`. Meanwhile 60 other players make their first sign-in
// (a password this instance has not checked yet), spread evenly over the run: half with their
// device token, half from a new computer (the password alone), each from an address of its own
// and tried once. Reports how many of them succeeded, and how the spray was answered.
void runPrimedSpray(char const* label, std::string const& url, int seconds, int sprayers)
{
    auto instance = startInstance(url);
    Database& database = instance->service->database();
    seed(database, Options{}.newsItems);
    int const port = instance->frontEnd->port();
    constexpr int kOthers = 60;
    {
        auto connection = database.acquire();
        for (int i = 1; i <= kOthers; i += 2)
            connection->run("UPDATE accounts SET device_token_hash = ? WHERE id = ?",
                            {tokenDigest("primed-token-" + std::to_string(i)), int64_t{i}});
    }
    {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60, 0);
        httplib::Result const created = client.Post("/accounts.xml",
                                                    "device_identifier=attacker-device&character_classification_id=1&"
                                                    "name=Attacker&email=attacker%40example.org&password=own-secret",
                                                    "application/x-www-form-urlencoded");
        if (!created || created->body.find("<was_account_saved>1<") == std::string::npos)
            throw std::runtime_error("cannot create the attacker's account");
    }
    for (int s = 0; s < sprayers; ++s)
        if (int const status = getFrom(port, loopbackAddress(24, s), "/authenticate.xml",
                                       credentialsHeader("attacker@example.org", "own-secret"))
                                   .status;
            status != 200)
            std::printf("priming sign-in %d: %d\n", s, status);
    std::atomic<bool> running{true};
    std::mutex mutex;
    std::map<int, size_t> spray;
    std::vector<std::thread> threads;
    for (int s = 0; s < sprayers; ++s)
        threads.emplace_back([&, s] {
            std::map<int, size_t> mine;
            for (int i = 0; running.load(); ++i)
                ++mine[getFrom(port, loopbackAddress(24, s), "/authenticate.xml",
                               credentialsHeader(
                                   "primed" + std::to_string(s) + "-" + std::to_string(i) + "@example.org", "guess"))
                           .status];
            std::lock_guard lock(mutex);
            for (auto const& [status, count] : mine)
                spray[status] += count;
        });
    auto const start = std::chrono::steady_clock::now();
    std::map<int, size_t> withToken, newComputer;
    std::vector<double> failedAt;
    std::vector<std::thread> others;
    for (int i = 1; i <= kOthers; ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(int64_t{seconds} * 1000 * (i - 1) / kOthers));
        others.emplace_back([&, i] {
            bool const token = i % 2 == 1;
            int const status = getFrom(port, loopbackAddress(25, i), "/authenticate.xml",
                                       credentialsHeader("p" + std::to_string(i) + "@example.org", kPassword,
                                                         token ? "primed-token-" + std::to_string(i) : std::string()))
                                   .status;
            std::lock_guard lock(mutex);
            ++(token ? withToken : newComputer)[status];
            if (status != 200)
                failedAt.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        });
    }
    for (auto& thread : others)
        thread.join();
    std::this_thread::sleep_until(start + std::chrono::seconds(seconds));
    running.store(false);
    for (auto& thread : threads)
        thread.join();
    auto succeeded = [](std::map<int, size_t> const& answers) { return answers.count(200) ? answers.at(200) : 0; };
    size_t const accepted = succeeded(withToken) + succeeded(newComputer);
    std::printf("%-26s %d primed addresses, %d s: spray answers%s\n", label, sprayers, seconds,
                statusCounts(spray).c_str());
    std::printf("%-26s others' first sign-ins: %zu of %d succeeded (%.1f%%); with token%s; new computer%s\n", "",
                accepted, kOthers, 100.0 * static_cast<double>(accepted) / kOthers, statusCounts(withToken).c_str(),
                statusCounts(newComputer).c_str());
    std::string when;
    std::sort(failedAt.begin(), failedAt.end());
    for (double at : failedAt)
        when += " " + std::to_string(static_cast<int>(at)) + " s";
    if (!when.empty())
        std::printf("%-26s failed at%s\n", "", when.c_str());
    std::fflush(stdout);
    stopInstance(*instance);
}

// The character search at `accounts` accounts: one client alone, then `connections` at once.
void runSearch(char const* label, std::string const& url, Options const& options)
{
    char const* configured = std::getenv("QUELM_LOAD_SEARCH_ACCOUNTS");
    int64_t const accounts = configured ? std::strtoll(configured, nullptr, 10) : 1'000'000;
    auto instance = startInstance(url);
    auto const seedStart = std::chrono::steady_clock::now();
    seedSearchAccounts(instance->service->database(), accounts);
    std::printf("%-26s seeded %lld accounts in %.1f s\n", label, static_cast<long long>(accounts),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - seedStart).count());
    int const port = instance->frontEnd->port();
    // The first reads bring the index into memory, as a running server holds it.
    measureSearches("(warm-up)", port, accounts, 2000, 4);
    measureSearches(label, port, accounts, std::min<size_t>(options.requests, 5000), 1);
    measureSearches(label, port, accounts, options.requests, options.connections);
    stopInstance(*instance);
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (argc > 1)
        options.requests = std::strtoul(argv[1], nullptr, 10);
    if (argc > 2)
        options.connections = std::atoi(argv[2]);
    std::string const cases =
        argc > 3 ? std::string(",") + argv[3] + "," : ",sqlite,postgresql,postgresql2,sqlite-slow,sqlite-tls-idle,";
    if (argc > 4 && std::string(argv[4]) != "read" && std::string(argv[4]) != "write") {
        std::fprintf(stderr, "MIX is read or write\n");
        return 2;
    }
    options.writes = argc > 4 && std::string(argv[4]) == "write";
    if (argc > 5)
        options.newsItems = std::strtoll(argv[5], nullptr, 10);
    size_t const requests = options.requests;
    int const connections = options.connections;
    auto wanted = [&cases](char const* name) { return cases.find(std::string(",") + name + ",") != std::string::npos; };
    initialiseSecrets();
    std::signal(SIGPIPE, SIG_IGN);

    char folder[] = "/tmp/quelm-service-load-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    std::string const sqlite = std::string("sqlite:") + folder + "/service";
    if (wanted("sqlite"))
        run("sqlite, 1 instance", {sqlite + "1.sqlite"}, options);
    if (wanted("sqlite-slow"))
        run("sqlite, 1000 trickling", {sqlite + "2.sqlite"}, options, {}, {}, SlowClients::Kind::Trickling);
    Tls const tls{std::string(folder) + "/cert.pem", std::string(folder) + "/key.pem"};
    if (wanted("sqlite-tls-idle")) {
        if (quelm::test::makeLoopbackCertificate(tls.key, tls.certificate))
            run<httplib::SSLClient>("sqlite https, 1000 silent", {sqlite + "3.sqlite"}, options, {}, tls,
                                    SlowClients::Kind::Silent);
        else
            std::printf("HTTPS run skipped: no openssl program to make a certificate\n");
    }
    int const guessingSeconds = std::max(5, static_cast<int>(requests / 1000));
    if (wanted("guessing-sqlite"))
        runGuessing("guessing, sqlite", sqlite + "4.sqlite", guessingSeconds, connections);
    if (wanted("spray-sqlite"))
        runSpray("spray, sqlite", sqlite + "5.sqlite", guessingSeconds, 64);
    if (wanted("primed-spray-sqlite"))
        runPrimedSpray("primed spray, sqlite", sqlite + "7.sqlite", guessingSeconds, 64);
    if (wanted("flood-1024"))
        runTricklingFlood(QUELM_SERVICE_EXE, folder, requests / 10, connections);
    if (wanted("flood-tls-idle-cap")) {
        if (quelm::test::makeLoopbackCertificate(tls.key, tls.certificate))
            runIdleTlsCap(QUELM_SERVICE_EXE, folder, tls.certificate, tls.key);
        else
            std::printf("idle TLS burst skipped: no openssl program to make a certificate\n");
    }
    if (wanted("flood-tls-idle")) {
        if (quelm::test::makeLoopbackCertificate(tls.key, tls.certificate))
            runIdleTlsFlood(QUELM_SERVICE_EXE, folder, tls.certificate, tls.key, requests / 10, connections);
        else
            std::printf("idle TLS flood skipped: no openssl program to make a certificate\n");
    }
    for (std::string const& attack : attackKinds(cases, "sqlite"))
        if (!runAccountAttack("account attack, sqlite", sqlite + "8-" + attack + ".sqlite", guessingSeconds, attack))
            std::printf("no attack %s\n", attack.c_str());
    if (wanted("name-keys-sqlite"))
        runNameKeys("name keys, sqlite", sqlite + "11.sqlite");
    if (wanted("creation-probe-sqlite"))
        runCreationProbe("creation probe, sqlite", sqlite + "10.sqlite");
    if (wanted("replaced-timing-sqlite"))
        runReplacedTiming("replaced password, sqlite", sqlite + "9.sqlite");
    if (wanted("resets-sqlite"))
        runResetLoad("resets, sqlite", sqlite + "7.sqlite", 10);
    if (wanted("resets-flood-sqlite"))
        runResetFlood("resets flood, sqlite", sqlite + "8.sqlite");
    if (wanted("search-sqlite"))
        runSearch("search, sqlite", sqlite + "6.sqlite", options);
    std::filesystem::remove_all(folder);
    bool const guessingPostgres = wanted("guessing-postgresql");
    bool const atDefaultLimit = wanted("postgresql2-default") || wanted("signins-postgresql2-default");
    if (atDefaultLimit) {
        // PostgreSQL as it comes: max_connections 100, for both instances and everything else.
        quelm::test::ThrowawayPostgres server(true, 100);
        if (!server.available()) {
            std::printf("PostgreSQL runs skipped: %s\n", server.reason().c_str());
            return 0;
        }
        if (wanted("postgresql2-default")) {
            std::string const shared = server.newDatabaseUrl();
            run("postgresql 100, 2 inst.", {shared, shared}, options, server.dataFolder());
        }
        if (wanted("signins-postgresql2-default"))
            runSignInFlood("sign-ins, pg 100, 2 inst.", server.newDatabaseUrl(), guessingSeconds, 128);
    }
    bool const attackPostgres = !attackKinds(cases, "postgresql").empty();
    if (!wanted("postgresql") && !wanted("postgresql2") && !guessingPostgres && !wanted("search-postgresql") &&
        !wanted("primed-spray-postgresql") && !wanted("resets-postgresql") && !wanted("resets-flood-postgresql") &&
        !attackPostgres && !wanted("replaced-timing-postgresql") && !wanted("creation-probe-postgresql") &&
        !wanted("name-keys-postgresql"))
        return 0;

    quelm::test::ThrowawayPostgres postgres(true);
    if (!postgres.available()) {
        std::printf("PostgreSQL runs skipped: %s\n", postgres.reason().c_str());
        return 0;
    }
    if (wanted("postgresql"))
        run("postgresql, 1 instance", {postgres.newDatabaseUrl()}, options, postgres.dataFolder());
    if (wanted("postgresql2")) {
        std::string const shared = postgres.newDatabaseUrl();
        run("postgresql, 2 instances", {shared, shared}, options, postgres.dataFolder());
    }
    if (guessingPostgres)
        runGuessing("guessing, postgresql", postgres.newDatabaseUrl(), guessingSeconds, connections);
    if (wanted("search-postgresql"))
        runSearch("search, postgresql", postgres.newDatabaseUrl(), options);
    if (wanted("primed-spray-postgresql"))
        runPrimedSpray("primed spray, postgresql", postgres.newDatabaseUrl(), guessingSeconds, 64);
    if (wanted("resets-postgresql"))
        runResetLoad("resets, postgresql", postgres.newDatabaseUrl(), 10);
    if (wanted("resets-flood-postgresql"))
        runResetFlood("resets flood, postgresql", postgres.newDatabaseUrl());
    if (wanted("replaced-timing-postgresql"))
        runReplacedTiming("replaced password, postgresql", postgres.newDatabaseUrl());
    if (wanted("name-keys-postgresql"))
        runNameKeys("name keys, postgresql", postgres.newDatabaseUrl());
    if (wanted("creation-probe-postgresql"))
        runCreationProbe("creation probe, postgresql", postgres.newDatabaseUrl());
    for (std::string const& attack : attackKinds(cases, "postgresql"))
        if (!runAccountAttack("account attack, postgresql", postgres.newDatabaseUrl(), guessingSeconds, attack))
            std::printf("no attack %s\n", attack.c_str());
    return 0;
}
