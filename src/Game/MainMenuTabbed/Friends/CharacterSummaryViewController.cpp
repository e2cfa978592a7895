/*
 * Builds one row per character and passes rows and handles to the base table in the same order,
 * since the base turns a tapped row's index straight into an index of the series. Both
 * constructors then hook the selection, which needs the section the base constructor has just
 * made.
 */
#include "Game/MainMenuTabbed/Friends/CharacterSummaryViewController.h"

#include "Game/MainMenuTabbed/Friends/CharacterSummaryView.h"
#include "Kernel/Resource/PaginatedResourceResponse.h"

CharacterSummaryViewController::CharacterSummaryViewController(ui::Rect const& frame, Series const& characters,
                                                               UISkin* skin, ui::View* header, ui::View* footer)
    : PagedResourceTable(frame, createRowsFromCharacterSummaries(characters, float(rowWidth(frame.width(), skin))),
                         characters, skin, header, footer)
{
    hookSelection();
}

CharacterSummaryViewController::CharacterSummaryViewController(ui::Rect const& frame, UISkin* skin, ui::View* header,
                                                               ui::View* footer)
    : PagedResourceTable(frame, Rows(), Series(), skin, header, footer)
{
    hookSelection();
}

CharacterSummaryViewController::Rows
CharacterSummaryViewController::createRowsFromCharacterSummaries(Series const& characters, float maxWidth)
{
    Rows rows;
    rows.reserve(characters.size());
    // The row gets a resolved copy, so a summary already in the memory cache can be drawn at once.
    // The caller's handle is left as it was.
    for (auto const& character : characters)
        rows.push_back(ns::make<CharacterSummaryView>(static_cast<int>(maxWidth),
                                                      UniqueResourceSeries::resolvedInMemory(character), true));
    return rows;
}

void CharacterSummaryViewController::createCharacterSummarySeriesFromPaginatedResponse(
    PaginatedResourceResponse* response, Series& out)
{
    // A null response adds nothing to out.
    UI_ASSERT(response, "paginatedResponse");
    if (response)
        createTypedSeriesFromPaginatedResponse<CharacterSummary>(response, out);
}
