/*
 * Keeps two records in step: m_sections, the heights measured from the data source and delegate,
 * and m_cells, the cells that exist for rows in view. Rects are computed from the first, and
 * layoutSubviews uses them to drop cells that left the bounds and make those that entered.
 * reloadData rebuilds both, while row inserts and deletes are queued, checked against the data
 * source and animated by applyChanges. Until the first load, layout and updates both fall back to
 * reloadData.
 */
#include "Host/UIKit/TableView.h"

#include "Host/Foundation/Log.h"
#include "Host/UIKit/ViewAnimation.h"

#include <algorithm>
#include <utility>

namespace ui {

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), m_style(style)
{
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgba(0.77f, 0.8f, 0.84f) : Color::whiteColor());
}

TableView::~TableView() = default;

void TableView::setTableDelegate(TableViewDelegate* delegate)
{
    m_tableDelegate = delegate;
    setDelegate(delegate);
}

int TableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return static_cast<int>(m_sections[static_cast<size_t>(section)].rowHeights.size());
}

// Asks for every section's views and every row's height, so its cost grows with the whole table
// and not with the part in view. m_sections is replaced only after the loop, so while these calls
// run the table still answers with its old sections.
void TableView::measure()
{
    // Section views are asked again on every measure; the old ones leave.
    for (Section& s : m_sections) {
        if (s.header)
            s.header->removeFromSuperview();
        if (s.footer)
            s.footer->removeFromSuperview();
    }
    std::vector<Section> sections;
    int count = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(*this)) : 0;
    float defaultSpacing = m_style == TableViewStyle::Grouped ? 10.f : 0.f;
    float y = 0;
    for (int i = 0; i < count; ++i) {
        Section s;
        s.top = y;
        if (m_tableDelegate) {
            s.header = m_tableDelegate->tableViewViewForHeader(*this, i);
            s.footer = m_tableDelegate->tableViewViewForFooter(*this, i);
        }
        float h = m_tableDelegate ? m_tableDelegate->tableViewHeightForHeader(*this, i) : -1;
        // A height of zero or more from the delegate wins, then the view's own height, then the
        // style's spacing: given -1, a 30-tall header yields 30, and no header in a grouped table
        // yields 10.
        s.headerHeight = h >= 0 ? h : (s.header ? s.header->frame().height() : defaultSpacing);
        float f = m_tableDelegate ? m_tableDelegate->tableViewHeightForFooter(*this, i) : -1;
        s.footerHeight = f >= 0 ? f : (s.footer ? s.footer->frame().height() : defaultSpacing);
        int rows = std::max(0, m_dataSource->tableViewNumberOfRowsInSection(*this, i));
        for (int r = 0; r < rows; ++r) {
            float rh = m_tableDelegate ? m_tableDelegate->tableViewHeightForRow(*this, {i, r}) : -1;
            s.rowHeights.push_back(rh >= 0 ? rh : m_rowHeight);
        }
        // In a grouped table with default spacing, three 44-point rows add 10 + 132 + 10, so a
        // first section puts the second one's top at 152.
        y += s.headerHeight + s.footerHeight;
        for (float rh : s.rowHeights)
            y += rh;
        sections.push_back(std::move(s));
    }
    m_sections = std::move(sections);
    setContentSize({bounds().width(), y});
    placeSectionViews();
}

void TableView::placeSectionViews()
{
    for (int i = 0; i < numberOfSections(); ++i) {
        Section& s = m_sections[static_cast<size_t>(i)];
        if (s.header) {
            s.header->setFrame(rectForHeaderInSection(i));
            if (s.header->superview() != this)
                insertSubview(s.header.get(), 0);
        }
        if (s.footer) {
            s.footer->setFrame(rectForFooterInSection(i));
            if (s.footer->superview() != this)
                insertSubview(s.footer.get(), 0);
        }
    }
}

void TableView::reloadData()
{
    for (auto& [path, cell] : m_cells)
        cell->removeFromSuperview();
    m_cells.clear();
    // Set before anything below can run a layout pass; layoutSubviews would otherwise call back
    // into reloadData without end.
    m_loaded = true;
    measure();
    // The selection is kept by position, not by content, and is dropped only when that position no
    // longer exists.
    if (m_selected &&
        (m_selected->section >= numberOfSections() || m_selected->row >= numberOfRowsInSection(m_selected->section)))
        m_selected.reset();
    // The content may have shrunk. setContentOffset does nothing when the offset is unchanged, so
    // the layout that makes the new cells is requested separately.
    setContentOffset(clampedOffset(contentOffset()));
    setNeedsLayout();
    layoutIfNeeded();
}

Rect TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    const Section& s = m_sections[static_cast<size_t>(section)];
    return {0, s.top, bounds().width(), s.headerHeight};
}

Rect TableView::rectForFooterInSection(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    const Section& s = m_sections[static_cast<size_t>(section)];
    float y = s.top + s.headerHeight;
    for (float h : s.rowHeights)
        y += h;
    return {0, y, bounds().width(), s.footerHeight};
}

Rect TableView::rectForSection(int section) const
{
    Rect header = rectForHeaderInSection(section);
    Rect footer = rectForFooterInSection(section);
    return {0, header.y(), bounds().width(), footer.maxY() - header.y()};
}

Rect TableView::rectForRowAtIndexPath(IndexPath p) const
{
    if (p.section < 0 || p.section >= numberOfSections() || p.row < 0 || p.row >= numberOfRowsInSection(p.section))
        return {};
    const Section& s = m_sections[static_cast<size_t>(p.section)];
    float y = s.top + s.headerHeight;
    for (int r = 0; r < p.row; ++r)
        y += s.rowHeights[static_cast<size_t>(r)];
    float inset = rowInset();
    return {inset, y, bounds().width() - 2 * inset, s.rowHeights[static_cast<size_t>(p.row)]};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const
{
    for (int i = 0; i < numberOfSections(); ++i)
        for (int r = 0; r < numberOfRowsInSection(i); ++r) {
            Rect rect = rectForRowAtIndexPath({i, r});
            // Only y is compared, so the side margins of a grouped table count as part of the row.
            // The top edge is included and the bottom edge is not, so an edge shared by two rows
            // belongs to the lower one.
            if (point.y >= rect.minY() && point.y < rect.maxY())
                return IndexPath{i, r};
        }
    return std::nullopt;
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath p) const
{
    auto it = m_cells.find(p);
    return it == m_cells.end() ? nullptr : it->second.get();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const
{
    std::vector<IndexPath> out;
    for (auto& [path, cell] : m_cells)
        out.push_back(path);
    return out;
}

// Returns the existing cell or asks for one, giving it its frame and the remembered selection,
// since a row can be selected while it has no cell. The result is null when there is no data
// source or it supplies no cell.
TableViewCell* TableView::ensureCell(IndexPath p)
{
    auto it = m_cells.find(p);
    if (it != m_cells.end())
        return it->second.get();
    if (!m_dataSource)
        return nullptr;
    ns::Ref<TableViewCell> cell = m_dataSource->tableViewCellForRow(*this, p);
    if (!cell)
        return nullptr;
    cell->setFrame(rectForRowAtIndexPath(p));
    cell->setSelected(m_selected && *m_selected == p, false);
    // Rows lie behind headers, footers and anything else added to the table.
    insertSubview(cell.get(), 0);
    m_cells[p] = cell;
    return cell.get();
}

void TableView::layoutSubviews()
{
    if (!m_loaded) {
        reloadData();
        return;
    }
    Rect visible = bounds();
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        Rect r = rectForRowAtIndexPath(it->first);
        if (r.isEmpty() || !r.intersects(visible)) {
            it->second->removeFromSuperview();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < numberOfSections(); ++i) {
        if (!rectForSection(i).intersects(visible))
            continue;
        for (int r = 0; r < numberOfRowsInSection(i); ++r)
            if (rectForRowAtIndexPath({i, r}).intersects(visible))
                ensureCell({i, r});
    }
}

void TableView::beginUpdates() { ++m_updateDepth; }

void TableView::endUpdates()
{
    // An endUpdates without a matching beginUpdates is ignored, so the depth cannot go negative.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        // Taken out of the queue first, so changes queued by a callback during applyChanges do not
        // mix with this batch.
        std::vector<Change> changes = std::move(m_pending);
        m_pending.clear();
        applyChanges(std::move(changes));
    }
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation)
{
    for (const IndexPath& p : indexPaths)
        m_pending.push_back({p, animation, true});
    if (m_updateDepth == 0) {
        std::vector<Change> changes = std::move(m_pending);
        m_pending.clear();
        applyChanges(std::move(changes));
    }
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation)
{
    for (const IndexPath& p : indexPaths)
        m_pending.push_back({p, animation, false});
    if (m_updateDepth == 0) {
        std::vector<Change> changes = std::move(m_pending);
        m_pending.clear();
        applyChanges(std::move(changes));
    }
}

void TableView::applyChanges(std::vector<Change> changes)
{
    if (!m_loaded) {
        reloadData();
        return;
    }
    // Keeps the table alive to the end of the method if a callback drops the last other reference.
    ns::Ref<TableView> self(this);
    // Deletions name old rows, insertions new rows (the platform's rule).
    std::map<int, std::vector<int>> deleted, inserted;
    std::map<IndexPath, TableViewRowAnimation> insertAnimation;
    for (const Change& c : changes) {
        (c.insert ? inserted : deleted)[c.indexPath.section].push_back(c.indexPath.row);
        if (c.insert)
            insertAnimation[c.indexPath] = c.animation;
    }
    for (auto* m : {&deleted, &inserted})
        for (auto& [section, rows] : *m) {
            // remap's binary searches need the order, and a row named twice must count once or the
            // row totals below would not match.
            std::sort(rows.begin(), rows.end());
            rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        }
    // The data source must already hold the new rows; a mismatch is reported and the table
    // simply reloads instead of guessing.
    bool consistent = m_dataSource && m_dataSource->numberOfSectionsInTableView(*this) == numberOfSections();
    for (int s = 0; consistent && s < numberOfSections(); ++s) {
        // Five old rows with two deleted and one inserted must give four. Deleted rows are then
        // checked against the old count and inserted ones against the new.
        int expected =
            numberOfRowsInSection(s) - static_cast<int>(deleted[s].size()) + static_cast<int>(inserted[s].size());
        consistent = m_dataSource->tableViewNumberOfRowsInSection(*this, s) == expected;
        for (int r : deleted[s])
            consistent = consistent && r >= 0 && r < numberOfRowsInSection(s);
        for (int r : inserted[s])
            consistent = consistent && r >= 0 && r < expected;
    }
    if (!consistent) {
        ns::logDebug("table: row update does not match the data source; reloading");
        reloadData();
        return;
    }
    // Turns an old path into its new one, or none if the row was deleted. It subtracts the
    // deletions before the row, then steps past insertions in ascending order: with row 1 deleted
    // and row 0 inserted, old row 3 becomes 2, then 3. The order matters because each step changes
    // what the next insertion is compared with: inserts at 1 and 2 move row 1 to 2, then to 3.
    auto remap = [&](IndexPath p) -> std::optional<IndexPath> {
        const auto& del = deleted[p.section];
        if (std::binary_search(del.begin(), del.end(), p.row))
            return std::nullopt;
        int row = p.row - static_cast<int>(std::lower_bound(del.begin(), del.end(), p.row) - del.begin());
        for (int i : inserted[p.section])
            if (i <= row)
                ++row;
        return IndexPath{p.section, row};
    };
    std::map<IndexPath, ns::Ref<TableViewCell>> kept;
    std::vector<ns::Ref<TableViewCell>> leaving;
    for (auto& [path, cell] : m_cells) {
        if (auto np = remap(path))
            kept[*np] = cell;
        else
            leaving.push_back(cell);
    }
    if (m_selected)
        m_selected = remap(*m_selected);
    // The cells get their new paths before measure installs the new heights, so the rect lookups
    // below use paths and heights that belong together.
    m_cells = std::move(kept);
    measure();

    Rect visible = bounds();
    std::vector<std::pair<ns::Ref<TableViewCell>, TableViewRowAnimation>> arriving;
    for (auto& [path, animation] : insertAnimation) {
        Rect r = rectForRowAtIndexPath(path);
        if (!r.intersects(visible) || m_cells.count(path))
            continue;
        // ensureCell puts the cell at its final frame. Moving it to its start here, before the
        // animation block opens, gives the block something to animate from: a 44-tall row at y 88
        // with Top starts at 44. None and Middle start in place.
        if (TableViewCell* cell = ensureCell(path)) {
            Rect start = r;
            if (animation == TableViewRowAnimation::Top)
                start = r.offsetBy(0, -r.height());
            else if (animation == TableViewRowAnimation::Bottom)
                start = r.offsetBy(0, r.height());
            else if (animation == TableViewRowAnimation::Left)
                start = r.offsetBy(-r.width(), 0);
            else if (animation == TableViewRowAnimation::Right)
                start = r.offsetBy(r.width(), 0);
            cell->setFrame(start);
            if (animation == TableViewRowAnimation::Fade)
                cell->setAlpha(0);
            arriving.emplace_back(ns::Ref<TableViewCell>(cell), animation);
        }
    }
    // Changes made up to commit are animated: kept rows slide to their new places, new ones move
    // or fade in from the state set above, and deleted ones fade out.
    ViewAnimation::begin("UITableViewRowUpdate");
    ViewAnimation::setDuration(kRowAnimationDuration);
    for (auto& [path, cell] : m_cells) {
        cell->setFrame(rectForRowAtIndexPath(path));
        cell->setAlpha(1);
    }
    for (auto& cell : leaving)
        cell->setAlpha(0);
    // Leaving cells are no longer in m_cells, so a later layout or reload would not remove them.
    // The handler holds references to them and takes them out when the animation stops.
    ViewAnimation::setDidStop([leaving](const std::string&, bool, void*) {
        for (auto& cell : leaving)
            cell->removeFromSuperview();
    });
    ViewAnimation::commit();
    // Shorter content can leave the offset past its end. This correction comes after commit, so it
    // is not part of the row animation, and the layout requested next makes cells for old rows
    // that have moved into view.
    setContentOffset(clampedOffset(contentOffset()));
    setNeedsLayout();
}

// Does not tell the delegate; observeTouch does that for taps. An empty path just clears the
// selection. A row without a cell is only remembered, and ensureCell marks it selected when its
// cell is made.
void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                                     TableViewScrollPosition position)
{
    if (m_selected)
        if (TableViewCell* old = cellForRowAtIndexPath(*m_selected))
            old->setSelected(false, animated);
    m_selected = indexPath;
    if (!indexPath)
        return;
    if (TableViewCell* cell = cellForRowAtIndexPath(*indexPath))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath indexPath, bool animated)
{
    if (TableViewCell* cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
    if (m_selected && *m_selected == indexPath)
        m_selected.reset();
}

void TableView::scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated)
{
    Rect r = rectForRowAtIndexPath(indexPath);
    if (r.isEmpty() && r.y() == 0 && numberOfRowsInSection(indexPath.section) == 0)
        return;
    float h = bounds().height();
    Point offset = contentOffset();
    switch (position) {
    case TableViewScrollPosition::Top:
        offset.y = r.minY();
        break;
    case TableViewScrollPosition::Middle:
        // A row from 440 to 484 in a 400-tall view gives 462 - 200 = 262, before clamping.
        offset.y = r.midY() - h / 2;
        break;
    case TableViewScrollPosition::Bottom:
        offset.y = r.maxY() - h;
        break;
    case TableViewScrollPosition::None:
        scrollRectToVisible(r, animated);
        return;
    }
    setContentOffset(clampedOffset(offset), animated);
}

void TableView::didMoveToWindow()
{
    ScrollView::didMoveToWindow();
    if (!window()) {
        m_leftScreenSelected = m_selected.has_value();
        return;
    }
    // The flag limits this to a table that left with a selection: if it left with none, a row
    // selected while it was off screen stays selected. The exchange clears the flag, so each
    // departure counts once.
    if (std::exchange(m_leftScreenSelected, false) && m_selected)
        deselectRowAtIndexPath(*m_selected, false);
}

bool TableView::observeTouch(Touch& touch)
{
    ns::Ref<TableView> keep(this);
    // The base class runs first so that isDragging() already reflects this move when the candidate
    // row is judged below.
    bool take = ScrollView::observeTouch(touch);
    switch (touch.phase()) {
    case TouchPhase::Began:
        if (!m_selectTouch && m_allowsSelection) {
            m_selectTouch = &touch;
            m_candidate = indexPathForRowAtPoint(touch.locationInView(this));
            if (m_candidate)
                if (TableViewCell* cell = cellForRowAtIndexPath(*m_candidate))
                    cell->setHighlighted(true, false);
        }
        break;
    case TouchPhase::Moved:
        // Once a drag starts, the touch can no longer select: the highlight goes and the candidate
        // is cleared, so the end of the touch finds nothing to choose.
        if (&touch == m_selectTouch && m_candidate && isDragging()) {
            if (TableViewCell* cell = cellForRowAtIndexPath(*m_candidate))
                cell->setHighlighted(false, false);
            m_candidate.reset();
        }
        break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (&touch == m_selectTouch) {
            m_selectTouch = nullptr;
            std::optional<IndexPath> chosen = m_candidate;
            m_candidate.reset();
            if (chosen)
                if (TableViewCell* cell = cellForRowAtIndexPath(*chosen))
                    cell->setHighlighted(false, false);
            // A cancelled touch has only lost its highlight by now; the selection and the delegate
            // are left alone.
            if (chosen && touch.phase() == TouchPhase::Ended) {
                selectRowAtIndexPath(chosen, false, TableViewScrollPosition::None);
                if (m_tableDelegate)
                    m_tableDelegate->tableViewDidSelectRow(*this, *chosen);
            }
        }
        break;
    case TouchPhase::Stationary:
        break;
    }
    return take;
}

} // namespace ui
