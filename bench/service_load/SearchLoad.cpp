/*
 * Fills a database with generated names and times searches for them over HTTP. Both halves rest on
 * nameOf(): the seeding stores its names, and randomSearch() makes the same names again from a
 * number, so no list of them has to be kept or read back. measureSearches() must therefore get the
 * account count the database was seeded with. Each client thread records its latencies by kind of
 * query, and they are merged and printed after the joins.
 */
#include "SearchLoad.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>
#include <vector>

using namespace quelm::service;

namespace {

// 20 consonants by 5 vowels give the 100 syllables that nameOf() uses as digits; changing either
// length breaks its arithmetic.
constexpr char kConsonants[] = "bdfghklmnprstvzcjwxy";
constexpr char kVowels[] = "aeiou";

// Account n's name: the digits of n in base 100, each a consonant and a vowel (so names parse
// one way and stay unique), capitalised; every seventh gets "_" and a number after it.
std::string nameOf(int64_t n)
{
    std::string name;
    int64_t rest = n;
    do {
        // For n = 123 the digit 23 gives "ho" (consonant 4, vowel 3), then the digit 1 gives "be"
        // in front of it: "Beho". Putting later digits in front keeps the highest one first.
        int const digit = static_cast<int>(rest % 100);
        name.insert(0, {kConsonants[digit / 5], kVowels[digit % 5]});
        rest /= 100;
    } while (rest > 0);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    if (n % 7 == 0)
        name += "_" + std::to_string(n % 97);
    return name;
}

// Escapes everything but letters and digits, so that "%" arrives as "%25" and "_1" as "%5F1" and
// neither can upset the query string.
std::string escapedQuery(std::string const& text)
{
    static char const hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The values index kKindNames and the latency arrays, so both lists need the same order. kKinds
// must stay last as the count, and the kinds placed before Short are summed up as the indexed
// ones.
enum Kind { Substring, WholeName, NoMatch, Short, Empty, Wildcards, kKinds };
constexpr std::array<char const*, kKinds> kKindNames = {
    "substring (3-6 chars)", "whole name", "matches nothing", "1-2 chars", "empty", "% _ (1-2 chars)"};

struct Search
{
    Kind kind;
    std::string query;
};

Search randomSearch(std::mt19937& random, int64_t accounts)
{
    // Numbers run from 1 to `accounts`, as in the seeding; `accounts` must not be 0.
    std::string const name = nameOf(static_cast<int64_t>(random() % static_cast<uint64_t>(accounts)) + 1);
    // Out of 100: 60 substrings, 15 whole names, 10 without a match, 8 short, 3 empty and 4 with
    // wildcard characters.
    unsigned const roll = random() % 100;
    if (roll < 60) {
        // Held to the name's length, so that the start stays in range: a name of 4 with length 3
        // can start at 0 or 1. The two-letter names of accounts below 100 can give a shorter piece
        // than 3.
        size_t const length = std::min<size_t>(name.size(), 3 + random() % 4);
        size_t const at = random() % (name.size() - length + 1);
        return {Substring, name.substr(at, length)};
    }
    if (roll < 75)
        return {WholeName, name};
    if (roll < 85) {
        // None of these can occur in a generated name: they have a letter outside the alphabet,
        // two consonants or two vowels side by side, or a number above 96 after the underscore.
        static char const* const nothing[] = {"qqq", "zyx", "aaaa", "Kab_9999", "uu_", "ouo", "bbbbbb"};
        return {NoMatch, nothing[random() % std::size(nothing)]};
    }
    if (roll < 93)
        return {Short, name.substr(random() % (name.size() - 1), 1 + random() % 2)};
    if (roll < 96)
        return {Empty, ""};
    static char const* const wild[] = {"%", "_", "_1", "%a", "__"};
    return {Wildcards, wild[random() % std::size(wild)]};
}

// Sorts the caller's vector in place, which measureSearches() relies on to read the maximum from
// its end. Of 200 values, 99 takes index 198.
double percentile(std::vector<double>& values, int p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * static_cast<size_t>(p) / 100)];
}

} // namespace

void seedSearchAccounts(Database& database, int64_t accounts)
{
    // Names are given in a scattered order, as players sign up: one name's neighbours by name
    // are far apart by id.
    int64_t const stride = accounts % 7919 == 0 ? 7927 : 7919;
    auto connection = database.acquire();
    WriteTransaction transaction(*connection);
    constexpr int64_t kRowsPerStatement = 500;
    // Rows go in 500 to a statement, with three values each, to save round trips; the last
    // statement takes what is left.
    for (int64_t first = 1; first <= accounts; first += kRowsPerStatement) {
        int64_t const last = std::min(accounts, first + kRowsPerStatement - 1);
        std::string sql = "INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, "
                          "created_at) VALUES ";
        std::vector<SqlValue> values;
        for (int64_t n = first; n <= last; ++n) {
            sql += n == first ? "(?, '', ?, '', ?, 0)" : ", (?, '', ?, '', ?, 0)";
            values.push_back("search-" + std::to_string(n));
            values.push_back("s" + std::to_string(n) + "@example.org");
            values.push_back(nameOf((n - 1) * stride % accounts + 1));
        }
        connection->run(sql, values);
    }
    transaction.commit();
    // After the commit, because PostgreSQL refuses VACUUM inside a transaction.
    connection->runScript(database.dialect() == Dialect::Postgres ? "VACUUM ANALYZE" : "ANALYZE");
}

void measureSearches(char const* label, int port, int64_t accounts, size_t requests, int connections)
{
    std::vector<std::array<std::vector<double>, kKinds>> latencies(static_cast<size_t>(connections));
    std::atomic<size_t> failures{0};
    std::vector<std::thread> clients;
    auto const start = std::chrono::steady_clock::now();
    for (int c = 0; c < connections; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(60, 0);
            // A fixed seed for each client, so that runs with the same arguments send the same
            // searches and can be compared.
            std::mt19937 random(static_cast<unsigned>(c) * 104729u + 3u);
            auto& mine = latencies[static_cast<size_t>(c)];
            for (size_t i = 0; i < requests / static_cast<size_t>(connections); ++i) {
                Search const search = randomSearch(random, accounts);
                // Eight in ten ask for page 1, the others for page 2 or 3.
                unsigned const page = random() % 10 < 8 ? 1 : 2 + random() % 2;
                std::string const target = "/characters.xml?query=" + escapedQuery(search.query) +
                                           "&page=" + std::to_string(page) + "&per_page=10";
                auto const begin = std::chrono::steady_clock::now();
                httplib::Result const reply = client.Get(target.c_str());
                auto const end = std::chrono::steady_clock::now();
                if (!reply || reply->status != 200) {
                    // The first three failures among all clients are printed, the rest just
                    // counted. A failed search still adds its time to the latencies.
                    if (failures++ < 3)
                        std::fprintf(stderr, "search failed: %s\n",
                                     reply ? std::to_string(reply->status).c_str()
                                           : httplib::to_string(reply.error()).c_str());
                }
                mine[search.kind].push_back(std::chrono::duration<double, std::milli>(end - begin).count());
            }
        });
    for (auto& client : clients)
        client.join();
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<double> all;
    // What the trigram index serves: the kinds before Short.
    std::vector<double> indexed;
    std::printf("%-26s %zu searches at %lld accounts, %d clients: %.0f searches/s, failures %zu\n", label, requests,
                static_cast<long long>(accounts), connections, static_cast<double>(requests) / seconds,
                failures.load());
    for (int kind = 0; kind < kKinds; ++kind) {
        std::vector<double> ofKind;
        for (auto const& mine : latencies)
            ofKind.insert(ofKind.end(), mine[static_cast<size_t>(kind)].begin(), mine[static_cast<size_t>(kind)].end());
        all.insert(all.end(), ofKind.begin(), ofKind.end());
        if (kind < Short)
            indexed.insert(indexed.end(), ofKind.begin(), ofKind.end());
        size_t const count = ofKind.size();
        // Computed before the printf() because the order in which arguments are evaluated is
        // unspecified: ofKind.back() is the maximum only once percentile() has sorted the list.
        double const p50 = percentile(ofKind, 50);
        std::printf("%-26s   %-22s %6zu  p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms\n", "", kKindNames[kind], count, p50,
                    percentile(ofKind, 99), ofKind.empty() ? 0 : ofKind.back());
    }
    double const indexedP50 = percentile(indexed, 50);
    std::printf("%-26s   %-22s %6zu  p50 %6.2f ms  p99 %6.2f ms\n", "", "3 characters or more", indexed.size(),
                indexedP50, percentile(indexed, 99));
    double const p50 = percentile(all, 50);
    std::printf("%-26s   %-22s %6zu  p50 %6.2f ms  p99 %6.2f ms\n", "", "all searches", all.size(), p50,
                percentile(all, 99));
    std::fflush(stdout);
}
