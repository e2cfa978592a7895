#pragma once
// The paged list of characters of the friends list, the friend requests and the character
// search: one section of character rows with the disclosure arrow, optional "more" rows, and
// the characters kept in row order so that a chosen row becomes its character and a further
// page never shows a character twice.

#include "Game/Accounts/CharacterSummary/CharacterSummary.h"
#include "Game/MainMenuTabbed/Friends/PagedResourceTable.h"

class PaginatedResourceResponse;

class CharacterSummaryViewController final : public PagedResourceTable<CharacterSummary>
{
public:
    CharacterSummaryViewController(ui::Rect const& frame, Series const& characters, UISkin* skin, ui::View* header,
                                   ui::View* footer);
    // An empty list (the search's, before its first results).
    CharacterSummaryViewController(ui::Rect const& frame, UISkin* skin, ui::View* header, ui::View* footer);

    static Rows createRowsFromCharacterSummaries(Series const& characters, float maxWidth);
    static void createCharacterSummarySeriesFromPaginatedResponse(PaginatedResourceResponse* response, Series& out);

    void appendCharacterSummaries(Series const& characters, bool appendToEnd) { appendSeries(characters, appendToEnd); }
    void filterOutExistingCharacterSummaries(Series& characters) const { filterOutExisting(characters); }
    Series const& characterSummaries() const { return series(); }

private:
    Rows createRows(Series const& characters, float maxWidth) const override
    {
        return createRowsFromCharacterSummaries(characters, maxWidth);
    }
};
