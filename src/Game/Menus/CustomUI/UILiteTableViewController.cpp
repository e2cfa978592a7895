/*
 * Feeds a platform table from a list of section objects and passes the table's questions on to
 * them. Each section carries its index and a pointer back to this controller, so both are set
 * whenever the list changes and the pointer is cleared when a section leaves. loadView() makes the
 * table, connects it, loads the rows and then has the sections draw their decoration; later
 * reloads reuse that table. Scroll listeners are held as plain pointers and told about movement
 * and about the end of the controller.
 */
#include "Game/Menus/CustomUI/UILiteTableViewController.h"

#include "Game/Menus/CustomUI/UIAssert.h"
#include "Game/Menus/CustomUI/UILiteTableViewCell.h"

#include <algorithm>

// The unnamed last argument has no effect. Sections are numbered and owned at once, before there
// is a table.
UILiteTableViewController::UILiteTableViewController(ui::Rect const& frame, Sections sections, int)
    : mFrame(frame), mSections(std::move(sections))
{
    adoptSections();
}

UILiteTableViewController::~UILiteTableViewController()
{
    // Works on a copy because a listener may deregister itself from inside the call, which would
    // upset the loop over the member.
    std::vector<ILiteTableViewScrollListener*> listeners = mLiteTableViewScrollListeners;
    for (ILiteTableViewScrollListener* listener : listeners)
        listener->tableViewDeallocated();
    for (ns::Ref<UILiteTableViewSection> const& section : mSections) {
        section->removeDecoration();
        // Sections can outlive the controller through other references, so they must not keep a
        // pointer to it.
        section->setOwner(nullptr);
    }
    // The same holds for the table: while something else retains it, it could still ask a
    // destroyed data source for rows.
    if (mTableView) {
        mTableView->setDataSource(nullptr);
        mTableView->setTableDelegate(nullptr);
    }
}

void UILiteTableViewController::adoptSections()
{
    for (size_t i = 0; i < mSections.size(); ++i) {
        mSections[i]->setSectionIndex(static_cast<int>(i));
        mSections[i]->setOwner(this);
    }
}

void UILiteTableViewController::loadView()
{
    // On a repeated load the old table is disconnected first, so it can no longer call into this
    // controller after its replacement.
    if (mTableView) {
        mTableView->setDataSource(nullptr);
        mTableView->setTableDelegate(nullptr);
    }
    // Always the grouped style, whatever was asked.
    mTableView = ns::make<ui::TableView>(mFrame, ui::TableViewStyle::Grouped);
    mTableView->setDataSource(this);
    mTableView->setTableDelegate(this);
    mTableView->setBackgroundColor(ui::Color::clearColor());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    setView(mTableView.get());
    // Rows are loaded before the decoration, which is laid out for the table's current contents.
    mTableView->reloadData();
    redecorate();
}

void UILiteTableViewController::redecorate()
{
    mDecoratedHeight = 0;
    for (ns::Ref<UILiteTableViewSection> const& section : mSections) {
        ui::Rect r = section->decorate();
        // Keeps the lowest bottom edge of all sections: bottoms at 200 and 450 give 450, and no
        // sections give 0.
        mDecoratedHeight = std::max(mDecoratedHeight, r.y() + r.height());
    }
}

// For changes that can alter row sizes: the decoration is rebuilt too, whereas
// reloadTableContents() refreshes the rows alone.
void UILiteTableViewController::onCellRequestedReload()
{
    if (!mTableView)
        return;
    mTableView->reloadData();
    redecorate();
}

void UILiteTableViewController::reloadTableContents()
{
    if (mTableView)
        mTableView->reloadData();
}

UILiteTableViewSection* UILiteTableViewController::getSection(int index) const
{
    // Valid indexes run from 0 to the section count minus one; header, footer and selection calls
    // pass through this check.
    UI_ASSERT(index >= 0 && static_cast<size_t>(index) < mSections.size(), "sectionIndex < [mSections count]");
    return mSections[static_cast<size_t>(index)].get();
}

void UILiteTableViewController::replaceSections(Sections sections)
{
    // Old sections are released while the list still holds them, as the assignment below may
    // destroy them.
    for (ns::Ref<UILiteTableViewSection> const& section : mSections) {
        section->removeDecoration();
        section->setOwner(nullptr);
    }
    mSections = std::move(sections);
    adoptSections();
    // Builds a fresh table instead of reloading, even if none had been loaded before.
    loadView();
}

void UILiteTableViewController::replaceSection(int index, UILiteTableViewSection* section)
{
    UI_ASSERT(section != nullptr, "section != nil");
    UI_ASSERT(index >= 0 && static_cast<size_t>(index) < mSections.size(), "[mSections count] > section");
    mSections[static_cast<size_t>(index)]->removeDecoration();
    // The old owner is cleared before the new one is set, so putting a section back in its own
    // slot still leaves it owned.
    mSections[static_cast<size_t>(index)]->setOwner(nullptr);
    mSections[static_cast<size_t>(index)] = ns::Ref<UILiteTableViewSection>(section);
    section->setSectionIndex(index);
    section->setOwner(this);
    if (mTableView) {
        mTableView->reloadData();
        mTableView->setNeedsLayout();
        mTableView->setNeedsDisplay();
    }
}

void UILiteTableViewController::registerLiteTableViewScrollListener(ILiteTableViewScrollListener* listener)
{
    // Null and repeated registrations are ignored, so each listener is called once per scroll and
    // one deregistration removes it.
    if (listener && std::find(mLiteTableViewScrollListeners.begin(), mLiteTableViewScrollListeners.end(), listener) ==
                        mLiteTableViewScrollListeners.end())
        mLiteTableViewScrollListeners.push_back(listener);
}

void UILiteTableViewController::deregisterLiteTableViewScrollListener(ILiteTableViewScrollListener* listener)
{
    auto it = std::find(mLiteTableViewScrollListeners.begin(), mLiteTableViewScrollListeners.end(), listener);
    // A listener that was never registered is ignored.
    if (it != mLiteTableViewScrollListeners.end())
        mLiteTableViewScrollListeners.erase(it);
}

int UILiteTableViewController::numberOfSectionsInTableView(ui::TableView&)
{
    return static_cast<int>(mSections.size());
}

int UILiteTableViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section)
{
    UI_ASSERT(section >= 0 && static_cast<size_t>(section) < mSections.size(),
              "mSections != nil && section < [mSections count]");
    return mSections[static_cast<size_t>(section)]->numberOfRows();
}

ns::Ref<ui::TableViewCell> UILiteTableViewController::tableViewCellForRow(ui::TableView&, ui::IndexPath indexPath)
{
    UI_ASSERT(indexPath.section >= 0 && static_cast<size_t>(indexPath.section) < mSections.size(),
              "mSections != nil && [indexPath section] < [mSections count]");
    UILiteTableViewSection* section = mSections[static_cast<size_t>(indexPath.section)].get();
    // Makes a new cell for each request, with no reuse queue. It starts with an empty rect, so its
    // width is still 0 when the section begins to fill it.
    auto cell = ns::make<UILiteTableViewCell>(ui::Rect{}, std::string(), section->getSkin());
    section->setupCellForRow(cell.get(), indexPath.row);
    return cell;
}

float UILiteTableViewController::tableViewHeightForRow(ui::TableView&, ui::IndexPath indexPath)
{
    UI_ASSERT(indexPath.section >= 0 && static_cast<size_t>(indexPath.section) < mSections.size(),
              "mSections != nil && [indexPath section] < [mSections count]");
    return mSections[static_cast<size_t>(indexPath.section)]->getRowHeight(indexPath.row);
}

float UILiteTableViewController::tableViewHeightForHeader(ui::TableView&, int section)
{
    return getSection(section)->getHeaderHeight();
}

float UILiteTableViewController::tableViewHeightForFooter(ui::TableView&, int section)
{
    return getSection(section)->getFooterHeight();
}

ns::Ref<ui::View> UILiteTableViewController::tableViewViewForHeader(ui::TableView&, int section)
{
    return ns::Ref<ui::View>(getSection(section)->header());
}

ns::Ref<ui::View> UILiteTableViewController::tableViewViewForFooter(ui::TableView&, int section)
{
    return ns::Ref<ui::View>(getSection(section)->footer());
}

void UILiteTableViewController::tableViewDidSelectRow(ui::TableView&, ui::IndexPath indexPath)
{
    // The row's handler may replace or close this screen and drop the last outside reference; this
    // one keeps the controller alive until the call returns.
    ns::Ref<UILiteTableViewController> keep(this);
    getSection(indexPath.section)->rowSelected(indexPath.row);
}

void UILiteTableViewController::revealFooterOfSection(int section)
{
    ui::TableView* table = tableView();
    if (!table)
        return;
    ui::Rect const footer = table->rectForFooterInSection(section);
    // A section without a footer has nothing to show, so the table stays where it is. The jump is
    // not animated.
    if (footer.height() > 0)
        table->scrollRectToVisible(footer, false);
}

void UILiteTableViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // Copied so that listeners can register or deregister during the round. One removed midway is
    // still called this time, so it must live until the round ends.
    std::vector<ILiteTableViewScrollListener*> listeners = mLiteTableViewScrollListeners;
    for (ILiteTableViewScrollListener* listener : listeners)
        // Measured from the resting offset: a table cut below the navigation bar rests further down.
        listener->tableViewScrolled(scrollView.contentOffset().y - scrollView.minimumContentOffset().y,
                                    scrollView.contentSize().height);
}
