/*
 * Builds a one-section table of duel cards and keeps mDuelResults beside it, so that a tapped row
 * can be turned back into its duel. The static helpers compute the row width, make the cards and
 * wrap them in the section; the constructor and the later merges share them. A merge copies the
 * incoming duels, drops those already listed, then adds the rest to both the list and the section
 * at the same end. Selection indexes the list by row number, so the list and the rows must stay in
 * the same order.
 */
#include "Game/InGameMenu/Arena/DuelResults/DuelResultTableViewController.h"

#include "Game/InGameMenu/Arena/DuelResults/DuelResultSummaryView.h"
#include "Kernel/Resource/onOCResourcePtr.h"

#include <algorithm>

// createSections runs while the base class is being constructed, before mTableFrame and
// mDuelResults exist. It is therefore static and works from the constructor's arguments alone.
DuelResultTableViewController::DuelResultTableViewController(ui::Rect const& frame, DuelResults const& duelResults,
                                                             UISkin* skin, ui::View* header, ui::View* footer)
    : UILiteTableViewController(frame, createSections(duelResults, frame, skin, header, footer), 1), mTableFrame(frame),
      mDuelResults(duelResults)
{}

int DuelResultTableViewController::rowWidth(float tableWidth, UISkin const* skin)
{
    // The cast drops the fraction, so a 320.7-point table counts as 320; without a skin the row
    // takes that whole width.
    int const width = static_cast<int>(tableWidth);
    return skin ? skin->getMaxContentWidthForViewOfWidth(width) : width;
}

UILiteTableViewSection::Rows DuelResultTableViewController::createRowsFromDuelResults(DuelResults const& duelResults,
                                                                                      float maxWidth)
{
    UILiteTableViewSection::Rows rows;
    for (auto const& duel : duelResults)
        rows.push_back(
            ns::make<DuelResultSummaryView>(static_cast<int>(maxWidth), duel, std::string(kRowLoadFailedText), true));
    return rows;
}

UILiteTableViewController::Sections DuelResultTableViewController::createSections(DuelResults const& duelResults,
                                                                                  ui::Rect const& rect, UISkin* skin,
                                                                                  ui::View* header, ui::View* footer)
{
    Sections sections;
    sections.push_back(ns::make<UILiteTableViewSection>(
        createRowsFromDuelResults(duelResults, float(rowWidth(rect.width(), skin))), header, footer, skin));
    return sections;
}

UILiteTableViewSection* DuelResultTableViewController::onlySection() const
{
    return sections().size() == 1 ? sections().front().get() : nullptr;
}

void DuelResultTableViewController::listenToSelections()
{
    for (auto const& section : sections())
        section->setupOnSelectionCallback(this, &DuelResultTableViewController::itemSelectedInSection);
}

void DuelResultTableViewController::itemSelectedInSection(int section, int row)
{
    // Only section 0 exists here, and its rows map one to one to the list: with 3 duels, rows 0 to
    // 2 pass and row 3 is ignored.
    if (section != 0 || row < 0 || static_cast<std::size_t>(row) >= mDuelResults.size() || !mOnSelection.isSet())
        return;
    onResourcePtr<ArenaDuelResult> duel = mDuelResults[static_cast<std::size_t>(row)];
    duel.getOrLoadFromInMemoryCache();
    onResourcePtr<IResource> untyped(duel);
    ns::Ref<onOCResourcePtr> box = onOCResourcePtr::resourcePtrWith(&untyped);
    // The callback runs owner code that may drop this controller, so this reference keeps it alive
    // until perform returns.
    ns::Ref<DuelResultTableViewController> keep(this);
    mOnSelection.perform(box.get());
}

void DuelResultTableViewController::setupBottomPagination(std::optional<std::string> const& text,
                                                          UITargetAction<int> action)
{
    UILiteTableViewSection* section = onlySection();
    if (!section)
        return;
    // Without a text the bottom cell stays null; the top cell and its action are always left
    // empty, since paging goes only downwards.
    ns::Ref<UILiteLabel> bottom = text ? section->createDefaultMoreCell(*text) : nullptr;
    section->setupPaginationWithTopMoreCell(nullptr, bottom.get(), UITargetAction<int>(), std::move(action));
}

void DuelResultTableViewController::disablePagination()
{
    if (UILiteTableViewSection* section = onlySection())
        section->setBottomMoreButtonEnabled(false);
}

void DuelResultTableViewController::filterOutExistingResults(DuelResults& duelResults) const
{
    // Handles are compared with the listed duels by their own equality; the caller's vector is
    // shortened in place and keeps its order.
    std::erase_if(duelResults, [this](onResourcePtr<ArenaDuelResult> const& incoming) {
        return std::any_of(mDuelResults.begin(), mDuelResults.end(),
                           [&](onResourcePtr<ArenaDuelResult> const& listed) { return listed == incoming; });
    });
}

void DuelResultTableViewController::appendDuelResultsToBeginning(DuelResults const& duelResults)
{
    appendDuelResults(duelResults, false);
}

void DuelResultTableViewController::appendDuelResultsToEnd(DuelResults const& duelResults)
{
    appendDuelResults(duelResults, true);
}

void DuelResultTableViewController::appendDuelResults(DuelResults const& duelResults, bool toEnd)
{
    // Filtering edits its argument, so it works on a copy and the caller's list stays untouched.
    DuelResults fresh = duelResults;
    filterOutExistingResults(fresh);
    UILiteTableViewSection* section = onlySection();
    if (fresh.empty() || !section)
        return;
    // The width comes from the frame given at construction, through the same formula as the first
    // rows.
    UILiteTableViewSection::Rows rows =
        createRowsFromDuelResults(fresh, float(rowWidth(mTableFrame.width(), section->getSkin())));
    // The same flag picks the end for the list and for the section, which keeps row numbers valid
    // as indexes.
    mDuelResults.insert(toEnd ? mDuelResults.end() : mDuelResults.begin(), fresh.begin(), fresh.end());
    if (toEnd)
        section->appendRowsToEnd(rows);
    else
        section->appendRowsToBeginning(rows);
}
