/*
 * Gathers the accounts whose e-mails give one key and, if there are any, throws an error that
 * lists them. One query fetches the rows, a map groups their indexes by key, and the message is
 * built from those groups. With no shared key it returns quietly.
 */
#include "Service/Storage/SharedEmailKeys.h"

#include <map>
#include <vector>

namespace quelm::service {

namespace {

// The message names this many groups at most; the administrator finds the rest by the same key.
constexpr size_t kGroupsNamed = 8;

} // namespace

void refuseSharedEmailKeys(Connection& connection, std::string const& keyOfEmail)
{
    // A NULL key matches nothing in IN, so accounts without a key are not reported.
    SqlRows const rows =
        connection.run("SELECT id, email, " + keyOfEmail + " FROM accounts WHERE " + keyOfEmail + " IN (SELECT " +
                       keyOfEmail + " FROM accounts GROUP BY " + keyOfEmail + " HAVING COUNT(*) > 1) ORDER BY id");
    if (rows.empty())
        return;
    // By key, in the order of each group's first account.
    std::map<std::string, std::vector<size_t>> byKey;
    // The map sorts by key, so this keeps the order of the rows: ids 1 to 4 with keys b, a, b, a
    // give b, then a.
    std::vector<std::string> order;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        auto [entry, added] = byKey.try_emplace(rows.text(i, 2));
        if (added)
            order.push_back(entry->first);
        entry->second.push_back(i);
    }
    std::string groups;
    for (size_t g = 0; g < order.size() && g < kGroupsNamed; ++g) {
        groups += g ? "; " : "";
        std::vector<size_t> const& members = byKey.at(order[g]);
        for (size_t m = 0; m < members.size(); ++m)
            groups +=
                (m ? ", " : "") + std::to_string(rows.integer(members[m], 0)) + " <" + rows.text(members[m], 1) + ">";
    }
    // With 10 groups, eight are named and the text ends in "; and 2 more".
    if (order.size() > kGroupsNamed)
        groups += "; and " + std::to_string(order.size() - kGroupsNamed) + " more";
    throw DatabaseError(DatabaseError::Kind::Other,
                        "the database holds accounts whose e-mails are one e-mail to this service, which keeps "
                        "one account per e-mail (accounts by id: " +
                            groups +
                            "); it was left untouched (give each of them an e-mail of its own, or remove the "
                            "ones not wanted, and start the service again)");
}

} // namespace quelm::service
