#pragma once
// The character search: characters whose name holds the query, in any case of its ASCII letters,
// ordered by name; the query is taken literally ("%" and "_" are no wildcards). Served from the
// names' trigram index, or for one or two characters from the name order or an index of short
// pieces, so that it costs about the same however many accounts there are.

#include "Service/Core/RouteContext.h"

#include <optional>
#include <string>

namespace quelm::service {

// One page of the matches, counted no further than kMostListedRecords. The e-mail is given only
// in the viewer's own record.
ServiceReply characterSearchPage(Connection& connection, Dialect dialect, Paging const& paging,
                                 std::string const& query, std::optional<int64_t> viewer);

} // namespace quelm::service
