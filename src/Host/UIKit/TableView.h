#pragma once
// A table: sections of rows in a scroll view, with optional header and footer views per
// section. Rows are asked of the data source when they come into view and dropped when they
// leave (cells are not reused). Inserting or deleting rows (alone or between beginUpdates and
// endUpdates) moves the other rows to their new places with a short animation; the new rows
// fade in or slide in from the top or bottom. A tap on a row selects it and tells the
// delegate; the selection stays until changed or the table comes back on screen. Grouped
// tables inset their rows by 10 points.

#include "Host/UIKit/ScrollView.h"
#include "Host/UIKit/TableViewCell.h"

#include <map>
#include <optional>
#include <vector>

namespace ui {

class TableView;

struct IndexPath
{
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

enum class TableViewStyle { Plain = 0, Grouped = 1 };
// The platform's row animation codes.
enum class TableViewRowAnimation { Fade = 0, Right = 1, Left = 2, Top = 3, Bottom = 4, None = 5, Middle = 6 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1 };

class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& tableView) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual ns::Ref<TableViewCell> tableViewCellForRow(TableView& tableView, IndexPath indexPath) = 0;
};

class TableViewDelegate : public ScrollViewDelegate
{
public:
    // Negative: the table's default.
    virtual float tableViewHeightForRow(TableView& tableView, IndexPath indexPath) { return -1; }
    virtual float tableViewHeightForHeader(TableView& tableView, int section) { return -1; }
    virtual float tableViewHeightForFooter(TableView& tableView, int section) { return -1; }
    virtual ns::Ref<View> tableViewViewForHeader(TableView& tableView, int section) { return nullptr; }
    virtual ns::Ref<View> tableViewViewForFooter(TableView& tableView, int section) { return nullptr; }
    virtual void tableViewDidSelectRow(TableView& tableView, IndexPath indexPath) {}
};

class TableView : public ScrollView
{
public:
    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }
    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDelegate* tableDelegate() const { return m_tableDelegate; }
    // Also the scroll view's delegate.
    void setTableDelegate(TableViewDelegate* delegate);
    float rowHeight() const { return m_rowHeight; }
    void setRowHeight(float height) { m_rowHeight = height; }
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { m_separatorStyle = style; }
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool on) { m_allowsSelection = on; }

    void reloadData();
    int numberOfSections() const { return static_cast<int>(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    Rect rectForRowAtIndexPath(IndexPath indexPath) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    // The cell shown for a row, or null when it is not in view.
    TableViewCell* cellForRowAtIndexPath(IndexPath indexPath) const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;

    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);
    void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated);

    void layoutSubviews() override;
    bool observeTouch(Touch& touch) override;
    // A table that leaves the screen with a row selected (the row opened another page) comes back
    // with none: the player's way back does not leave the row lit.
    void didMoveToWindow() override;

    static constexpr double kRowAnimationDuration = 0.3;

private:
    struct Section
    {
        float headerHeight = 0;
        float footerHeight = 0;
        std::vector<float> rowHeights;
        ns::Ref<View> header;
        ns::Ref<View> footer;
        float top = 0; // y of the header
    };
    struct Change
    {
        IndexPath indexPath;
        TableViewRowAnimation animation;
        bool insert;
    };

    void measure();
    float rowInset() const { return m_style == TableViewStyle::Grouped ? 10.f : 0.f; }
    void placeSectionViews();
    TableViewCell* ensureCell(IndexPath indexPath);
    void applyChanges(std::vector<Change> changes);

    TableViewStyle m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    float m_rowHeight = 44;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    bool m_allowsSelection = true;
    bool m_loaded = false;
    std::vector<Section> m_sections;
    std::map<IndexPath, ns::Ref<TableViewCell>> m_cells;
    std::optional<IndexPath> m_selected;
    bool m_leftScreenSelected = false;
    int m_updateDepth = 0;
    std::vector<Change> m_pending;
    const Touch* m_selectTouch = nullptr;
    std::optional<IndexPath> m_candidate;
};

} // namespace ui
