#pragma once
// One page of records: the count of all that match, then the page's rows in the given order.

#include "Service/Core/RouteContext.h"

#include <string>
#include <vector>

namespace quelm::service {

// `select` and `countFrom` share the aliases `where` and `order` use.
template <typename Record, typename FromRow>
ServiceReply recordPage(Connection& connection, RouteContext& context, char const* select, char const* countFrom,
                        std::string const& where, std::vector<SqlValue> values, char const* order, FromRow fromRow)
{
    Paging const paging = context.paging();
    int64_t const total =
        connection.run(std::string("SELECT COUNT(*) ") + countFrom + " WHERE " + where, values).integer(0, 0);
    values.push_back(int64_t{paging.perPage});
    values.push_back(paging.offset());
    SqlRows const rows =
        connection.run(std::string(select) + " WHERE " + where + " ORDER BY " + order + " LIMIT ? OFFSET ?", values);
    std::vector<Record> records;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        records.push_back(fromRow(rows, i));
    return ServiceReply::xml(pageDocument(std::move(records), paging.info(total)), true);
}

} // namespace quelm::service
