// Lite table: bookkeeping rows and their heights, paging rows and selection, content changes,
// cell geometry at known pixels, and the scroll listener driving a parallax background.

#include "MenuKitTestSupport.h"

#include "Game/Menus/CustomUI/UILiteImageView.h"
#include "Game/Menus/CustomUI/UILiteTableViewCell.h"
#include "Game/Menus/CustomUI/UILiteTableViewController.h"
#include "Game/Menus/CustomUI/UIParallaxViewController.h"
#include "Host/UIKit/Window.h"

#include <utility>
#include <vector>

using menukit_test::MenuKitTest;

namespace {

// Builds sections from plain coloured rows, hosts their table in a 320 x 480 window and checks row
// numbering, heights, callbacks and drawn pixels. makeTable loads the view, puts it into the
// window and lays it out, so that rows and cells can be asked for at once. Tests keep hold of
// their sections and change them afterwards, expecting the table view to follow. Selections and
// ScrollLog record what the table reports back.
class LiteTable : public MenuKitTest
{
protected:
    ns::Ref<UILiteTableViewController> makeTable(std::vector<ns::Ref<UILiteTableViewSection>> sections)
    {
        auto table = ns::make<UILiteTableViewController>(ui::Rect{0, 0, 320, 480}, std::move(sections), 1);
        table->loadView();
        mWindow = ui::Window::create({0, 0, 320, 480});
        mWindow->addSubview(table->view());
        ui::View::layoutTree(*mWindow);
        return table;
    }
    // Only the height matters to the table, which adds the skin's paddings to it; the width of 0
    // is left for the cell to fill.
    static ns::Ref<UILiteView> row(float height)
    {
        return ns::make<UILiteImageView>(ui::Rect{0, 0, 0, height},
                                         menukit_test::solidImage(2, 2, ui::Color::redColor()),
                                         UILiteImageView::Stretched);
    }
    // Keeps the window, and with it the table's view, alive after makeTable returns. A second
    // makeTable call in one test would replace it.
    ns::Ref<ui::Window> mWindow;
};

// Receives the section's callbacks. Items arrive as section and content index, not row index, and
// each kind has its own list so that a call sent to the wrong callback shows up.
class Selections final : public ns::Object
{
public:
    std::vector<std::pair<int, int>> items;
    std::vector<int> top, bottom;
    void itemSelected(int section, int content) { items.emplace_back(section, content); }
    void moreTop(int section) { top.push_back(section); }
    void moreBottom(int section) { bottom.push_back(section); }
};

// Records what a table tells its scroll listeners.
class ScrollLog final : public ILiteTableViewScrollListener
{
public:
    std::vector<std::pair<float, float>> scrolls;
    int deallocated = 0;
    void tableViewScrolled(float offset, float total) override { scrolls.emplace_back(offset, total); }
    void tableViewDeallocated() override { ++deallocated; }
};

} // namespace

TEST_F(LiteTable, EmptySectionShowsFramingRowsAroundTheNoContentRow)
{
    auto section = ns::make<UILiteTableViewSection>(UILiteTableViewSection::Rows{}, UISkin::skinWithType(4).get());
    auto table = makeTable({section});
    // Top framing row, no-content row and bottom framing row.
    ASSERT_EQ(section->numberOfRows(), 3);
    ASSERT_NE(section->noContentCell(), nullptr);
    EXPECT_EQ(section->noContentCell()->text(), "No items");
    EXPECT_EQ(section->liteViewForRow(1), section->noContentCell());
    EXPECT_FLOAT_EQ(section->getRowHeight(0), 27);
    // The 16 is the vertical padding this skin adds to a content row; a row of height 40 comes out
    // as 56 below for the same reason.
    EXPECT_FLOAT_EQ(section->getRowHeight(1), ui::Font::systemFontOfSize(13).lineHeight() + 16);
    EXPECT_FLOAT_EQ(section->getRowHeight(2), 20);
    EXPECT_EQ(table->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(section->hasContent());
    // The top framing row takes row 0, so content starts at row 1. Framing rows have no content
    // index and answer -1. The no-content row counts as content here.
    EXPECT_EQ(section->rowIndexToContentIndex(1), 0);
    EXPECT_EQ(section->rowIndexToContentIndex(0), -1);

    // Clearing a section that shows the no-content row changes nothing.
    UILiteView* noContent = section->noContentCell();
    section->clearContent();
    EXPECT_EQ(section->numberOfRows(), 3);
    // The same cell object as before, so clearing did not rebuild it.
    EXPECT_EQ(section->noContentCell(), noContent);

    // Appending removes the no-content row; the framing rows stay outside the new rows.
    ns::Ref<UILiteView> a = row(30), b = row(40);
    section->appendRowsToEnd({a, b});
    EXPECT_EQ(section->noContentCell(), nullptr);
    ASSERT_EQ(section->numberOfRows(), 4);
    EXPECT_EQ(section->liteViewForRow(1), a.get());
    EXPECT_EQ(section->liteViewForRow(2), b.get());
    EXPECT_EQ(section->liteViewForRow(3), section->skinBottomFramingCell());
    EXPECT_FLOAT_EQ(section->getRowHeight(2), 56);
    ns::Ref<UILiteView> c = row(10);
    section->appendRowsToBeginning({c});
    EXPECT_EQ(section->liteViewForRow(1), c.get());
    // Framing, c, a, b, framing. The table view has followed both changes without the test asking
    // it to reload.
    EXPECT_EQ(table->tableView()->numberOfRowsInSection(0), 5);

    // Clearing brings the no-content row back.
    section->clearContent();
    EXPECT_EQ(section->numberOfRows(), 3);
    ASSERT_NE(section->noContentCell(), nullptr);
    EXPECT_EQ(table->tableView()->numberOfRowsInSection(0), 3);
    section->setNoContentText("No friends");
    EXPECT_EQ(section->noContentCell()->text(),
              "No friends"); // Let the row animations end: running animations keep their views alive.
    run(0.5);
}

TEST_F(LiteTable, PagingRowsAndSelection)
{
    // Declared before the section, and so destroyed after it, because the section is given its
    // plain address for the callbacks.
    Selections selections;
    ns::Ref<UISkin> skin = UISkin::skinWithType(4);
    auto section =
        ns::make<UILiteTableViewSection>(UILiteTableViewSection::Rows{row(20), row(20), row(20)}, skin.get());
    section->setupOnSelectionCallback(&selections, &Selections::itemSelected);
    section->setupPagination(section->createDefaultMoreCell("Previous").get(),
                             section->createDefaultMoreCell("Next").get(), &selections, &Selections::moreTop,
                             &Selections::moreBottom);
    auto table = makeTable({section});

    // Row 0 is the top framing, 1 "Previous", 2 to 4 the content, 5 "Next" and 6 the bottom
    // framing.
    EXPECT_EQ(section->numberOfRows(), 7);
    EXPECT_EQ(section->topMoreIndex(), 1);
    EXPECT_EQ(section->contentStart(), 2);
    EXPECT_EQ(section->contentEnd(), 4);
    EXPECT_EQ(section->bottomMoreIndex(), 5);
    // Content index 1 plus the content start of 2 gives row 3.
    EXPECT_EQ(section->contentIndexToRowIndex(1), 3);

    ui::TableView& view = *table->tableView();
    // Paths are section, then row. Row 3 is translated back to content index 1 before the
    // callback, hence the pair {0, 1} below; the "more" rows report only their section.
    table->tableViewDidSelectRow(view, {0, 3});
    table->tableViewDidSelectRow(view, {0, 1});
    table->tableViewDidSelectRow(view, {0, 5});
    table->tableViewDidSelectRow(view, {0, 0}); // a framing row: nothing
    EXPECT_EQ(selections.items, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(selections.top, (std::vector<int>{0}));
    EXPECT_EQ(selections.bottom, (std::vector<int>{0}));

    // A disabled "more" row is drawn faded and does nothing.
    section->setBottomMoreButtonEnabled(false);
    EXPECT_FLOAT_EQ(section->bottomMoreCell()->alpha(), 0.3f);
    table->tableViewDidSelectRow(view, {0, 5});
    // Still the one call from before the row was disabled.
    EXPECT_EQ(selections.bottom.size(), 1u);

    // Content that is not selectable shows no highlight, but "more" rows still page.
    section->setContentIsSelectable(false);
    EXPECT_FALSE(section->isRowSelectable(3));
    table->tableViewDidSelectRow(view, {0, 1});
    EXPECT_EQ(selections.top.size(), 2u);
}

TEST_F(LiteTable, CellsDrawTheirRowInsideTheSkinPaddingsAndHighlightWhenSelected)
{
    Selections selections;
    // The tight plain skin: no borders, paddings 16 left and right, 4 top and bottom.
    ns::Ref<UISkin> skin = UISkin::skinWithType(5);
    auto section = ns::make<UILiteTableViewSection>(UILiteTableViewSection::Rows{row(40), row(40)}, skin.get());
    section->setupOnSelectionCallback(&selections, &Selections::itemSelected);
    auto table = makeTable({section});
    // This skin adds no framing rows, so the content starts at row 0, unlike with skin type 4.
    ASSERT_EQ(section->numberOfRows(), 2);
    // 40 for the row plus 4 above and 4 below.
    EXPECT_FLOAT_EQ(section->getRowHeight(0), 48);
    ui::Rect second = table->tableView()->rectForRowAtIndexPath({0, 1});
    auto* cell = dynamic_cast<UILiteTableViewCell*>(table->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->selectable());

    menukit_test::Snapshot shot(*mWindow);
    // The middle of the 48 high row, well clear of its top and bottom paddings.
    int y = static_cast<int>(second.y()) + 24;
    // The grouped table insets rows by 10, the background starts 10 left of the cell and the
    // padded view 16 further right; set up before the cell had a width, both fill what is
    // left of the cell: red from x 16 to 300.
    EXPECT_TRUE(menukit_test::near(shot.at(20, y), ui::Color::redColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(295, y), ui::Color::redColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(305, y), ui::Color::blackColor()));
    EXPECT_TRUE(menukit_test::near(shot.at(12, y), ui::Color::blackColor()));
    // Two pixels down is still inside the top padding of 4, so the red must not have begun.
    EXPECT_TRUE(menukit_test::near(shot.at(20, static_cast<int>(second.y()) + 2), ui::Color::blackColor()));

    // Without animation, so the next snapshot shows the final state.
    cell->setSelected(true, false);
    ASSERT_NE(cell->selectedView()->superview(), nullptr);
    EXPECT_GT(cell->selectedView()->frame().width(), 0);
    menukit_test::Snapshot selected(*mWindow);
    // This pixel, left of the padded row, was black in the first snapshot; now the highlight shows
    // there.
    EXPECT_TRUE(menukit_test::near(selected.at(12, y), ui::Color::white(0.2f, 1), 0.03f));
    cell->setSelected(false, false);
    // The highlight view is in the view tree only while the cell is selected.
    EXPECT_EQ(cell->selectedView()->superview(), nullptr);
}

TEST_F(LiteTable, RowsAskingForLayoutReloadTheTable)
{
    auto section =
        ns::make<UILiteTableViewSection>(UILiteTableViewSection::Rows{row(20)}, UISkin::skinWithType(5).get());
    auto table = makeTable({section});
    UILiteView* content = section->liteViewForRow(0);
    EXPECT_FLOAT_EQ(table->tableView()->rectForRowAtIndexPath({0, 0}).height(), 28);
    content->setFrame({0, 0, 0, 60});
    // Changing the frame is not enough by itself: this request is what makes the table measure
    // again. The height goes from 20 + 8 = 28 to 60 + 8 = 68.
    content->requestLayout();
    EXPECT_FLOAT_EQ(table->tableView()->rectForRowAtIndexPath({0, 0}).height(), 68);
}

TEST_F(LiteTable, ScrollingTellsListenersAndPansParallaxLayers)
{
    // The layers find their images by name, so the files must exist before the parallax controller
    // is built. The heights differ so that each layer gets its own limit of travel.
    menukit_test::writeSolidImage("BlueForestForeground", 320, 900, ui::Color::greenColor());
    menukit_test::writeSolidImage("BlueForestMidground", 320, 700, ui::Color::blueColor());
    menukit_test::writeSolidImage("BlueForestBackground", 320, 480, ui::Color::redColor());
    UILiteTableViewSection::Rows rows;
    // 30 rows of 40 + 8 make 1440, far more than the 480 high view, so the offset of 250 used
    // below is an ordinary scroll position.
    for (int i = 0; i < 30; ++i)
        rows.push_back(row(40));
    auto section = ns::make<UILiteTableViewSection>(rows, UISkin::skinWithType(5).get());
    auto table = makeTable({section});

    ScrollLog log;
    table->registerLiteTableViewScrollListener(&log);
    ns::Ref<ui::View> parent = ui::View::create({0, 0, 320, 480});
    auto parallax = ns::make<UIParallaxViewController>(
        ui::Rect{}, UIParallaxBackgroundDescriptor::descriptorWithType(1).get(), parent.get());
    ASSERT_EQ(parallax->entries().size(), 3u);
    // The last layer lies rearmost.
    EXPECT_EQ(parent->subviews().front().get(), parallax->entries()[2]->View());
    ui::View* foreground = parallax->entries()[0]->View();
    ui::View* midground = parallax->entries()[1]->View();
    // A layer may go up by its image height less the view height: 900 - 480 = 420 for the
    // foreground, 700 - 480 = 220 for the midground. The foreground's -300 is within its limit;
    // the midground is stopped at -220.
    EXPECT_FLOAT_EQ(foreground->frame().y(), -300);
    EXPECT_FLOAT_EQ(midground->frame().y(), -220); // never further up than its bottom edge allows
    parallax->connectToTableViewController(table.get());

    // Moving the table is enough to reach both the log and the parallax, which connecting has made
    // a listener too.
    table->tableView()->setContentOffset({0, 250});
    ASSERT_FALSE(log.scrolls.empty());
    EXPECT_FLOAT_EQ(log.scrolls.back().first, 250);
    EXPECT_FLOAT_EQ(log.scrolls.back().second, table->tableView()->contentSize().height);
    // The foreground has now reached its own limit, 480 - 900.
    EXPECT_FLOAT_EQ(foreground->frame().y(), -420);
    // Pulled down, layers move down but never below the top; no height leaves them in place.
    parallax->tableViewScrolled(-2000, 1000);
    // Stopped at 0, since a positive y would open a gap above the image.
    EXPECT_FLOAT_EQ(foreground->frame().y(), 0);
    parallax->tableViewScrolled(500, 0);
    EXPECT_FLOAT_EQ(foreground->frame().y(), 0);
    // Types without a background still give a descriptor, one with no layers, so callers need no
    // null check for these two.
    EXPECT_TRUE(UIParallaxBackgroundDescriptor::descriptorWithType(0)->layers().empty());
    EXPECT_TRUE(UIParallaxBackgroundDescriptor::descriptorWithType(7)->layers().empty());

    // Leaving and joining again must result in a single registration; a leftover one would make
    // the count below 2.
    table->deregisterLiteTableViewScrollListener(&log);
    table->registerLiteTableViewScrollListener(&log);
    // The window holds the table's view, so it goes first. Dropping the last reference must then
    // destroy the controller, which shows that the connected parallax does not keep it alive.
    mWindow = nullptr;
    table = nullptr;
    EXPECT_EQ(log.deallocated, 1);
    // The parallax keeps a plain pointer to the table and has to clear it when told of the table's
    // end, or it would dangle.
    EXPECT_EQ(parallax->tableViewController(), nullptr);
}
