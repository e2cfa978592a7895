/*
 * Reads one cell of a result as text or a number; a NULL cell or one out of range gives an empty
 * string or zero.
 */
#include "Service/Storage/Database.h"

#include <cstdlib>

namespace quelm::service {

bool SqlRows::isNull(size_t row, size_t column) const
{
    return row >= rows.size() || column >= rows[row].size() || !rows[row][column];
}

std::string SqlRows::text(size_t row, size_t column) const
{
    return isNull(row, column) ? std::string() : *rows[row][column];
}

int64_t SqlRows::integer(size_t row, size_t column) const
{
    if (isNull(row, column))
        return 0;
    // Parsing stops at the first non-digit: "12ab" gives 12, "ab" gives 0.
    return std::strtoll(rows[row][column]->c_str(), nullptr, 10);
}

double SqlRows::real(size_t row, size_t column) const
{
    if (isNull(row, column))
        return 0;
    return std::strtod(rows[row][column]->c_str(), nullptr);
}

} // namespace quelm::service
