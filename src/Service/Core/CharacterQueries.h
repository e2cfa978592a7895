#pragma once
// Reading characters (one per account) into their records, and the small lists stored as text.

#include "Service/Core/RouteContext.h"
#include "Service/Records/CharacterSummaryRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace quelm::service {

// The columns summaryFromRow() reads, in its order; prefix them with a table alias as needed.
extern char const* const kSummaryColumns;

// Row `row` of a result whose first columns are kSummaryColumns. The e-mail is given only when
// `viewerId` is the character's own account.
CharacterSummaryRecord summaryFromRow(SqlRows const& rows, size_t row, std::optional<int64_t> viewerId);

std::optional<CharacterSummaryRecord> loadSummary(Connection& connection, int64_t id, std::optional<int64_t> viewerId);

std::string joinNumbers(std::vector<int> const& numbers);
std::vector<int> splitNumbers(std::string const& text);

} // namespace quelm::service
