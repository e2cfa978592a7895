/*
 * Checks TableView against a small two-section model, `Rows`, that serves as both data source and
 * delegate. Each test hands the model to a table, calls reloadData, and compares row rectangles,
 * cells, selection or scroll offset with values that follow from the model's fixed heights. Where
 * rows change, `sections` is edited first and the edit is then reported to the table. Touches go
 * through a Window only where tapping and dragging are tested.
 */
#include "UITestSupport.h"

#include "Host/UIKit/TableView.h"

#include <string>
#include <vector>

using namespace ui;

namespace {

class UITable : public uitest::UITest
{
};

// The table gets this object's address, so tests declare it before the table. Section and row
// indexes are used unchecked and must be in range.
class Rows final : public TableViewDataSource, public TableViewDelegate
{
public:
    std::vector<std::vector<std::string>> sections{{"a", "b", "c"}, {"x"}};
    std::vector<IndexPath> selected;
    int cellsMade = 0;
    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
    int tableViewNumberOfRowsInSection(TableView&, int s) override
    {
        return static_cast<int>(sections[static_cast<size_t>(s)].size());
    }
    ns::Ref<TableViewCell> tableViewCellForRow(TableView&, IndexPath p) override
    {
        ++cellsMade;
        auto cell = ns::make<TableViewCell>(Rect{0, 0, 320, 44}, "");
        // The first character becomes the tag, so a test can tell which row a cell was made for.
        cell->setTag(static_cast<int>(sections[static_cast<size_t>(p.section)][static_cast<size_t>(p.row)][0]));
        return cell;
    }
    float tableViewHeightForRow(TableView&, IndexPath p) override { return p.section == 0 ? 50.f : 30.f; }
    float tableViewHeightForHeader(TableView&, int) override { return 20; }
    float tableViewHeightForFooter(TableView&, int) override { return 5; }
    void tableViewDidSelectRow(TableView&, IndexPath p) override { selected.push_back(p); }
};

} // namespace

TEST_F(UITable, GeometryOfGroupedSections)
{
    Rows rows;
    auto table = ns::make<TableView>(Rect{0, 0, 320, 190}, TableViewStyle::Grouped);
    table->setDataSource(&rows);
    table->setTableDelegate(&rows);
    table->reloadData();
    // Section 0 has its header at 0 to 20, rows starting at 20, 70 and 120, and its footer at 170
    // to 175. Section 1 has its header at 175 to 195, its row at 195 to 225, and its footer ends
    // at 230.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), (Rect{10, 70, 300, 50}));
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), (Rect{10, 195, 300, 30}));
    EXPECT_EQ(table->contentSize().height, 230);
    // x 5 is left of the inset rows, which start at 10, yet y 130 still finds row 2. In the next
    // check y 10 is inside the header, so there is no row.
    EXPECT_EQ(table->indexPathForRowAtPoint({5, 130}), (IndexPath{0, 2}));
    EXPECT_FALSE(table->indexPathForRowAtPoint({5, 10}));
    // Only rows in view have cells; scrolling brings the others.
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 3u);
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 0}), nullptr);
    // The view now spans 75 to 265: row {0, 0} ended at 70, and row {1, 0}, which starts at 195,
    // comes in.
    table->setContentOffset({0, 75});
    table->layoutIfNeeded();
    EXPECT_NE(table->cellForRowAtIndexPath({1, 0}), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    table->setContentOffset({0, 500});
    EXPECT_EQ(table->contentOffset().y, 500); // the plain setter does not clamp
}

TEST_F(UITable, InsertAndDeleteRowsKeepCellsAndSelection)
{
    Rows rows;
    auto table = ns::make<TableView>(Rect{0, 0, 320, 400}, TableViewStyle::Grouped);
    table->setDataSource(&rows);
    table->setTableDelegate(&rows);
    table->reloadData();
    table->selectRowAtIndexPath(IndexPath{0, 2}, false, TableViewScrollPosition::None);
    TableViewCell* c = table->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isSelected());

    // Delete "a", insert "n" at the top of the new list in one update.
    rows.sections[0] = {"n", "b", "c"};
    // The delete index refers to the old list and the insert index to the new one, so both can be
    // row 0 and "c" stays at row 2.
    table->beginUpdates();
    table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
    table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Top);
    table->endUpdates();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), c); // "c" kept its cell and row
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->tag(), 'n');

    rows.sections[0] = {"b", "c"};
    table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), c);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
    // Runs just past the row animation so that the frame has settled before it is compared.
    run(TableView::kRowAnimationDuration + 0.05);
    EXPECT_EQ(c->frame(), table->rectForRowAtIndexPath({0, 1}));

    // A count that does not match the data source reloads rather than corrupting rows.
    rows.sections[1] = {"x", "y", "z"};
    // One reported insert would make 2 rows, but the model now has 3.
    table->insertRowsAtIndexPaths({{1, 1}}, TableViewRowAnimation::Bottom);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
}

TEST_F(UITable, TapSelectsAndDragScrollsInstead)
{
    Rows rows;
    auto window = Window::create({0, 0, 320, 480});
    auto table = ns::make<TableView>(Rect{0, 0, 320, 100}, TableViewStyle::Plain);
    table->setDataSource(&rows);
    table->setTableDelegate(&rows);
    window->addSubview(table.get());
    table->reloadData();
    // y 75 is in row 1, since the header takes 20 points and row 0 ends at 70.
    window->sendTouches({{1, {100, 75}, TouchPhase::Began}}, 1);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isHighlighted());
    window->sendTouches({{1, {100, 75}, TouchPhase::Ended}}, 1.1);
    ASSERT_EQ(rows.selected.size(), 1u);
    EXPECT_EQ(rows.selected[0], (IndexPath{0, 1}));

    window->sendTouches({{1, {100, 90}, TouchPhase::Began}}, 2);
    // The finger travels from 90 up to 10, which scrolls by 80 and must not add a selection.
    window->sendTouches({{1, {100, 40}, TouchPhase::Moved}}, 2.1);
    window->sendTouches({{1, {100, 10}, TouchPhase::Moved}}, 2.2);
    window->sendTouches({{1, {100, 10}, TouchPhase::Ended}}, 2.3);
    EXPECT_EQ(rows.selected.size(), 1u);
    EXPECT_EQ(table->contentOffset().y, 80);
    // Dragging past the end stops at the last row.
    window->sendTouches({{1, {100, 90}, TouchPhase::Began}}, 3);
    window->sendTouches({{1, {100, -400}, TouchPhase::Moved}}, 3.1);
    window->sendTouches({{1, {100, -400}, TouchPhase::Ended}}, 3.2);
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 100);
}
