/*
 * Builds a one-section table of ghost cards and keeps the matching ghost handles in mGhosts, so
 * the row number a section reports works directly as an index into that list. The constructors
 * create the section first and then attach the selection callback to it. Later pages go through
 * appendGhosts, which drops ghosts already listed, builds cards for the rest and extends the
 * handles and the rows at the same end. Paging, appending and clearing reach the rows through
 * onlySection, which gives null unless the table has exactly one section.
 */
#include "Game/InGameMenu/Arena/Ghosts/GhostSummaryTableViewController.h"

#include "Game/InGameMenu/Arena/Ghosts/GhostSummaryView.h"
#include "Kernel/Resource/onOCResourcePtr.h"

#include <algorithm>

bool isSameGhost(onResourcePtr<ArenaGhost> const& a, onResourcePtr<ArenaGhost> const& b)
{
    // The results are unused: the lookups let each handle find its cached object before the ids
    // are read from it.
    a.getOrLoadFromInMemoryCache();
    b.getOrLoadFromInMemoryCache();
    return a.getCurrentId() == b.getCurrentId();
}

GhostSummaryTableViewController::GhostSummaryTableViewController(ui::Rect const& frame, Ghosts const& ghosts,
                                                                 UISkin* skin, ui::View* header, ui::View* footer)
    : UILiteTableViewController(frame, createSections(ghosts, frame, skin, header, footer), 1), mTableFrame(frame),
      mGhosts(ghosts)
{
    // Done in the constructor body, because the sections exist only once the base class has been
    // built from createSections.
    listenToSelections();
}

// mGhosts starts empty here, in step with the empty section; ghosts then arrive through the append
// methods.
GhostSummaryTableViewController::GhostSummaryTableViewController(ui::Rect const& frame, UISkin* skin, ui::View* header,
                                                                 ui::View* footer)
    : UILiteTableViewController(frame, createSections({}, frame, skin, header, footer), 1), mTableFrame(frame)
{
    listenToSelections();
}

void GhostSummaryTableViewController::listenToSelections()
{
    for (auto const& section : sections())
        section->setupOnSelectionCallback(this, &GhostSummaryTableViewController::itemSelectedInSection);
}

int GhostSummaryTableViewController::cardWidth(float tableWidth, UISkin const* skin)
{
    // The fraction is cut off before the skin is asked, so a table 320.7 wide counts as 320.
    int const width = static_cast<int>(tableWidth);
    return skin ? skin->getMaxContentWidthForViewOfWidth(width) : width;
}

UILiteTableViewController::Sections GhostSummaryTableViewController::createSections(Ghosts const& ghosts,
                                                                                    ui::Rect const& rect, UISkin* skin,
                                                                                    ui::View* header, ui::View* footer)
{
    Sections sections;
    sections.push_back(ns::make<UILiteTableViewSection>(
        createRowsFromGhosts(ghosts, float(cardWidth(rect.width(), skin))), header, footer, skin));
    return sections;
}

UILiteTableViewSection::Rows GhostSummaryTableViewController::createRowsFromGhosts(Ghosts const& ghosts, float maxWidth)
{
    UILiteTableViewSection::Rows rows;
    for (auto const& ghost : ghosts)
        rows.push_back(ns::make<GhostSummaryView>(static_cast<int>(maxWidth), ghost, true, true));
    return rows;
}

UILiteTableViewSection* GhostSummaryTableViewController::onlySection() const
{
    return sections().size() == 1 ? sections().front().get() : nullptr;
}

void GhostSummaryTableViewController::itemSelectedInSection(int section, int row)
{
    // With 10 ghosts, rows 0 to 9 pass and row 10 is ignored. Only section 0 has handles behind
    // it.
    if (section != 0 || row < 0 || static_cast<std::size_t>(row) >= mGhosts.size() || !mGhostSelected.isSet())
        return;
    onResourcePtr<ArenaGhost> ghost = mGhosts[static_cast<std::size_t>(row)];
    ghost.getOrLoadFromInMemoryCache();
    onResourcePtr<IResource> untyped(ghost);
    ns::Ref<onOCResourcePtr> box = onOCResourcePtr::resourcePtrWith(&untyped);
    // Held for the call: the owner may pop and free this table from inside it.
    ns::Ref<GhostSummaryTableViewController> keep(this);
    mGhostSelected.perform(box.get());
}

void GhostSummaryTableViewController::setupPaginationWithTopMoreText(std::optional<std::string> const& topText,
                                                                     std::optional<std::string> const& bottomText,
                                                                     UITargetAction<int> top,
                                                                     UITargetAction<int> bottom)
{
    // Without a single section there is nothing to attach the cells to, and the call leaves the
    // table as it was.
    UILiteTableViewSection* section = onlySection();
    if (!section)
        return;
    ns::Ref<UILiteLabel> topCell = topText ? section->createDefaultMoreCell(*topText) : nullptr;
    ns::Ref<UILiteLabel> bottomCell = bottomText ? section->createDefaultMoreCell(*bottomText) : nullptr;
    section->setupPaginationWithTopMoreCell(topCell.get(), bottomCell.get(), std::move(top), std::move(bottom));
}

void GhostSummaryTableViewController::enableBottomPagination()
{
    if (UILiteTableViewSection* section = onlySection())
        section->setBottomMoreButtonEnabled(true);
}

void GhostSummaryTableViewController::disableBottomPagination()
{
    if (UILiteTableViewSection* section = onlySection())
        section->setBottomMoreButtonEnabled(false);
}

void GhostSummaryTableViewController::disableTopPagination()
{
    if (UILiteTableViewSection* section = onlySection())
        section->setTopMoreButtonEnabled(false);
}

void GhostSummaryTableViewController::filterOutExistingGhosts(Ghosts& ghosts) const
{
    // Incoming ghosts are compared with the listed ones, not with each other. Every comparison may
    // walk the whole list, so the cost grows with listed times incoming ghosts.
    std::erase_if(ghosts, [this](onResourcePtr<ArenaGhost> const& incoming) {
        return std::any_of(mGhosts.begin(), mGhosts.end(),
                           [&](onResourcePtr<ArenaGhost> const& listed) { return isSameGhost(listed, incoming); });
    });
}

void GhostSummaryTableViewController::appendGhostsToEnd(Ghosts const& ghosts) { appendGhosts(ghosts, true); }

void GhostSummaryTableViewController::appendGhostsToBeginning(Ghosts const& ghosts) { appendGhosts(ghosts, false); }

void GhostSummaryTableViewController::appendGhosts(Ghosts const& ghosts, bool toEnd)
{
    // Filtering edits its argument in place, so it works on a copy of the caller's list. With ids
    // 1, 2, 3 listed, a page of 3 and 4 leaves only 4 to add.
    Ghosts fresh = ghosts;
    filterOutExistingGhosts(fresh);
    UILiteTableViewSection* section = onlySection();
    // Tested before anything is changed: adding handles without a section to take the rows would
    // break the match between row number and ghost.
    if (fresh.empty() || !section)
        return;
    // Uses the frame given at construction and the section's own skin, so the new cards get their
    // width by the same rule as the first ones.
    UILiteTableViewSection::Rows rows =
        createRowsFromGhosts(fresh, float(cardWidth(mTableFrame.width(), section->getSkin())));
    // Handles and rows must grow at the same end and in the same order. Putting A and B before C
    // makes the handles A, B, C, so row 0 has to be A's card, or a tap would open another ghost.
    mGhosts.insert(toEnd ? mGhosts.end() : mGhosts.begin(), fresh.begin(), fresh.end());
    if (toEnd)
        section->appendRowsToEnd(rows);
    else
        section->appendRowsToBeginning(rows);
}

void GhostSummaryTableViewController::clearContent()
{
    if (UILiteTableViewSection* section = onlySection())
        section->clearContent();
    // Cleared with the rows. Handles left behind would also make filterOutExistingGhosts reject
    // the same ghosts when they are loaded again.
    mGhosts.clear();
}
