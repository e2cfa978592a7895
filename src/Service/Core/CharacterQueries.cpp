/*
 * Reads character summaries from the accounts table and converts number lists to and from
 * comma-separated text. loadSummary selects the shared column list and passes the first row to
 * summaryFromRow, which reads it by position.
 */
#include "Service/Core/CharacterQueries.h"

#include <cstdlib>

namespace quelm::service {

// The order is fixed by summaryFromRow's indexes, 0 for id to 10 for email; a column moved or
// inserted here must be moved there too.
char const* const kSummaryColumns = "id, name, num_challenges_completed, largest_combo, longest_chain, classification, "
                                    "tutorial_index, all_hints_completed, viewed_hints, unlockable_levels, email";

CharacterSummaryRecord summaryFromRow(SqlRows const& rows, size_t row, std::optional<int64_t> viewerId)
{
    CharacterSummaryRecord record;
    record.id = rows.integer(row, 0);
    record.name = rows.text(row, 1);
    record.numChallengesCompleted = static_cast<unsigned int>(rows.integer(row, 2));
    record.largestCombo = static_cast<unsigned int>(rows.integer(row, 3));
    record.longestChain = static_cast<unsigned int>(rows.integer(row, 4));
    record.classification = static_cast<int>(rows.integer(row, 5));
    record.tutorialIndex = static_cast<unsigned int>(rows.integer(row, 6));
    record.allHintsCompleted = rows.integer(row, 7) != 0;
    record.viewedHints = splitNumbers(rows.text(row, 8));
    // Negative levels become 0, since a cast of -1 to unsigned would give a huge level.
    for (int level : splitNumbers(rows.text(row, 9)))
        record.unlockableLevels.push_back(static_cast<unsigned int>(std::max(level, 0)));
    // The e-mail is filled in only when viewers load their own record; without a viewer id it is
    // left unset.
    if (viewerId && *viewerId == record.id)
        record.email = rows.text(row, 10);
    return record;
}

std::optional<CharacterSummaryRecord> loadSummary(Connection& connection, int64_t id, std::optional<int64_t> viewerId)
{
    SqlRows const rows = connection.run(std::string("SELECT ") + kSummaryColumns + " FROM accounts WHERE id = ?", {id});
    if (rows.empty())
        return std::nullopt;
    return summaryFromRow(rows, 0, viewerId);
}

std::string joinNumbers(std::vector<int> const& numbers)
{
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i)
            text += ',';
        text += std::to_string(numbers[i]);
    }
    return text;
}

std::vector<int> splitNumbers(std::string const& text)
{
    std::vector<int> numbers;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        // atoi gives 0 for an empty or non-numeric piece, so "3,,x" yields 3, 0, 0.
        numbers.push_back(std::atoi(text.substr(start, end - start).c_str()));
        // After the last piece this passes the end and stops the loop; a trailing comma adds
        // nothing, so "3," yields just 3.
        start = end + 1;
    }
    return numbers;
}

} // namespace quelm::service
