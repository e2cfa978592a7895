#pragma once
// One page of records: the count of those that match, then the page's rows in the given order.
// No list reaches deeper than kMostListedRecords: counting stops there and pages past it are
// empty, so that neither the count nor a deep page costs more as the tables grow.

#include "Service/Core/RouteContext.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quelm::service {

inline constexpr int64_t kMostListedRecords = 1000;

// The page's window inside the listed records: LIMIT and OFFSET, none when it lies past them.
struct PageWindow
{
    int64_t limit = 0;
    int64_t offset = 0;
    bool empty() const { return limit <= 0; }
};
inline PageWindow pageWindow(Paging const& paging)
{
    int64_t const offset = std::min(paging.offset(), kMostListedRecords);
    return PageWindow{std::min<int64_t>(paging.perPage, kMostListedRecords - offset), offset};
}

template <typename Record, typename FromRow>
ServiceReply pageReply(Paging const& paging, int64_t total, SqlRows const& rows, FromRow fromRow)
{
    std::vector<Record> records;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        records.push_back(fromRow(rows, i));
    return ServiceReply::xml(pageDocument(std::move(records), paging.info(std::min(total, kMostListedRecords))), true);
}

// `select` and `countFrom` share the aliases `where` and `order` use.
template <typename Record, typename FromRow>
ServiceReply recordPage(Connection& connection, RouteContext& context, char const* select, char const* countFrom,
                        std::string const& where, std::vector<SqlValue> values, char const* order, FromRow fromRow)
{
    Paging const paging = context.paging();
    values.push_back(int64_t{kMostListedRecords});
    int64_t const total = connection
                              .run(std::string("SELECT COUNT(*) FROM (SELECT 1 ") + countFrom + " WHERE " + where +
                                       " LIMIT ?) counted",
                                   values)
                              .integer(0, 0);
    values.pop_back();
    PageWindow const window = pageWindow(paging);
    SqlRows rows;
    if (!window.empty()) {
        values.push_back(window.limit);
        values.push_back(window.offset);
        rows = connection.run(std::string(select) + " WHERE " + where + " ORDER BY " + order + " LIMIT ? OFFSET ?",
                              values);
    }
    return pageReply<Record>(paging, total, rows, fromRow);
}

// One condition of a newest-first list, with its values. `newestFirst` orders the branch's own
// reading: the id by default; a time column where the branch's index is on time (ids and times
// grow together), so that the index serves both the condition and the order.
struct ListBranch
{
    std::string where;
    std::vector<SqlValue> values;
    std::string newestFirst = {};
};

// The newest records (by `alias`.id) that match any of the branches. Each branch is read on its
// own, newest first and no deeper than needed, so that each can use its own index: a condition
// joined with OR would read every match of every branch to sort them.
template <typename Record, typename FromRow>
ServiceReply newestRecordPage(Connection& connection, RouteContext& context, char const* select, char const* table,
                              char const* alias, std::vector<ListBranch> const& branches, FromRow fromRow)
{
    std::string const id = std::string(alias) + ".id";
    // The ids of the first `depth` matches of each branch, merged.
    auto newestIds = [&](int64_t depth, std::vector<SqlValue>& values) {
        std::string sql;
        for (size_t i = 0; i < branches.size(); ++i) {
            std::string const name = "b" + std::to_string(i);
            sql += (i ? " UNION SELECT id FROM (SELECT " : "SELECT id FROM (SELECT ") + id + " AS id FROM " + table +
                   " WHERE " + branches[i].where + " ORDER BY " +
                   (branches[i].newestFirst.empty() ? id : branches[i].newestFirst) + " DESC LIMIT ?) " + name;
            values.insert(values.end(), branches[i].values.begin(), branches[i].values.end());
            values.emplace_back(depth);
        }
        return sql;
    };
    Paging const paging = context.paging();
    // Each branch counted alone (an index range, no merging) settles the count when one reaches
    // the bound or only one has matches; the merged count is needed only for what is left.
    std::string perBranch = "SELECT ";
    std::vector<SqlValue> perBranchValues;
    for (size_t i = 0; i < branches.size(); ++i) {
        perBranch += std::string(i ? ", " : "") + "(SELECT COUNT(*) FROM (SELECT 1 FROM " + table + " WHERE " +
                     branches[i].where + " LIMIT ?) c" + std::to_string(i) + ")";
        perBranchValues.insert(perBranchValues.end(), branches[i].values.begin(), branches[i].values.end());
        perBranchValues.emplace_back(kMostListedRecords);
    }
    SqlRows const counts = connection.run(perBranch, perBranchValues);
    int64_t most = 0;
    int withMatches = 0;
    for (size_t i = 0; i < branches.size(); ++i) {
        most = std::max(most, counts.integer(0, i));
        withMatches += counts.integer(0, i) > 0;
    }
    int64_t total = most;
    if (most < kMostListedRecords && withMatches > 1) {
        std::vector<SqlValue> countValues;
        std::string const counted = newestIds(kMostListedRecords, countValues);
        total = connection.run("SELECT COUNT(*) FROM (" + counted + ") counted", countValues).integer(0, 0);
    }
    PageWindow const window = pageWindow(paging);
    SqlRows rows;
    if (!window.empty()) {
        std::vector<SqlValue> values;
        std::string const ids = newestIds(window.offset + window.limit, values);
        values.emplace_back(window.limit);
        values.emplace_back(window.offset);
        rows = connection.run(std::string(select) + " WHERE " + id + " IN (" + ids + ") ORDER BY " + id +
                                  " DESC LIMIT ? OFFSET ?",
                              values);
    }
    return pageReply<Record>(paging, total, rows, fromRow);
}

} // namespace quelm::service
