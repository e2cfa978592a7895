// The character search served from the names' trigram index answers exactly as the plain
// substring query it replaced, page by page, on both engines.

#include "ServiceHarness.h"

#include <regex>

using namespace quelm::test;

namespace {

// The search as it was before the index: every name holding the query (taken literally), ordered.
std::vector<int64_t> idsOfPlainSearch(ServiceHarness& service, std::string const& query)
{
    std::string pattern = "%";
    for (char c : query) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    auto const rows = service.database().acquire()->run(
        "SELECT id FROM accounts a WHERE lower(a.name) LIKE lower(?) ESCAPE '\\' ORDER BY lower(a.name), a.id",
        {pattern});
    std::vector<int64_t> ids;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        ids.push_back(rows.integer(i, 0));
    return ids;
}

std::vector<int64_t> idsOnPage(HttpReply const& reply)
{
    static std::regex const id("<id[^>]*>([0-9]+)</id>");
    std::vector<int64_t> ids;
    for (std::sregex_iterator at(reply.body.begin(), reply.body.end(), id), end; at != end; ++at)
        ids.push_back(std::stoll((*at)[1].str()));
    return ids;
}

// Each query's pages, near the start and at the end of the list, against the plain search.
void expectPagesOfPlainSearch(ServiceHarness& service, std::vector<std::string> const& queries)
{
    struct Window
    {
        int page, perPage;
    };
    for (std::string const& query : queries) {
        std::vector<int64_t> const expected = idsOfPlainSearch(service, query);
        int64_t const listed = std::min<int64_t>(static_cast<int64_t>(expected.size()), 1000);
        for (Window const window : {Window{1, 10}, Window{2, 50}, Window{50, 20}, Window{51, 20}}) {
            SCOPED_TRACE("query \"" + query + "\" page " + std::to_string(window.page));
            HttpReply const reply =
                service.get("characters.xml?query=" + escaped(query) + "&page=" + std::to_string(window.page) +
                            "&per_page=" + std::to_string(window.perPage));
            ASSERT_EQ(reply.status, 200);
            int64_t const from = std::min<int64_t>(int64_t{window.page - 1} * window.perPage, listed);
            int64_t const to = std::min<int64_t>(from + window.perPage, listed);
            EXPECT_EQ(idsOnPage(reply), std::vector<int64_t>(expected.begin() + from, expected.begin() + to));
            int64_t const pages = std::max<int64_t>(1, (listed + window.perPage - 1) / window.perPage);
            EXPECT_EQ(reply.value("characters.total_pages"), std::to_string(pages));
        }
    }
}

} // namespace

TEST_P(QuickHashServiceTest, CharacterSearchFindsWhatThePlainQueryFound)
{
    for (char const* name : {"Ann_1", "Ann%2", "Annie", "ANNABEL", "O'Brien", "back\\slash", "Quote\"d", "Zo\u00eb",
                             "\u00c9mile", "\u00e9milie", "Ren\u00c9e", "50%off", "snake_case", "a_b", "Bob"})
        service().seedAccount(name);
    // Enough names holding "seed" that its pages are read in name order, not from the index.
    service().database().acquire()->run(
        "WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < 1200) "
        "INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, created_at) "
        "SELECT 'bulk-' || i, '', 'bulk' || i || '@example.org', '', 'Seed' || (5000 - i), 0 FROM seq");
    // Too short to be accepted now, and too short for a trigram.
    service().database().acquire()->run(
        "INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, created_at) "
        "VALUES ('short-name', '', 'short@example.org', '', 'Qx', 0)");

    char const* const queries[] = {"", "a", "A", "an", "ann", "ANN", "aNnI", "_", "%", "\\", "'", "\"", "n_1", "n%2",
                                   "k\\s", "'Br", "e\"d", "0%o", "e_c", "a_b", "__", "%%", "zo\u00eb", "ZO\u00cb",
                                   "\u00e9mi", "\u00c9MI", "mil", "r\u00e9e", "seed", "SEED", "eed4", "d49", "4999",
                                   "1", "99", "xyz", "seed0", "  ", "bob ", "'; DROP TABLE accounts; --",
                                   // Short queries that few names hold, or none, and characters no name holds.
                                   "'b", "\"D", "0%", "\u00ebm", "qx", "x", "d4", "<", "a<", "&", ">b", "seed<"};
    expectPagesOfPlainSearch(service(), {std::begin(queries), std::end(queries)});
}

TEST_P(QuickHashServiceTest, CharacterSearchFindsShortQueriesThatTheFirstNamesLack)
{
    // Twenty thousand names first in name order, then more than a list holds of others.
    service().database().acquire()->run(
        "WITH RECURSIVE seq(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM seq WHERE i < 21500) "
        "INSERT INTO accounts (device_identifier, device_token_hash, email, password_hash, name, created_at) "
        "SELECT 'bulk-' || i, '', 'bulk' || i || '@example.org', '', "
        "CASE WHEN i <= 20000 THEN 'Aa' || (100000 + i) ELSE 'Zq' || (100000 + i) END, 0 FROM seq");
    expectPagesOfPlainSearch(service(), {"zq", "Q", "a", "21", "15", "<"});
}

TEST_P(QuickHashServiceTest, CharacterSearchFollowsRenamedAndRemovedAccounts)
{
    int64_t const kept = service().seedAccount("Wanderer");
    int64_t const renamed = service().seedAccount("Lumberjack");
    int64_t const removed = service().seedAccount("Wandering");
    auto connection = service().database().acquire();
    connection->run("UPDATE accounts SET name = 'Stonecutter' WHERE id = ?", {renamed});
    connection->run("DELETE FROM accounts WHERE id = ?", {removed});
    EXPECT_EQ(idsOnPage(service().get("characters.xml?query=wander")), std::vector<int64_t>{kept});
    EXPECT_EQ(idsOnPage(service().get("characters.xml?query=lumber")), std::vector<int64_t>{});
    EXPECT_EQ(idsOnPage(service().get("characters.xml?query=cutter")), std::vector<int64_t>{renamed});
    EXPECT_EQ(idsOnPage(service().get("characters.xml?query=cu")), std::vector<int64_t>{renamed});
    EXPECT_EQ(idsOnPage(service().get("characters.xml?query=jA")), std::vector<int64_t>{});
    EXPECT_EQ(idsOnPage(service().get("characters.xml?query=ng")), std::vector<int64_t>{});
}
